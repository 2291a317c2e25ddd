// level_check: loads a stage file, or a level catalogue and every stage it names, with the game's
// own loaders; lints each stage for the designer's mistakes; explores each stage's whole state
// graph headless to tell whether the level can be solved, how, how hard it is, and, when it
// cannot, which cars never get home. Optionally saves a picture of each stage as the phone
// shows it, and writes each level's shortest solution and figures into its stage file.
// Exit status: 0 when every level loads, lints clean of errors and is proven solvable; 1 when a
// level is not solvable, not proven, or a --replay does not complete it; 2 when a file does not
// load; 3 when a stage has lint errors; 4 when --check-metrics finds figures that drifted from
// those stored in the stage file.
#include "engine/core/log.h"
#include "engine/platform/json_asset.h"
#include "game/puzzle/level_master.h"
#include "game/puzzle/stage_builder.h"
#include "game/puzzle/stage_description.h"
#include "tools/level_check/level_metrics.h"
#include "tools/level_check/stage_file_writer.h"
#include "tools/level_check/stage_lint.h"
#include "tools/level_check/stage_preview.h"
#include "tools/level_check/stage_session.h"
#include "tools/level_check/state_graph.h"

#include <fmt/format.h>
#include <fmt/ranges.h>
#include <CLI/CLI.hpp>

#include <filesystem>
#include <iostream>
#include <optional>
#include <thread>
#include <tuple>
#include <utility>

namespace fs = std::filesystem;
using namespace Velmora;
using namespace Velmora::Tools;

namespace {

// One stage file to check. Its description stays empty while the list of files is gathered and is
// filled in when the level's turn comes, so a file that fails to load costs only its own level.
struct LevelFile {
  fs::path file;
  std::optional<Main::StageDescription> description;
};

// Gives the moves in the order written, or nothing and a message in `error` at the first item that
// does not parse. Empty text gives an empty list. Only the form is checked here: whether the stage
// has such a car or space is not known yet.
std::optional<std::vector<Move>> ParseMoves(const std::string& text, std::string& error) {
  // "A1:A1,B2:C1": car number, colon, space number, comma-separated.
  std::vector<Move> moves;
  size_t at = 0;
  while (at < text.size()) {
    // For "A1:A1,B2:C1" the first comma is at 5, so the item is "A1:A1" and `at` moves to 6. No
    // comma follows, so the second item runs to the end and `at` becomes 11, the text's size,
    // which ends the loop.
    size_t comma = text.find(',', at);
    std::string item = text.substr(at, comma == std::string::npos ? std::string::npos : comma - at);
    at = comma == std::string::npos ? text.size() : comma + 1;
    size_t colon = item.find(':');
    // Both halves depend on the colon being there. Without that test an item such as "A1" would
    // pass as a move: npos + 1 wraps to 0, so the whole item would be read as the car and again as
    // the space.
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

// With several stages each picture needs its own name or the next would overwrite it:
// "out/lot.png" and stem "s3" give "out/lot_s3.png". A single stage keeps the name exactly as
// given.
fs::path PictureFor(const fs::path& output, const std::string& stem, bool several) {
  if (!several) return output;
  fs::path file = output;
  file.replace_filename(output.stem().string() + "_" + stem + output.extension().string());
  return file;
}

// Only exactly 1 takes the singular, so zero reads as "0 roads".
std::string Count(size_t n, const char* one, const char* many) { return fmt::format("{} {}", n, n == 1 ? one : many); }

std::string Join(const std::vector<Main::ParkingNo>& numbers) {
  std::string text;
  for (auto n : numbers) text += (text.empty() ? "" : ", ") + Main::ToString(n);
  return text;
}

// Writes one level's report from its description, its explored graph and the figures worked out
// from that graph. It changes none of them and decides nothing about the exit status.
void PrintReport(const Main::StageDescription& d, const StateGraph& g, const LevelMetrics& m, std::ostream& out) {
  // The total takes in the cars queued on the roads as well as the parked ones: 5 parked and
  // queues of 2 and 1 print as "8 cars" and "5 parked".
  size_t cars = d.parked.size();
  for (const auto& road : d.roads) cars += road.cars.size();
  out << fmt::format("  {}, {}, {}, {} parked, {}{}\n", Count(cars, "car", "cars"),
                     Count(d.spaces.size(), "space", "spaces"), Count(d.roads.size(), "road", "roads"), d.parked.size(),
                     Count(d.obstacles.size(), "obstacle", "obstacles"), d.hasTutorial ? ", tutorial" : "");
  if (!d.info.empty()) out << "  info: " << d.info << "\n";
  for (const std::string& problem : g.problems) out << "  problem: " << problem << "\n";
  // A stage that does not build has no exploration to report, so its problems are the last thing
  // printed for it.
  if (!g.builds) return;
  // Solvable means a goal can be reached from the start in the explored part of the graph. It can
  // hold even when the exploration was cut short, which is why the count of states below says
  // separately whether the result is proven.
  if (m.solvable) {
    out << fmt::format("  SOLVABLE in {}: {}\n", Count(static_cast<size_t>(m.minMoves), "move", "moves"),
                       ToString(m.solution));
    out << "  as data: " << MovesToJson(m.solution).dump() << "\n";
    // The share of states is a fraction rounded to 0.001 by ComputeMetrics, so one decimal of a
    // percentage shows all of it: 0.125 prints as 12.5%. The branch steps count from 1 along the
    // one shortest line printed above.
    out << fmt::format(
        "  detours {}, {} shortest solutions, dead-end first moves {} of {}, no way back from {:.1f}% "
        "of states, {} fatal moves along the line, best moves branch at steps [{}]\n",
        m.detours, m.optimalSolutions, m.deadEndFirstMoves, m.firstMoves, 100 * m.noWayBackShare, m.fatalMovesOnLine,
        fmt::join(m.branchSteps, ", "));
    // Both rates are the chance of finishing within three times the shortest solution's moves. The
    // naive player sends a car home whenever one can go and otherwise picks evenly; the random
    // player always picks evenly.
    out << fmt::format("  naive player wins {:.1f}%, random player {:.1f}%; difficulty score {:.1f}\n",
                       100 * m.naiveWinRate, 100 * m.randomWinRate, m.score);
  } else {
    // Finding no goal proves the level unsolvable only when the whole graph was explored.
    // Otherwise a solution may lie past the limits, and the two lists below tell only of the
    // states reached so far.
    out << (m.proven ? "  UNSOLVABLE: no order of moves completes it\n" : "  NOT SOLVED within the search limits\n");
    if (!m.carsNeverHome.empty()) out << "  cars that never reach their own space: " << Join(m.carsNeverHome) << "\n";
    if (!m.spacesNeverReached.empty()) out << "  spaces no car ever reaches: " << Join(m.spacesNeverReached) << "\n";
  }
  out << fmt::format(
      "  {} states ({}), {} complete; {} drives refused after the probe allowed them, {} states "
      "rebuilt by replay, {} of {} replay checks failed\n",
      m.states, m.proven ? "all, proven" : "NOT all", m.goalStates, g.refusedProbes, g.restoreFallbacks,
      g.replayMismatches, g.replayChecks);
  // The checks are a sample of the worked-out moves, so the pair in brackets is disagreements out
  // of checks, not out of all the worked-out moves.
  out << fmt::format("  {} moves worked out ({} of {} checked by a real drive disagreed), {} driven\n", g.derivedMoves,
                     g.moveMismatches, g.moveChecks, g.drivenMoves);
  // A run too short to measure gives a rate of 0 rather than a division by zero. As an example,
  // 12000 expanded states in 4 s with 6 workers print as 3000 states/s and 500 per worker.
  double rate = g.seconds > 0 ? g.Expanded() / g.seconds : 0.0;
  out << fmt::format("  explored in {:.2f} s ({:.0f} states/s, {:.0f} per worker of {})\n", g.seconds, rate,
                     rate / g.workers, g.workers);
}

}  // namespace

// Options are read first, then the list of stage files, then each level goes through loading,
// linting, picture, replay, exploration, comparison and writing, as far as the flags ask. Failures
// are gathered in flags instead of ending the run, so one bad level does not hide the state of the
// others; the exit status is chosen at the very end.
int main(int argc, char** argv) {
  CLI::App cli{"Checks level files: loads and lints them, and explores each stage's whole state graph."};
  std::string input;
  ExploreOptions options;
  // hardware_concurrency may return 0 when the count is unknown, hence the lower bound of 1. The
  // upper bound of 6 applies to the default alone: 16 cores give 6 workers, but --jobs can ask for
  // more.
  options.workers = static_cast<int>(std::min(6u, std::max(1u, std::thread::hardware_concurrency())));
  std::string screenshot, play, replay, jsonOut;
  int onlyLevel = 0;
  std::pair<int, int> pictureSize{540, 960};
  bool noSearch = false, lintOnly = false, writeMetrics = false, json = false, checkMetrics = false;
  int maxCars = 1000;
  cli.add_option("file", input, "a stage file, or a level catalogue (a file with \"levels\")")
      ->required()
      ->check(CLI::ExistingFile);
  cli.add_option("--max-states", options.maxStates, "states to explore per level before giving up")
      ->capture_default_str();
  cli.add_option("--max-depth", options.maxDepth, "moves in one line of play")->capture_default_str();
  cli.add_option("--jobs,-j", options.workers, "worker processes exploring each level")->capture_default_str();
  cli.add_option("--level", onlyLevel, "check only this level of a catalogue (1 = its first)");
  cli.add_option("--screenshot", screenshot,
                 "save a PNG of each stage as the phone shows it (needs DISPLAY); "
                 "with a catalogue the stage's name is added to the file name");
  cli.add_option("--size", pictureSize, "the picture's width and height in pixels (a phone's portrait shape)")
      ->capture_default_str();
  cli.add_option("--play", play, "moves to play before the screenshot, like A1:A1,B1:C2");
  cli.add_option("--replay", replay, "play these moves headless, like A1:A1,B1:C2, and print how each ends");
  cli.add_flag("--no-search", noSearch, "only load (and lint and picture) the stages");
  cli.add_flag("--lint", lintOnly, "only load and lint the stages");
  // States whose headings round alike can share a key, so the step affects how many states the
  // graph tells apart and with them the figures. The range check also keeps out a step of zero.
  cli.add_option("--heading-step", options.headingStep,
                 "degrees a car's heading is rounded to in the state key: 1 is faithful, 90 tells only facing "
                 "in, out or across")
      ->capture_default_str()
      ->check(CLI::Range(1.0f, 180.0f));
  cli.add_option("--verify-every", options.verifyEvery,
                 "drive one in this many worked-out moves for real as a check (0: none)")
      ->capture_default_str();
  cli.add_flag("--progress", options.progress, "report each breadth-first layer of the exploration on standard error");
  cli.add_flag("--json", json, "print the figures of every level as one JSON document instead of the report");
  cli.add_option("--json-out", jsonOut, "also write that JSON document to this file");
  cli.add_flag("--check-metrics", checkMetrics,
               "compare each level's figures with those stored in its stage file; exit 4 when they drifted");
  cli.add_option("--up-to-cars", maxCars, "explore only levels with at most this many cars");
  cli.add_flag("--write-metrics", writeMetrics,
               "store each proven level's shortest solution and figures in its stage file");
  // This macro returns from main by itself on a bad option and after --help, so nothing below runs
  // in those cases.
  CLI11_PARSE(cli, argc, argv);

  std::vector<Move> previewMoves, replayMoves;
  // The tuples hold pointers, so the parsed moves land in the two vectors declared above. Doing
  // this before any file is read means a mistyped move ends the run at once, with status 2.
  for (auto [text, moves, name] :
       {std::tuple(&play, &previewMoves, "--play"), std::tuple(&replay, &replayMoves, "--replay")}) {
    if (text->empty()) continue;
    std::string error;
    auto parsed = ParseMoves(*text, error);
    if (!parsed) {
      std::cerr << name << ": " << error << "\n";
      return 2;
    }
    *moves = *parsed;
  }
  // With --json the document alone goes to standard output; the report goes to standard error.
  std::ostream& out = json ? std::cerr : std::cout;

  // The stage's presentation parts warn about the game's services that a bare stage lacks; only
  // errors matter to a level check.
  engine::Logger::SetConsoleEnabled(false);
  // Errors go to standard error, which keeps standard output a single valid document under --json.
  // Both ways out of main after this point that return a status remove the listener again.
  int logListener = engine::Logger::AddListener([](const engine::LogEntry& entry) {
    if (entry.severity == engine::LogSeverity::Error) std::cerr << "error: " << entry.text << "\n";
  });
  // The names in a catalogue are taken relative to the catalogue's own folder, not to the folder
  // the tool is run from.
  fs::path file = fs::absolute(input);
  std::vector<LevelFile> levels;
  bool loadFailed = false, lintFailed = false, unsolved = false, replayIncomplete = false, drifted = false;
  nlohmann::json document;
  try {
    document = engine::ReadJsonFile(file);
    if (document.is_object() && document.contains("levels")) {
      // The catalogue through the game's loader first: it checks the catalogue itself and every
      // stage it names, but stops at the first bad file, so each stage is then loaded on its own
      // too and every mistake is reported.
      try {
        // The loaded master is used only for the summary line. A failure here marks the run as
        // failed but still lets the stage names be gathered from the raw document below.
        LevelMaster master = LevelMaster::Load(file);
        out << fmt::format("{}: {} levels, the loop starts at level {}\n", file.string(), master.LevelMax(),
                           master.LoopStartLevel());
      } catch (const engine::AssetError& error) {
        out << "LOAD ERROR " << error.what() << "\n";
        loadFailed = true;
      }
      if (document["levels"].is_array())
        for (const auto& name : document["levels"])
          if (name.is_string()) levels.push_back({file.parent_path() / name.get<std::string>(), std::nullopt});
    } else {
      // A lone stage file becomes a list of one, so it passes through the same loop as a catalogue
      // and is numbered level 1.
      levels.push_back({file, std::nullopt});
    }
  } catch (const engine::AssetError& error) {
    // Without a readable document there are no stages to go through, so this is the one load error
    // that ends the run immediately.
    out << "LOAD ERROR " << error.what() << "\n";
    engine::Logger::RemoveListener(logListener);
    return 2;
  }

  // With --level only one stage is handled, so its picture keeps the plain file name even when the
  // input is a catalogue.
  bool several = levels.size() > 1 && onlyLevel == 0;
  nlohmann::json report = {{"levels", nlohmann::json::array()}};
  std::vector<std::tuple<int, std::string, LevelMetrics, double>> table;
  for (size_t i = 0; i < levels.size(); ++i) {
    // The index still runs over the whole catalogue, so the level number in the report and table
    // is the stage's place there, whichever level was chosen.
    if (onlyLevel > 0 && static_cast<int>(i) + 1 != onlyLevel) continue;
    LevelFile& level = levels[i];
    out << "\n" << level.file.filename().string() << "\n";
    try {
      level.description = Main::StageDescription::Load(level.file);
    } catch (const engine::AssetError& error) {
      out << "  LOAD ERROR " << error.what() << "\n";
      loadFailed = true;
      continue;
    }
    nlohmann::json entry = {{"level", static_cast<int>(i) + 1}, {"file", level.file.filename().string()}};
    nlohmann::json lintJson = nlohmann::json::array();
    // Warnings are printed and put in the JSON like errors, but only errors affect the exit
    // status. Neither kind stops the stage from being explored.
    for (const LintFinding& finding : LintStage(*level.description)) {
      out << "  " << ToString(level.file.string(), finding) << "\n";
      if (finding.severity == LintFinding::Severity::Error) lintFailed = true;
      lintJson.push_back({{"severity", finding.severity == LintFinding::Severity::Error ? "error" : "warning"},
                          {"location", finding.location},
                          {"problem", finding.problem},
                          {"fix", finding.fix}});
    }
    entry["lint"] = lintJson;
    if (lintOnly) {
      report["levels"].push_back(entry);
      continue;
    }
    // The picture, the replay and the exploration all work from this one template.
    auto stage = Main::MakeStageTemplate(*level.description);
    if (!screenshot.empty()) {
      fs::path picture = PictureFor(screenshot, level.description->name, several);
      // A picture is an extra: when it fails, for instance for want of a display, the level is
      // still checked and the exit status does not change.
      try {
        SaveStagePreview(stage, {picture, pictureSize.first, pictureSize.second, previewMoves});
        out << "  picture: " << picture.string() << "\n";
      } catch (const std::exception& error) {
        out << "  picture failed: " << error.what() << "\n";
      }
    }
    if (!replay.empty()) {
      // The replay has its own session and is reset before the first move. Every move is then
      // attempted, whatever the earlier ones returned, and only the state after the last one
      // decides whether the replay counts as complete.
      StageSession session(stage);
      if (!session.Reset()) out << "  the lot did not come to rest after it was built\n";
      for (const Move& move : replayMoves)
        out << "  " << ToString(move) << ": " << ToString(session.Play(move)) << "\n";
      out << (session.IsCompleted() ? "  complete\n" : "  not complete\n");
      if (!session.IsCompleted()) replayIncomplete = true;
    }
    // The entry then holds the lint findings but no figures, and nothing is compared or written. A
    // replay above has already had its say in the exit status.
    if (noSearch) {
      report["levels"].push_back(entry);
      continue;
    }
    size_t carCount = level.description->parked.size();
    for (const auto& road : level.description->roads) carCount += road.cars.size();
    // The limit is inclusive: with --up-to-cars 8, a level of 8 cars is explored and one of 9 is
    // skipped. A skipped level does not count as unsolved.
    if (static_cast<int>(carCount) > maxCars) {
      out << "  skipped: more than " << maxCars << " cars\n";
      continue;
    }
    StateGraph graph = ExploreStates(stage, options);
    LevelMetrics metrics = ComputeMetrics(graph);
    PrintReport(*level.description, graph, metrics, out);
    // Both are required: a level with a solution found in a graph that was not exhausted still
    // leads to status 1.
    if (!metrics.solvable || !metrics.proven) unsolved = true;
    nlohmann::json figures = ToJson(metrics);
    // ToJson does not write the heading step, so it is added here. The same object then serves the
    // report, the comparison and the stage file, so all three hold the same numbers.
    figures["headingStep"] = options.headingStep;
    entry["metrics"] = figures;
    entry["solution"] = MovesToJson(metrics.solution);
    entry["seconds"] = graph.seconds;
    entry["statesPerSecond"] = graph.seconds > 0 ? graph.Expanded() / graph.seconds : 0;
    entry["workers"] = graph.workers;
    entry["problems"] = graph.problems;
    report["levels"].push_back(entry);
    if (checkMetrics) {
      // The stored figures are read before --write-metrics can replace them further down, so with
      // both flags the comparison is still against the old ones. A file with no figures yields an
      // empty object, and every figure then counts as drifted.
      nlohmann::json stored = engine::ReadJsonFile(level.file).value("metrics", nlohmann::json::object());
      // The win rates are not compared by name but feed the score. The heading step is in the list
      // because figures found at another step are not comparable. A missing figure is tested
      // first, so the lookup after it finds a value.
      for (const char* figure :
           {"minMoves", "detours", "optimalSolutions", "deadEndFirstMoves", "score", "headingStep"})
        if (!stored.contains(figure) || stored[figure] != figures[figure]) {
          drifted = true;
          out << "  METRICS DRIFT " << figure << ": stored "
              << (stored.contains(figure) ? stored[figure].dump() : "none") << ", now " << figures[figure].dump()
              << "\n";
        }
    }
    table.emplace_back(static_cast<int>(i) + 1, level.file.filename().string(), metrics, graph.seconds);
    if (writeMetrics) {
      // Figures from a cut-short exploration could change with higher limits, so only a proven,
      // solvable level has its file touched.
      if (metrics.solvable && metrics.proven) {
        WriteLevelRecord(level.file, metrics.solution, figures);
        out << "  solution and figures written to " << level.file.filename().string() << "\n";
      } else {
        out << "  not written: the level is not proven solvable\n";
      }
    }
  }
  // The table has rows only for levels that were explored, so it is left out after a run with
  // --lint or --no-search.
  if (!table.empty()) {
    out << fmt::format("\n{:<5} {:<16} {:>4} {:>9} {:>7} {:>6} {:>9}\n", "level", "file", "cars", "min moves",
                       "detours", "score", "seconds");
    for (const auto& [n, name, m, seconds] : table)
      out << fmt::format("{:<5} {:<16} {:>4} {:>9} {:>7} {:>6.1f} {:>9.2f}\n", n, name, m.cars, m.minMoves, m.detours,
                         m.score, seconds);
  }
  if (json) std::cout << report.dump(1) << "\n";
  // This does not depend on --json: the file can be written while the readable report goes to
  // standard output.
  if (!jsonOut.empty()) WriteJsonFile(jsonOut, report);
  engine::Logger::RemoveListener(logListener);
  // The order sets which failure is reported when several occurred: a load error hides lint
  // errors, those hide drift, and drift hides an unsolved level. A run with both a lint error and
  // an unsolvable level returns 3.
  if (loadFailed) return 2;
  if (lintFailed) return 3;
  if (drifted) return 4;
  return unsolved || replayIncomplete ? 1 : 0;
}
