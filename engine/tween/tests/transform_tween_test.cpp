// Transform tweens: rotation modes, paths at constant speed with look-ahead facing, speed-based
// durations, and dying with the object they move.
#include "tween_fixture.h"

#include "engine/core/scene_object.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

using namespace engine;

namespace {

class TransformTweenTest : public engine::testing::TweenFixture {
 protected:
  SceneObject& car = world.CreateObject("car");
  Transform& transform = car.GetTransform();

  // Signed heading change in degrees between two horizontal directions (positive towards +X
  // from +Z, the way yaw turns).
  static float HeadingChange(const Vec3& from, const Vec3& to) {
    return glm::degrees(std::atan2(from.z * to.x - from.x * to.z, from.x * to.x + from.z * to.z));
  }
};

TEST_F(TransformTweenTest, MoveScaleAndSingleAxisMovesCombine) {
  transform.SetPosition({1, 0, 0});
  Tweens::DoMoveX(transform, 3, 1.0)->SetEase(Ease::Linear);
  Tweens::DoMoveY(transform, 2, 0.5)->SetEase(Ease::Linear);
  Tweens::DoScale(transform, 3.0f, 1.0)->SetEase(Ease::Linear);
  Frames(15);
  EXPECT_NEAR(transform.Position().x, 2, 1e-4f);
  EXPECT_NEAR(transform.Position().y, 2, 1e-4f);
  EXPECT_NEAR(transform.LocalScale().z, 2, 1e-4f);
}

TEST_F(TransformTweenTest, RotateModesTurnTheShortWayOrTheFullAmount) {
  struct Case {
    RotateMode mode;
    float yaw;
    float turned;
  };
  const Case cases[] = {
      {RotateMode::Fast, 270, -90},           {RotateMode::FastBeyond360, 270, 270},
      {RotateMode::Fast, 720, 0},             {RotateMode::FastBeyond360, 720, 720},
      {RotateMode::FastBeyond360, -450, -450},
  };
  for (const Case& c : cases) {
    transform.SetRotation(IdentityRotation());
    Tweens::DoRotate(transform, {0, c.yaw, 0}, 1.0, c.mode)->SetEase(Ease::Linear);
    float turned = 0;
    Vec3 facing = transform.Forward();
    for (int i = 0; i < 31; ++i) {
      Frames(1);
      turned += HeadingChange(facing, transform.Forward());
      facing = transform.Forward();
    }
    EXPECT_NEAR(turned, c.turned, 0.05f) << static_cast<int>(c.mode) << " to " << c.yaw;
    Quat expected = EulerToQuat({0, c.yaw, 0});
    EXPECT_NEAR(std::abs(glm::dot(transform.Rotation(), expected)), 1.0f, 1e-5f);
  }
}

TEST_F(TransformTweenTest, PathKeepsConstantSpeedAcrossSegmentsAndFacesAlongIt) {
  // An L-shaped path 3 + 4 long: along it, x + z is the distance travelled.
  Tweens::DoPath(transform, {{3, 0, 0}, {3, 0, 4}}, 7.0, {true, 0})->SetEase(Ease::Linear);
  for (int frame = 1; frame <= 210; ++frame) {
    Frames(1);
    Vec3 p = transform.Position();
    ASSERT_NEAR(p.x + p.z, frame / 30.0f, 1e-4f) << "frame " << frame;
    if (frame == 45) {
      EXPECT_NEAR(glm::dot(transform.Forward(), kRight), 1, 1e-5f);
    }
    if (frame == 150) {
      EXPECT_NEAR(glm::dot(transform.Forward(), kForward), 1, 1e-5f);
    }
  }
  EXPECT_NEAR(glm::length(transform.Position() - Vec3(3, 0, 4)), 0, 1e-5f);
  EXPECT_EQ(system.ActiveCount(), 0);
}

TEST_F(TransformTweenTest, LookAheadTurnsIntoACornerBeforeReachingIt) {
  struct Case {
    PathOptions options;
    float sidewaysAtCorner;  // how much it faces the next segment just before the corner
  };
  const Case cases[] = {
      {{true, 0.0f}, 0.0f},
      {{true, 0.01f}, 0.74f},  // looks 0.07 ahead, past the corner 0.033 away
  };
  for (const Case& c : cases) {
    transform.SetPosition(Vec3(0));
    transform.SetRotation(IdentityRotation());
    TweenHandle tween = Tweens::DoPath(transform, {{3, 0, 0}, {3, 0, 4}}, 7.0, c.options)->SetEase(Ease::Linear);
    Frames(89);
    EXPECT_NEAR(transform.Forward().z, c.sidewaysAtCorner, 0.01f) << c.options.lookAhead;
    tween->Kill();
  }
  transform.SetRotation(IdentityRotation());
  Tweens::DoPath(transform, {{0, 0, -5}}, 1.0, {false, 0.01f});
  Frames(10);
  EXPECT_NEAR(glm::dot(transform.Forward(), kForward), 1, 1e-6f);  // not turned round
}

TEST_F(TransformTweenTest, SpeedBasedPathTakesLengthOverSpeed) {
  transform.SetPosition({1, 0, 1});
  TweenHandle tween = Tweens::DoPath(transform, {{4, 0, 1}, {4, 0, 5}}, 2.0)->SetSpeedBased()->SetEase(Ease::Linear);
  Frames(1);
  EXPECT_DOUBLE_EQ(tween->Duration(), 3.5);
  Frames(103);
  EXPECT_TRUE(tween->IsActive());
  Frames(1);
  EXPECT_FALSE(tween->IsActive());
  EXPECT_TRUE(tween->IsComplete());
  EXPECT_NEAR(glm::length(transform.Position() - Vec3(4, 0, 5)), 0, 1e-5f);
}

TEST_F(TransformTweenTest, YoyoPathComesBackFacingTheWayItTravels) {
  Tweens::DoPath(transform, {{0, 0, 4}}, 1.0)->SetEase(Ease::Linear)->SetLoops(2, LoopType::Yoyo);
  Frames(15);
  EXPECT_NEAR(glm::dot(transform.Forward(), kForward), 1, 1e-5f);
  Frames(30);
  EXPECT_NEAR(transform.Position().z, 2, 1e-4f);
  EXPECT_NEAR(glm::dot(transform.Forward(), kForward), -1, 1e-5f);
  Frames(15);
  EXPECT_NEAR(transform.Position().z, 0, 1e-5f);
}

TEST_F(TransformTweenTest, EmptyPathIsRejected) {
  EXPECT_THROW(Tweens::DoPath(transform, {}, 1.0), std::invalid_argument);
}

TEST_F(TransformTweenTest, TweensOfADestroyedObjectNeverTouchItAgain) {
  // Run under the address sanitizer: the object's memory is freed a frame after it is destroyed,
  // so a tween still writing to its transform would be caught here.
  SceneObject& other = world.CreateObject("other");
  float value = 0;
  TweenHandle move = Tweens::DoMove(transform, {10, 0, 0}, 2.0);
  TweenHandle spin = Tweens::DoRotate(transform, {0, 720, 0}, 2.0, RotateMode::FastBeyond360)->SetLoops(-1);
  TweenHandle path = Tweens::DoPath(transform, {{0, 0, 9}}, 2.0);
  TweenHandle inner = Tweens::DoMoveZ(other.GetTransform(), 5, 1.0);
  SequenceHandle sequence = Tweens::NewSequence();
  sequence->Append(inner)->Join(Linear(value, 1, 2.0));
  Frames(5);
  world.Destroy(car);
  world.Destroy(other);
  Frames(10);
  EXPECT_FALSE(move->IsActive());
  EXPECT_FALSE(spin->IsActive());
  EXPECT_FALSE(path->IsActive());
  EXPECT_FALSE(move->IsComplete());
  EXPECT_FALSE(inner->IsActive());
  EXPECT_TRUE(sequence->IsActive());  // only the part on the destroyed object went
  move->Complete();                    // and completing it afterwards must not write either
  Frames(50);
  EXPECT_EQ(value, 1);
  EXPECT_FALSE(sequence->IsActive());
}

}  // namespace
