// soak: the headless game plays level after level of the real scene "Main" (the catalogue
// looping) by taps: some at random points, some random cars sent to random spaces, retries, and
// then each level's solution. Every level the save file on disk must load within its limits and
// hold the level reached; every `--sample` levels the resident memory is printed, and after the
// warm-up it must stay within `--flat-kb` of the first sample. At the end it prints how many
// times real time the game ran and, with `--frame-times`, the histogram of frame times; with
// `--disk-load` a thread keeps the disk busy with synchronous writes meanwhile. Exits non-zero on
// any failure.
//
//   soak [--levels 1000] [--sample 50] [--warmup 100] [--flat-kb 2048] [--seed N] [--no-memory-check]
//        [--frame-times] [--disk-load]
#include "game/scenes/tests/tap_player.h"
#include "tools/soak/frame_clock.h"

#include "engine/core/log.h"
#include "engine/core/screen.h"
#include "engine/platform/atomic_file.h"
#include "engine/platform/data_folder.h"
#include "engine/platform/json_parse.h"
#include "engine/platform/preference_store.h"
#include "engine/platform/save_store.h"
#include "engine/platform/sdk/analytics_service.h"
#include "engine/platform/write_behind.h"
#include "game/progression/complete_canvas.h"
#include "game/progression/home_ui.h"
#include "game/progression/save_data.h"
#include "game/puzzle/level_master.h"
#include "game/scenes/register_scenes.h"
#include "game/scenes/scene_names.h"
#include "game/ui/game_ui.h"
#include "game/ui/play_button_ui.h"
#include "game/ui/stuck_prompt_ui.h"
#include "game/ui/transition_canvas.h"

#include <stdlib.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>

using namespace Velmora;
using namespace Velmora::Main;
using namespace Velmora::Main::testing;

namespace {

long ResidentKb() {
  std::ifstream statm("/proc/self/statm");
  long pages = 0, resident = 0;
  statm >> pages >> resident;
  return resident * (::sysconf(_SC_PAGESIZE) / 1024);
}

struct Options {
  int levels = 1000, sample = 50, warmup = 100;
  long flatKb = 2048;
  unsigned seed = 1;
  bool memoryCheck = true;
  bool frameTimes = false;
  bool diskLoad = false;
};

class Soak {
 public:
  explicit Soak(const Options& options) : _options(options), _random(options.seed) {}

  int Run() {
    char pattern[] = "/tmp/velmora-soak-XXXXXX";
    if (!::mkdtemp(pattern)) return Fail("no scratch folder");
    _folder = pattern;
    engine::SetDataFolder(_folder);
    engine::Logger::SetConsoleEnabled(false);
    engine::LogCapture log;
    RegisterScenes();
    _runner = std::make_unique<engine::HeadlessRunner>();
    // A win's write waited for in the next frame: the times real time count game time the
    // same at any disk load, and the waits bounded in frames hold.
    engine::WriteBehind::Of(World()).SetWaitsBlock(true);
    _player = std::make_unique<TapPlayer>(*_runner);
    _runner->Start(kMainSceneName);
    _runner->RunFrames(1);
    Tools::FrameClock frames;
    frames.Attach(World());
    std::unique_ptr<Tools::DiskLoad> diskLoad;
    if (_options.diskLoad) diskLoad = std::make_unique<Tools::DiskLoad>(_folder);
    const double startTime = World().Time();
    const auto started = std::chrono::steady_clock::now();
    auto* home = World().FindObjectOfType<HomeUI>(true);
    _player->Tap(*home->_playButtonUI->_button.Get());
    if (!WaitForOpenStage(nullptr)) return Fail("the first stage never opened");

    long firstSample = -1, highest = 0, lowest = 0;
    for (int played = 1; played <= _options.levels; ++played) {
      const int level = SaveData::Level();
      if (!PlayLevel(level)) return Fail("level " + std::to_string(level) + " could not be finished");
      if (SaveData::Level() != level + 1) return Fail("the level did not advance after " + std::to_string(level));
      if (!SaveIsValid(level + 1)) return Fail("the save file is not valid after level " + std::to_string(level));
      if (const int errors = log.Count(engine::LogSeverity::Error); errors > 0)
        return Fail("an error was logged: " + log.Entries().back().text);
      if (played % _options.sample == 0) {
        // The analytics stand-in keeps every event in memory for the tests to read; a device
        // sends them away. Dropped here so that what is sampled is the game's own memory.
        engine::sdk::AnalyticsService::ForgetRecordedEvents();
        const long kb = ResidentKb();
        std::printf("levels %5d  resident %7ld kB  retries %d  random taps %d\n", played, kb, _retries, _randomTaps);
        std::fflush(stdout);
        if (played >= _options.warmup) {
          if (firstSample < 0) firstSample = highest = lowest = kb;
          highest = std::max(highest, kb);
          lowest = std::min(lowest, kb);
        }
      }
    }
    const double wallSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    std::printf("after the warm-up: resident %ld..%ld kB (spread %ld kB), %d retries, %d random taps, 0 errors\n",
                lowest, highest, highest - lowest, _retries, _randomTaps);
    std::printf("%.0f s of game time in %.2f s: %.0fx real time%s\n", World().Time() - startTime, wallSeconds,
                (World().Time() - startTime) / wallSeconds,
                diskLoad ? (", under a disk load of " + std::to_string(diskLoad->BlocksWritten()) +
                            " synchronous 64 KiB writes")
                               .c_str()
                         : "");
    if (_options.frameTimes) frames.Print(stdout);
    diskLoad.reset();
    _player.reset();
    _runner.reset();
    std::filesystem::remove_all(_folder);
    if (_options.memoryCheck && highest - lowest > _options.flatKb)
      return Fail("resident memory grew by " + std::to_string(highest - lowest) + " kB after the warm-up");
    return 0;
  }

 private:
  engine::World& World() { return _runner->GetWorld(); }
  Game& Controller() { return _player->Controller(); }
  Stage* CurrentStage() { return Controller().CurrentStage(); }
  bool CurtainOpen() {
    auto state = Wirra::Game::TransitionCanvas::Instance()->_animator->GetCurrentStateInfo();
    return state.IsName("Hide") && state.normalizedTime >= 1;
  }
  // Until `previous` (if any) is gone and a stage stands behind the open curtain. A weak reference,
  // as the new stage may well be made at the old one's address.
  bool WaitForOpenStage(Stage* previous) {
    engine::Ref<Stage> old = previous ? engine::Ref<Stage>(*previous) : engine::Ref<Stage>();
    return _runner->RunUntil([&] { return !old && CurrentStage() && CurtainOpen(); }, 600);
  }

  // Random taps, then sometimes (and always after random drives) a retry, then the solution;
  // a solution knocked off course by the random taps is retried as well.
  bool PlayLevel(int level) {
    const LevelCase& solution = Levels()[static_cast<size_t>(Controller()._levelMaster->IndexFor(level))];
    bool disturbed = false;
    if (_random() % 3 == 0) disturbed = RandomTaps();
    // Random drives can solve a lot by chance: then the win goes on as any other.
    if (CurrentStage() && CurrentStage()->IsCompleted()) return Continue();
    for (int attempt = 0; attempt < 4; ++attempt) {
      if (disturbed || (attempt == 0 && _random() % 6 == 0)) {
        if (!Retry()) {
          std::fprintf(stderr, "level %d: the retry did not rebuild the stage; open screens:", level);
          for (auto* screen : World().FindObjectsOfType<engine::Animator>(false))
            std::fprintf(stderr, " %s=%s", screen->GetSceneObject().Name().c_str(),
                         screen->GetCurrentStateInfo().name.c_str());
          auto* gameUI = World().FindObjectOfType<GameUI>(true);
          std::fprintf(stderr, "\nretry interactable %d active %d; stage completed %d; cars:",
                       gameUI->_retryButton->interactable, gameUI->_retryButton->GetSceneObject().ActiveInHierarchy(),
                       CurrentStage() && CurrentStage()->IsCompleted());
          if (CurrentStage())
            for (const auto& car : CurrentStage()->Cars())
              if (car)
                std::fprintf(stderr, " %s%s%s", ToString(car->GetParkingNo()).c_str(),
                             car->IsMoving() ? "(moving)" : "", car->IsSelectable() ? "(waiting)" : "");
          std::fprintf(stderr, "\n");
          return false;
        }
      }
      if (!_player->PlaySolution(solution)) {
        std::fprintf(stderr, "level %d (%s): the solution could not be played, attempt %d\n", level,
                     solution.file.c_str(), attempt + 1);
      } else if (!_runner->RunUntil([&] { return CurrentStage()->IsCompleted(); }, 300)) {
        std::fprintf(stderr, "level %d (%s): the solution did not complete it, attempt %d\n", level,
                     solution.file.c_str(), attempt + 1);
      } else if (!Continue()) {
        std::fprintf(stderr, "level %d (%s): the complete screen did not lead on\n", level, solution.file.c_str());
        return false;
      } else {
        return true;
      }
      disturbed = true;
    }
    return false;
  }

  bool RandomTaps() {
    bool drove = false;
    const int taps = 1 + static_cast<int>(_random() % 4);
    for (int i = 0; i < taps; ++i) {
      ++_randomTaps;
      if (_random() % 2 == 0) {
        // Anywhere over the lot: the header and the button row stay out of reach, as a pause or a
        // trip home would end the soak's play rather than test it.
        const float height = static_cast<float>(engine::Screen::Height());
        std::uniform_real_distribution<float> x(0, static_cast<float>(engine::Screen::Width())),
            y(0.25f * height, 0.75f * height);
        _player->TapAt({x(_random), y(_random)});
        drove = true;  // it may have hit a power-up or a car
      } else if (Stage* stage = CurrentStage()) {
        std::vector<CarCore*> waiting;
        for (const auto& car : stage->Cars())
          if (car && car->IsSelectable()) waiting.push_back(car.Get());
        std::vector<ParkingSpace*> spaces;
        for (ParkingSpace* space : ParkingSpace::All())
          if (&space->GetWorld() == &World() && space->GetSceneObject().ActiveInHierarchy()) spaces.push_back(space);
        if (waiting.empty() || spaces.empty()) continue;
        CarCore& car = *waiting[_random() % waiting.size()];
        _player->TapWorld(car.Position());
        _player->TapWorld(spaces[_random() % spaces.size()]->CenterPosition());
        _runner->RunUntil([&] { return !car.IsMoving(); }, 300);
        drove = true;
      }
      _runner->RunFrames(static_cast<int>(_random() % 10));
    }
    return drove;
  }

  bool Retry() {
    ++_retries;
    // Retry acts on a play that runs: a random tap may have hit it already, and the game ignores
    // a second one while the curtain still opens on the rebuilt stage.
    if (!_runner->RunUntil([&] { return CurrentStage() && CurtainOpen(); }, 600)) return false;
    _runner->RunFrames(2);
    Stage* before = CurrentStage();
    // When random drives left no move, the prompt saying so covers the screen and has its own retry.
    auto* prompt = World().FindObjectOfType<StuckPromptUI>(true);
    if (prompt && prompt->IsShown()) {
      _player->Tap(*prompt->_retryButton.Get());
    } else {
      _player->Tap(*World().FindObjectOfType<GameUI>(true)->_retryButton.Get());
    }
    return WaitForOpenStage(before);
  }

  bool Continue() {
    auto& screen = *Wirra::Game::CompleteCanvas::Instance();
    if (!_runner->RunUntil([&] { return screen._animator->GetCurrentStateInfo().IsName("Show"); }, 300)) return false;
    engine::Button& next = *screen._continueButton.Get();
    if (!_runner->RunUntil([&] { return next.interactable; }, 300)) return false;
    Stage* before = CurrentStage();
    _player->Tap(next);
    return WaitForOpenStage(before);
  }

  bool SaveIsValid(int level) {
    try {
      const std::optional<std::string> bytes = engine::ReadWholeFile(_folder / "SaveFile.json");
      if (!bytes) return false;
      const nlohmann::json saved = engine::ParseJson(*bytes, engine::JsonLimits::SaveFile(), "SaveFile.json");
      return saved.contains(SaveData::LevelKey) && saved[SaveData::LevelKey]["value"] == level;
    } catch (const std::exception& error) {
      std::fprintf(stderr, "%s\n", error.what());
      return false;
    }
  }

  int Fail(const std::string& why) {
    std::fprintf(stderr, "soak failed: %s\n", why.c_str());
    return 1;
  }

  Options _options;
  std::mt19937 _random;
  std::filesystem::path _folder;
  std::unique_ptr<engine::HeadlessRunner> _runner;
  std::unique_ptr<TapPlayer> _player;
  int _retries = 0, _randomTaps = 0;
};

}  // namespace

int main(int argc, char** argv) {
  Options options;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    const auto next = [&] { return i + 1 < argc ? std::atol(argv[++i]) : 0L; };
    if (arg == "--levels")
      options.levels = static_cast<int>(next());
    else if (arg == "--sample")
      options.sample = static_cast<int>(next());
    else if (arg == "--warmup")
      options.warmup = static_cast<int>(next());
    else if (arg == "--flat-kb")
      options.flatKb = next();
    else if (arg == "--seed")
      options.seed = static_cast<unsigned>(next());
    else if (arg == "--no-memory-check")
      options.memoryCheck = false;
    else if (arg == "--frame-times")
      options.frameTimes = true;
    else if (arg == "--disk-load")
      options.diskLoad = true;
    else {
      std::fprintf(stderr,
                   "usage: soak [--levels N] [--sample N] [--warmup N] [--flat-kb KB] [--seed N] [--no-memory-check] "
                   "[--frame-times] [--disk-load]\n");
      return 2;
    }
  }
  if (options.levels < 1 || options.sample < 1) return 2;
  return Soak(options).Run();
}
