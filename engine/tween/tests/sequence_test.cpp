// Sequences: where appended, joined, inserted and prepended parts play, when callbacks run,
// how the whole loops, and that it owns its parts.
#include "tween_fixture.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

using namespace engine;

namespace {

class SequenceTest : public engine::testing::TweenFixture {
 protected:
  std::vector<std::string> log;
  std::function<void()> Mark(std::string what) {
    return [this, what] { log.push_back(what + "@" + std::to_string(world.FrameCount())); };
  }
};

TEST_F(SequenceTest, AppendJoinIntervalAndCallbacksPlayAtTheirTimes) {
  float x = 0, y = 0, z = 0;
  SequenceHandle sequence = Tweens::NewSequence();
  sequence->Append(Linear(x, 1, 1.0))
      ->Join(Linear(y, 1, 0.5)->OnComplete(Mark("y done")))
      ->AppendInterval(0.5)
      ->AppendCallback(Mark("after interval"))
      ->Append(Linear(z, 1, 0.5))
      ->InsertCallback(0.25, Mark("quarter"));
  sequence->OnComplete(Mark("sequence done"));
  EXPECT_DOUBLE_EQ(sequence->Duration(), 2.0);
  EXPECT_EQ(system.ActiveCount(), 1);  // the parts are the sequence's, not the system's

  Frames(15);
  EXPECT_NEAR(x, 0.5f, 1e-4f);
  EXPECT_EQ(y, 1);
  EXPECT_EQ(z, 0);
  Frames(30);  // 1.5 s: the interval is over
  EXPECT_EQ(x, 1);
  EXPECT_NEAR(z, 0, 1e-4f);
  Frames(8);
  EXPECT_NEAR(z, 8 / 15.0f, 1e-4f);
  Frames(10);
  EXPECT_EQ(z, 1);
  EXPECT_EQ(log, (std::vector<std::string>{"quarter@8", "y done@15", "after interval@45", "sequence done@60"}));
  EXPECT_FALSE(sequence->IsActive());
}

TEST_F(SequenceTest, PartsInARowOnOneValueHandOverInEveryLoop) {
  // The second move starts where the first ended. On the second loop, going forwards again
  // (restart) or backwards (yoyo), the value must follow the first move on every frame, the
  // first frame after the hand-over included, never be left where the second one started.
  // The hand-over at 0.45 s falls between frames, as it mostly will in the game.
  auto expected = [](double local) { return local < 0.45 ? 4 * local / 0.45 : 4 + 6 * (local - 0.45) / 0.55; };
  for (LoopType type : {LoopType::Restart, LoopType::Yoyo}) {
    World fresh;
    float x = 0;
    SequenceHandle sequence = Tweens::NewSequence();
    sequence->Append(Linear(x, 4, 0.45))->Append(Linear(x, 10, 0.55))->SetLoops(2, type);
    for (int frame = 1; frame <= 60; ++frame) {
      fresh.Step(kStep);
      if (type == LoopType::Restart && frame == 30) continue;  // end of one loop or start of the next
      double time = frame / 30.0;
      double local = time <= 1 ? time : (type == LoopType::Restart ? time - 1 : 2 - time);
      ASSERT_NEAR(x, expected(local), 1e-3) << static_cast<int>(type) << " frame " << frame;
    }
  }
}

TEST_F(SequenceTest, PrependAndInsertPlaceParts) {
  float a = 0, b = 0, c = 0;
  SequenceHandle sequence = Tweens::NewSequence();
  sequence->Append(Linear(a, 1, 1.0))->Prepend(Linear(b, 1, 0.5))->Insert(1.25, Linear(c, 1, 0.5));
  EXPECT_DOUBLE_EQ(sequence->Duration(), 1.75);
  Frames(12);  // 0.4 s: only the prepended part has started
  EXPECT_NEAR(b, 0.8f, 1e-4f);
  EXPECT_EQ(a, 0);
  Frames(18);  // 1.0 s
  EXPECT_NEAR(a, 0.5f, 1e-4f);
  EXPECT_EQ(c, 0);
  Frames(15);  // 1.5 s
  EXPECT_EQ(a, 1);
  EXPECT_NEAR(c, 0.5f, 1e-4f);
}

TEST_F(SequenceTest, DelayOfAPartShiftsItWithinTheSequence) {
  float a = 0;
  SequenceHandle sequence = Tweens::NewSequence();
  sequence->AppendInterval(0.2)->Append(Linear(a, 1, 0.5)->SetDelay(0.3));
  EXPECT_DOUBLE_EQ(sequence->Duration(), 1.0);
  Frames(15);
  EXPECT_NEAR(a, 0, 1e-4f);
  Frames(6);
  EXPECT_NEAR(a, 0.4f, 1e-4f);
}

TEST_F(SequenceTest, LoopsReplayTheWholeTimeline) {
  struct Case {
    LoopType type;
    int loops;
    float halfwayThroughSecondLoop;
    float end;
    int callbacks;  // the callback at 0.5 s is reached once per pass, a yoyo's way back included
  };
  const Case cases[] = {
      {LoopType::Restart, 3, 5, 10, 3},
      {LoopType::Yoyo, 2, 5, 0, 2},
      {LoopType::Incremental, 2, 15, 20, 2},
  };
  for (const Case& c : cases) {
    World fresh;
    float x = 0;
    float y = 0;
    int calls = 0;
    SequenceHandle sequence = Tweens::NewSequence();
    // Relative, so the incremental case carries on from where each loop ended.
    sequence->Append(Linear(x, 10, 1.0)->SetRelative())->Join(Linear(y, 1, 0.25));
    sequence->InsertCallback(0.5, [&] { ++calls; });
    sequence->SetLoops(c.loops, c.type);
    for (int i = 0; i < 45; ++i) fresh.Step(kStep);
    EXPECT_NEAR(x, c.halfwayThroughSecondLoop, 1e-3f) << static_cast<int>(c.type);
    for (int i = 0; i < 30 * c.loops; ++i) fresh.Step(kStep);
    EXPECT_EQ(x, c.end) << static_cast<int>(c.type);
    EXPECT_EQ(y, c.type == LoopType::Yoyo ? 0 : 1) << static_cast<int>(c.type);
    EXPECT_EQ(calls, c.callbacks) << static_cast<int>(c.type);
    EXPECT_TRUE(sequence->IsComplete());
  }
}

TEST_F(SequenceTest, NestedSequencePlaysInsideItsParent) {
  float a = 0, b = 0;
  SequenceHandle inner = Tweens::NewSequence();
  inner->Append(Linear(a, 1, 0.5))->AppendCallback(Mark("inner end"));
  SequenceHandle outer = Tweens::NewSequence();
  outer->AppendInterval(0.5)->Append(inner)->Append(Linear(b, 1, 0.5));
  EXPECT_DOUBLE_EQ(outer->Duration(), 1.5);
  Frames(24);
  EXPECT_NEAR(a, 0.6f, 1e-4f);
  Frames(21);
  EXPECT_EQ(a, 1);
  EXPECT_EQ(b, 1);
  EXPECT_EQ(log, (std::vector<std::string>{"inner end@30"}));
  EXPECT_FALSE(inner->IsActive());
}

TEST_F(SequenceTest, KillingOrCompletingTheSequenceTakesItsParts) {
  for (bool complete : {false, true}) {
    World fresh;
    float a = 0, b = 0;
    int partKills = 0, calls = 0;
    TweenHandle second = Linear(b, 1, 0.5)->OnKill([&] { ++partKills; });
    SequenceHandle sequence = Tweens::NewSequence();
    sequence->Append(Linear(a, 1, 0.5))->AppendCallback([&] { ++calls; })->Append(second);
    for (int i = 0; i < 6; ++i) fresh.Step(kStep);
    sequence->Kill(complete);
    EXPECT_FALSE(second->IsActive());
    EXPECT_EQ(partKills, 1);
    EXPECT_NEAR(a, complete ? 1 : 0.4f, 1e-4f);
    EXPECT_EQ(b, complete ? 1 : 0);
    EXPECT_EQ(calls, complete ? 1 : 0);
  }
}

TEST_F(SequenceTest, RejectsPartsItCannotPlace) {
  float v = 0;
  SequenceHandle sequence = Tweens::NewSequence();
  TweenHandle part = Linear(v, 1, 1.0);
  sequence->Append(part);
  SequenceHandle other = Tweens::NewSequence();
  EXPECT_THROW(other->Append(part), std::logic_error);  // already in a sequence
  EXPECT_THROW(sequence->Append(sequence), std::logic_error);
  EXPECT_THROW(other->Append(Linear(v, 1, 1.0)->SetLoops(-1)), std::logic_error);
  EXPECT_THROW(other->Append(Linear(v, 1, 1.0)->SetSpeedBased()), std::logic_error);
  EXPECT_THROW(other->Append(nullptr), std::invalid_argument);
  other->Append(sequence);
  EXPECT_THROW(sequence->Append(other), std::logic_error);  // would contain itself

  SequenceHandle started = Tweens::NewSequence();
  started->AppendInterval(1);
  TweenHandle running = Linear(v, 1, 1.0);
  Frames(1);
  EXPECT_THROW(started->Append(Linear(v, 1, 1.0)), std::logic_error);
  EXPECT_THROW(started->AppendCallback([] {}), std::logic_error);
  EXPECT_THROW(Tweens::NewSequence()->Append(running), std::logic_error);  // already playing on its own
}

TEST_F(SequenceTest, CallbackMayKillTheSequenceMidFrame) {
  float a = 0, b = 0;
  SequenceHandle sequence = Tweens::NewSequence();
  Sequence* self = sequence.get();
  sequence->Append(Linear(a, 1, 0.5))->AppendCallback([self] { self->Kill(); })->Append(Linear(b, 1, 0.5));
  Frames(20);
  EXPECT_EQ(a, 1);
  EXPECT_EQ(b, 0);
  EXPECT_FALSE(sequence->IsActive());
}

}  // namespace
