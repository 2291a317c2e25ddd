// The whole game headless, through the real scene "Main": one frame of a level with 20 cars and
// every screen in the scene (the in-game screen shown, the others resting), and the ten
// authored levels played by taps from the home screen, each level's solution tapped in, through
// the complete screens and the curtain, compared with the game time it takes, with its frame times
// (median, p99, the longest, and the histogram on stderr) and the time spent between them, on a
// quiet disk and on one kept busy by synchronous writes. Each win's write is waited for before the
// next frame, so the game time is the same at any disk load and the disk's time shows in the
// wall time (and in between_frames_ms), not in a frame.
#include "engine/platform/background_writer.h"
#include "fresh_game.h"
#include "game/progression/complete_canvas.h"
#include "game/progression/save_data.h"
#include "game/puzzle/lot_dressing.h"
#include "game/puzzle/stage_builder.h"
#include "game/puzzle/stage_description.h"
#include "tools/soak/frame_clock.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <memory>

namespace {

using namespace Velmora::Main;
using namespace Velmora::Main::testing;

using Velmora::Bench::FreshGame;

void BM_LevelFrameWithTwentyCars(benchmark::State& state) {
  FreshGame game;
  auto stage = MakeStageTemplate(
      StageDescription::Load(std::filesystem::path(VELMORA_BENCH_DIR) / "stages" / "twenty_cars.json"));
  game.player->Controller()._levelMaster =
      std::make_shared<Velmora::LevelMaster>(std::vector<Velmora::LevelData>{Velmora::LevelData(stage)}, 1);
  if (!game.PressPlay()) {
    state.SkipWithError("the level never started");
    return;
  }
  // Let the queues roll in, then measure frames of a lot in play: roads probing, waiting cars,
  // presentation, power-up buttons and counters, pointer dispatch over the in-game screen.
  game.runner->RunSeconds(3);
  for (auto _ : state) game.runner->RunFrames(1);
  state.counters["cars"] = static_cast<double>(game.runner->GetWorld().FindObjectsOfType<CarCore>().size());
}
BENCHMARK(BM_LevelFrameWithTwentyCars)->Unit(benchmark::kMicrosecond);

void BM_TenLevelsPlayedByTaps(benchmark::State& state) {
  double gameSeconds = 0, wallSeconds = 0;
  int played = 0;
  Velmora::Tools::FrameClock frames;
  for (auto _ : state) {
    state.PauseTiming();
    auto game = std::make_unique<FreshGame>();
    frames.Attach(game->runner->GetWorld());
    std::unique_ptr<Velmora::Tools::DiskLoad> diskLoad;
    if (state.range(0) != 0) diskLoad = std::make_unique<Velmora::Tools::DiskLoad>(game->folder);
    engine::BackgroundWriter::SetWritesAtOnce(state.range(1) != 0);
    SetLotPlantedPieceByPiece(state.range(2) != 0);
    state.ResumeTiming();
    auto start = std::chrono::steady_clock::now();
    double startTime = game->runner->GetWorld().Time();
    bool ok = game->PressPlay();
    std::string stoppedIn;
    // The first ten levels: the teaching levels and the first puzzles of the catalogue.
    for (std::size_t i = 0; i < 10 && i < Levels().size(); ++i) {
      const LevelCase& level = Levels()[i];
      if (!ok) break;
      stoppedIn = level.file;
      ok = game->player->PlaySolution(level);
      auto* complete = Wirra::Game::CompleteCanvas::Instance();
      // The screen opens a second after the last drive; continue wakes once the stars are in.
      ok = ok && game->runner->RunUntil(
                     [&] {
                       return complete->_animator->GetCurrentStateInfo().IsName("Show") &&
                              complete->_continueButton->interactable;
                     },
                     600);
      if (!ok) break;
      engine::Ref<Stage> played(*game->player->Controller().CurrentStage());
      game->player->Tap(*complete->_continueButton.Get());
      // The next level's stage is built behind the curtain, which then opens on it.
      ok = game->runner->RunUntil(
          [&] { return !played && game->player->Controller().CurrentStage() && game->CurtainOpen(); }, 600);
    }
    if (!ok || Velmora::SaveData::Level() != 11) {
      engine::BackgroundWriter::SetWritesAtOnce(false);
      SetLotPlantedPieceByPiece(false);
      state.SkipWithError(("the ten levels were not all completed by taps; stopped in " + stoppedIn).c_str());
      return;
    }
    gameSeconds += game->runner->GetWorld().Time() - startTime;
    wallSeconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    ++played;
    state.PauseTiming();
    engine::BackgroundWriter::SetWritesAtOnce(false);
    SetLotPlantedPieceByPiece(false);
    diskLoad.reset();
    game.reset();
    state.ResumeTiming();
  }
  state.counters["game_s"] = benchmark::Counter(gameSeconds, benchmark::Counter::kAvgIterations);
  state.counters["x_realtime"] = gameSeconds / wallSeconds;
  state.counters["frame_p50_us"] = frames.QuantileMs(0.5) * 1000;
  state.counters["frame_p99_us"] = frames.QuantileMs(0.99) * 1000;
  state.counters["frame_max_ms"] = frames.MaxMs();
  state.counters["frames_over_5ms"] = static_cast<double>(frames.CountOver(5));
  // The wall time outside the frames, per run of the ten levels: almost all of it the runner
  // waiting between frames for the wins' writes to reach the disk.
  if (played > 0) state.counters["between_frames_ms"] = (wallSeconds - frames.TotalSeconds()) * 1000 / played;
  // The whole histogram, for the frames the counters above sum up.
  std::fprintf(stderr,
               "ten levels, disk_load %d, writes_at_once %d, planted_anew %d: ", static_cast<int>(state.range(0)),
               static_cast<int>(state.range(1)), static_cast<int>(state.range(2)));
  frames.Print(stderr);
}
// Arguments: the disk quiet (0) or kept busy by a synchronous writer (1); the writes behind the
// frame (0) or, as before, each made by the frame thread when asked for (1); the trees and bushes
// round each lot copied from ones built once (0) or, as before, each built where it stands (1).
BENCHMARK(BM_TenLevelsPlayedByTaps)
    ->ArgNames({"disk_load", "writes_at_once", "planted_anew"})
    ->ArgsProduct({{0, 1}, {0, 1}, {0, 1}})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5);

}  // namespace
