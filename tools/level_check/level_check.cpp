// level_check: loads a stage file, or a level catalogue and every stage it names, with the game's
// own loaders, and searches each stage's move orders headless to tell whether the level can be
// solved, how, and which first moves ruin it. Optionally saves a picture of each stage as the
// phone shows it. Exit status: 0 when every level loads and is solvable, 1 when one is not
// solvable (or the search could not tell), 2 when a file does not load.
#include "engine/core/log.h"
#include "engine/platform/json_asset.h"
#include "game/puzzle/level_master.h"
#include "game/puzzle/stage_builder.h"
#include "game/puzzle/stage_description.h"
#include "tools/level_check/move_search.h"
#include "tools/level_check/stage_preview.h"
#include "tools/level_check/stage_session.h"

#include <CLI/CLI.hpp>
#include <fmt/format.h>

#include <chrono>
#include <filesystem>
#include <iostream>
#include <optional>
#include <tuple>
#include <utility>

namespace fs = std::filesystem;
using namespace Velmora;
using namespace Velmora::Tools;

namespace {

struct LevelFile {
  fs::path file;
  std::optional<Main::StageDescription> description;
};

std::optional<std::vector<Move>> ParseMoves(const std::string& text, std::string& error) {
  // "A1:A1,B2:C1": car number, colon, space number, comma-separated.
  std::vector<Move> moves;
  size_t at = 0;
  while (at < text.size()) {
    size_t comma = text.find(',', at);
    std::string item = text.substr(at, comma == std::string::npos ? std::string::npos : comma - at);
    at = comma == std::string::npos ? text.size() : comma + 1;
    size_t colon = item.find(':');
    auto car = colon == std::string::npos ? std::nullopt : Main::ParseParkingNo(item.substr(0, colon));
    auto space = colon == std::string::npos ? std::nullopt : Main::ParseParkingNo(item.substr(colon + 1));
    if (!car || !space) {
      error = "\"" + item + "\" is not a move like A1:B2";
      return std::nullopt;
    }
    moves.push_back({*car, *space});
  }
  return moves;
}

fs::path PictureFor(const fs::path& output, const std::string& stem, bool several) {
  if (!several) return output;
  fs::path file = output;
  file.replace_filename(output.stem().string() + "_" + stem + output.extension().string());
  return file;
}

std::string Count(size_t n, const char* one, const char* many) { return fmt::format("{} {}", n, n == 1 ? one : many); }

std::string Json(const std::vector<Move>& moves) {
  std::string text = "[";
  for (size_t i = 0; i < moves.size(); ++i)
    text += fmt::format("{}[\"{}\", \"{}\"]", i ? ", " : "", Main::ToString(moves[i].car), Main::ToString(moves[i].space));
  return text + "]";
}

void PrintReport(const Main::StageDescription& d, const SearchReport& r, double seconds) {
  size_t cars = d.parked.size();
  for (const auto& road : d.roads) cars += road.cars.size();
  std::cout << fmt::format("  {}, {}, {}, {} parked, {}{}\n", Count(cars, "car", "cars"),
                           Count(d.spaces.size(), "space", "spaces"), Count(d.roads.size(), "road", "roads"),
                           d.parked.size(), Count(d.obstacles.size(), "obstacle", "obstacles"),
                           d.hasTutorial ? ", tutorial" : "");
  if (!d.info.empty()) std::cout << "  info: " << d.info << "\n";
  for (const std::string& problem : r.problems) std::cout << "  problem: " << problem << "\n";
  if (!r.builds) return;
  if (r.completeAtStart) std::cout << "  complete before any move\n";
  if (r.solvable) {
    std::cout << fmt::format("  SOLVABLE in {}{}: {}\n", Count(r.solution.size(), "move", "moves"),
                             r.shortest ? "" : " (found by the guided search; a shorter solution may exist)",
                             ToString(r.solution));
    std::cout << "  as data: " << Json(r.solution) << "\n";
  } else {
    std::cout << (r.exhausted ? "  UNSOLVABLE: no order of moves completes it\n"
                              : "  NOT SOLVED within the search limits\n");
  }
  int dead = 0, unknown = 0;
  for (const FirstMove& m : r.firstMoves) {
    if (m.verdict == FirstMove::Verdict::DeadEnd) ++dead;
    if (m.verdict == FirstMove::Verdict::Unknown) ++unknown;
  }
  std::cout << fmt::format("  {} states explored ({}), {} complete, {} from which it cannot be completed\n", r.states,
                           r.exhausted ? "all" : "capped", r.goalStates, r.hopelessStates);
  std::cout << fmt::format("  {}, {}{}\n", Count(r.firstMoves.size(), "first move", "first moves"),
                           Count(static_cast<size_t>(dead), "dead end", "dead ends"),
                           unknown ? fmt::format(", {} unknown", unknown) : "");
  for (const FirstMove& m : r.firstMoves) {
    const char* verdict = m.verdict == FirstMove::Verdict::Solvable ? "ok"
                          : m.verdict == FirstMove::Verdict::DeadEnd ? "DEAD END"
                                                                     : "unknown";
    std::cout << fmt::format("    first {:<8} {}{}\n", ToString(m.move), verdict,
                             m.movesToGoal >= 0 ? " (" + Count(static_cast<size_t>(m.movesToGoal), "more move", "more moves") + ")" : "");
  }
  if (r.replayMismatches) std::cout << fmt::format("  {} replay mismatches\n", r.replayMismatches);
  std::cout << fmt::format("  searched in {:.1f} s\n", seconds);
}

}  // namespace

int main(int argc, char** argv) {
  CLI::App cli{"Checks level files: loads them with the game's loader and searches each stage's move orders."};
  std::string input;
  SearchLimits limits;
  std::string screenshot, play, replay;
  int onlyLevel = 0;
  std::pair<int, int> pictureSize{540, 960};
  bool noSearch = false;
  cli.add_option("file", input, "a stage file, or a level catalogue (a file with \"levels\")")->required()->check(CLI::ExistingFile);
  cli.add_option("--max-states", limits.maxStates, "states to explore per level before giving up")->capture_default_str();
  cli.add_option("--max-depth", limits.maxDepth, "moves in one line of play")->capture_default_str();
  cli.add_option("--level", onlyLevel, "check only this level of a catalogue (1 = its first)");
  cli.add_option("--screenshot", screenshot, "save a PNG of each stage as the phone shows it (needs DISPLAY); "
                                             "with a catalogue the stage's name is added to the file name");
  cli.add_option("--size", pictureSize, "the picture's width and height in pixels (a phone's portrait shape)")
      ->capture_default_str();
  cli.add_option("--play", play, "moves to play before the screenshot, like A1:A1,B1:C2");
  cli.add_option("--replay", replay, "play these moves headless, like A1:A1,B1:C2, and print how each ends");
  cli.add_flag("--no-search", noSearch, "only load (and picture) the stages");
  CLI11_PARSE(cli, argc, argv);

  std::vector<Move> previewMoves, replayMoves;
  for (auto [text, moves, name] : {std::tuple(&play, &previewMoves, "--play"), std::tuple(&replay, &replayMoves, "--replay")}) {
    if (text->empty()) continue;
    std::string error;
    auto parsed = ParseMoves(*text, error);
    if (!parsed) {
      std::cerr << name << ": " << error << "\n";
      return 2;
    }
    *moves = *parsed;
  }

  // The stage's presentation parts warn about the game's services that a bare stage lacks; only
  // errors matter to a level check.
  engine::Logger::SetConsoleEnabled(false);
  int logListener = engine::Logger::AddListener([](const engine::LogEntry& entry) {
    if (entry.severity == engine::LogSeverity::Error) std::cerr << "error: " << entry.text << "\n";
  });
  fs::path file = fs::absolute(input);
  std::vector<LevelFile> levels;
  bool loadFailed = false;
  try {
    nlohmann::json document = engine::ReadJsonFile(file);
    if (document.is_object() && document.contains("levels")) {
      // The catalogue through the game's loader first: it checks the catalogue itself and every
      // stage it names, but stops at the first bad file, so each stage is then loaded on its own
      // too and every mistake is reported.
      try {
        LevelMaster master = LevelMaster::Load(file);
        std::cout << fmt::format("{}: {} levels, the loop starts at level {}\n", file.string(), master.LevelMax(),
                                 master.LoopStartLevel());
      } catch (const engine::AssetError& error) {
        std::cout << "LOAD ERROR " << error.what() << "\n";
        loadFailed = true;
      }
      if (document["levels"].is_array())
        for (const auto& name : document["levels"])
          if (name.is_string()) levels.push_back({file.parent_path() / name.get<std::string>(), std::nullopt});
    } else {
      levels.push_back({file, std::nullopt});
    }
  } catch (const engine::AssetError& error) {
    std::cout << "LOAD ERROR " << error.what() << "\n";
    engine::Logger::RemoveListener(logListener);
    return 2;
  }

  bool several = levels.size() > 1 && onlyLevel == 0;
  bool unsolved = false;
  for (size_t i = 0; i < levels.size(); ++i) {
    if (onlyLevel > 0 && static_cast<int>(i) + 1 != onlyLevel) continue;
    LevelFile& level = levels[i];
    std::cout << "\n" << level.file.filename().string() << "\n";
    try {
      level.description = Main::StageDescription::Load(level.file);
    } catch (const engine::AssetError& error) {
      std::cout << "  LOAD ERROR " << error.what() << "\n";
      loadFailed = true;
      continue;
    }
    auto stage = Main::MakeStageTemplate(*level.description);
    if (!screenshot.empty()) {
      fs::path picture = PictureFor(screenshot, level.description->name, several);
      try {
        SaveStagePreview(stage, {picture, pictureSize.first, pictureSize.second, previewMoves});
        std::cout << "  picture: " << picture.string() << "\n";
      } catch (const std::exception& error) {
        std::cout << "  picture failed: " << error.what() << "\n";
      }
    }
    if (!replay.empty()) {
      StageSession session(stage);
      if (!session.Reset()) std::cout << "  the lot did not come to rest after it was built\n";
      for (const Move& move : replayMoves) std::cout << "  " << ToString(move) << ": " << ToString(session.Play(move)) << "\n";
      std::cout << (session.IsCompleted() ? "  complete\n" : "  not complete\n");
    }
    if (noSearch) continue;
    auto started = std::chrono::steady_clock::now();
    StageSession session(stage);
    SearchReport report = SearchMoves(session, limits);
    if (!report.solvable && !report.exhausted && report.builds) SearchGuided(session, limits, report);
    double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    PrintReport(*level.description, report, seconds);
    if (!report.solvable) unsolved = true;
  }
  engine::Logger::RemoveListener(logListener);
  if (loadFailed) return 2;
  return unsolved ? 1 : 0;
}
