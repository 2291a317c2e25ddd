// Fast play equals patient play: seeded random taps on cars, spaces and empty ground, with gaps
// of 0 to 30 frames, played on a fixed sample of the catalogue's levels through the real scene "Main". Whenever no
// car is moving, the lot must be one that one-at-a-time play can reach, and no two cars may stand
// closer than a car's width. The proof of reachability is the level checker's own session: the
// drives that ended, replayed one at a time in the order they ended, each park and lead to the
// very lot the fast taps left.
#include "game/puzzle/stage_builder.h"
#include "game/puzzle/stage_description.h"
#include "game/scenes/tests/main_scene_fixture.h"
#include "game/ui/stuck_prompt_ui.h"
#include "tools/level_check/stage_session.h"

#include <map>
#include <random>

using namespace Velmora;
using namespace Velmora::Main;
using namespace Velmora::Main::testing;

namespace {

constexpr int kSeedsPerLevel = 4;
constexpr int kTapsPerRun = 36;
constexpr float kCarWidth = 0.9f;

// Car number → the number of the space it stands in ("-" while it has none).
using Lot = std::map<std::string, std::string>;

struct Checkpoint {
  size_t drivesEnded;  // how many of the run's drives had ended
  Lot lot;
};

struct TapRun {
  unsigned seed;
  std::vector<Tools::Move> drives;  // in the order they ended
  std::vector<Checkpoint> checkpoints;
};

std::string Describe(const Lot& lot) {
  std::string text;
  for (const auto& [car, space] : lot) text += car + "@" + space + " ";
  return text;
}

class FastTapsTest : public MainSceneTest {
 public:
  Lot LotNow() {
    Lot lot;
    for (const auto& car : Stage()->Cars())
      if (car)
        lot[ToString(car->GetParkingNo())] =
            car->CurrentParkingSpace() ? ToString(car->CurrentParkingSpace()->GetParkingNo()) : "-";
    return lot;
  }
  bool AnyMoving() {
    for (const auto& car : Stage()->Cars())
      if (car && car->IsMoving()) return true;
    return false;
  }
  void ExpectCarsApart(unsigned seed) {
    const auto& cars = Stage()->Cars();
    for (size_t i = 0; i < cars.size(); ++i)
      for (size_t j = i + 1; j < cars.size(); ++j) {
        engine::Vec3 a = cars[i]->Position(), b = cars[j]->Position();
        EXPECT_GE(glm::distance(a, b), kCarWidth)
            << "seed " << seed << ": " << ToString(cars[i]->GetParkingNo()) << " and "
            << ToString(cars[j]->GetParkingNo()) << " stand on top of each other";
      }
  }

  // One run of random taps on the stage in play; the stage is left as the taps leave it.
  TapRun PlayRandomTaps(unsigned seed) {
    TapRun run{seed, {}, {}};
    std::mt19937 random(seed);
    std::vector<engine::Disposable> listening;
    for (const auto& ref : Stage()->Cars()) {
      CarCore* car = ref.Get();
      listening.push_back(car->OnEndMove().Subscribe([&run, car](const engine::Unit&) {
        run.drives.push_back({car->GetParkingNo(), car->CurrentParkingSpace()->GetParkingNo()});
      }));
    }
    std::vector<ParkingSpace*> spaces = Stage()->GetSceneObject().GetComponentsInChildren<ParkingSpace>(false);
    auto checkpoint = [&] {
      if (AnyMoving()) return;
      Lot lot = LotNow();
      if (!run.checkpoints.empty() && run.checkpoints.back().lot == lot) return;
      run.checkpoints.push_back({run.drives.size(), lot});
      ExpectCarsApart(seed);
    };
    checkpoint();
    bool lastWasCar = false;
    for (int tap = 0; tap < kTapsPerRun && !Stage()->IsCompleted(); ++tap) {
      // After a car, mostly a space: that is how cars are sent, and how fast sends overlap.
      int roll = std::uniform_int_distribution<int>(0, 99)(random);
      const auto& cars = Stage()->Cars();
      engine::Vec3 target;
      bool car = false;
      if (lastWasCar ? roll < 75 : roll < 45) {
        target = spaces[std::uniform_int_distribution<size_t>(0, spaces.size() - 1)(random)]->CenterPosition();
      } else if (roll < 92) {
        target = cars[std::uniform_int_distribution<size_t>(0, cars.size() - 1)(random)]->Position();
        car = true;
      } else {
        float x = std::uniform_real_distribution<float>(-3.4f, 3.4f)(random);
        float z = std::uniform_real_distribution<float>(-3.9f, 3.9f)(random);
        target = {x, 0, z};
      }
      // Cars, spaces and ground only: a point under a button (pause, a power-up) is not tapped.
      if (!player->CoveredByAButton(target)) {
        player->TapWorld(target);
        lastWasCar = car;
      }
      checkpoint();
      int gap = std::uniform_int_distribution<int>(0, 30)(random);
      for (int frame = 0; frame < gap; ++frame) {
        runner->RunFrames(1);
        checkpoint();
      }
    }
    // Everything sent arrives or is refused.
    for (int frame = 0; frame < 600 && AnyMoving(); ++frame) runner->RunFrames(1);
    EXPECT_FALSE(AnyMoving()) << "seed " << seed << ": a car never arrived";
    checkpoint();
    return run;
  }
};

// The hand-made levels and every tenth level after them: each kind of lot the catalogue has, at a
// cost that stays the same however long the catalogue grows.
bool Sampled(int level) { return level < 10 || level % 10 == 0; }

TEST_F(FastTapsTest, EveryLotFastTapsReachPatientPlayReachesToo) {
  for (int level = 1; level <= static_cast<int>(Levels().size()); ++level) {
    if (!Sampled(level)) continue;
    const std::string& file = Levels()[level - 1].file;
    SCOPED_TRACE(file);
    FreshStart();
    LaunchAtLevel(level);
    PressPlay();
    std::vector<TapRun> runs;
    for (int i = 0; i < kSeedsPerLevel; ++i) {
      runs.push_back(PlayRandomTaps(static_cast<unsigned>(level * 1000 + i)));
      // A fresh stage of the same level for the next run.
      engine::Ref<Main::Stage> played(*Stage());
      // The retry button, or the stuck prompt's own when the taps left no move.
      auto& prompt = *world().FindObjectOfType<StuckPromptUI>(true);
      player->Tap(prompt.IsShown() ? *prompt._retryButton.Get() : *InGame()._retryButton.Get());
      ASSERT_TRUE(
          runner->RunUntil([&] { return !played && Stage() && CurtainDone() && CurtainState() == "Hide"; }, 240));
    }
    // One world at a time: the game's goes before the checker builds its own.
    player.reset();
    runner.reset();

    auto stage =
        MakeStageTemplate(StageDescription::Load(std::filesystem::path(VELMORA_SOURCE_DIR) / "assets/levels" / file));
    Tools::StageSession session(stage);
    for (const TapRun& run : runs) {
      SCOPED_TRACE("seed " + std::to_string(run.seed));
      ASSERT_TRUE(session.Reset());
      size_t replayed = 0;
      for (const Checkpoint& checkpoint : run.checkpoints) {
        for (; replayed < checkpoint.drivesEnded; ++replayed) {
          const Tools::Move& move = run.drives[replayed];
          Tools::MoveOutcome outcome = session.Play(move);
          ASSERT_EQ(outcome, Tools::MoveOutcome::Parked)
              << "seed " << run.seed << ": drive " << replayed + 1 << " (" << Tools::ToString(move)
              << ") cannot be played one at a time: " << Tools::ToString(outcome);
        }
        Lot patient;
        for (CarCore* car : session.Cars())
          patient[ToString(car->GetParkingNo())] =
              car->CurrentParkingSpace() ? ToString(car->CurrentParkingSpace()->GetParkingNo()) : "-";
        ASSERT_EQ(Describe(checkpoint.lot), Describe(patient))
            << "seed " << run.seed << ": after "
            << Tools::ToString(std::vector<Tools::Move>(run.drives.begin(),
                                                        run.drives.begin() + static_cast<std::ptrdiff_t>(replayed)))
            << " fast taps left a lot that one-at-a-time play does not reach";
      }
    }
  }
}

}  // namespace
