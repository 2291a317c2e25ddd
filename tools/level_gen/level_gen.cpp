// level_gen: makes levels from seeds and picks the catalogue from them.
//
//   level_gen --seed 1000 --count 200 --out pool --jobs 6 --screenshots
//       checks the lots of seeds 1000..1199 (loads, lint, the whole state graph, the figures) in
//       --placements orders of each lot's cars, keeps the hardest order of each lot when it is
//       solvable, proven, hard enough and unlike every level kept before
//       (and, with --catalogue, unlike the catalogue's), writing each as pool/lot_<seed>.json with
//       its shortest solution and figures, and a picture pool/lot_<seed>.png for a person to judge.
//   level_gen --daily 2026-12-25 --out daily
//       the day's level: the first kept lot of the seeds made from the date.
//   level_gen --draw --seed 500000 --count 40 --trapping --out drawn
//       writes the lots those seeds draw, unchecked, as drawn/draw_<seed>.json, to look at with
//       level_check (why a lot is unsolvable, its picture).
//   level_gen --pictures pool
//       the pictures of the kept levels that have none yet (a run without --screenshots).
//   level_gen --pick pool --catalogue assets/levels/level_master.json --first 10 --last 60
//       fills levels first..last of the catalogue from the pool along the difficulty curve.
// The same seed always gives the same lot and the same figures.
#include "engine/core/log.h"
#include "engine/platform/json_asset.h"
#include "game/puzzle/stage_builder.h"
#include "game/puzzle/stage_description.h"
#include "tools/level_check/stage_file_writer.h"
#include "tools/level_check/stage_preview.h"
#include "tools/level_gen/candidate_check.h"
#include "tools/level_gen/catalogue_picker.h"
#include "tools/level_gen/lot_layout.h"
#include "tools/level_gen/stored_figures.h"

#include <fmt/format.h>
#include <CLI/CLI.hpp>

#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <iostream>
#include <set>

namespace fs = std::filesystem;
using namespace Velmora;
using namespace Velmora::Tools;

namespace {

std::set<std::string> SignaturesIn(const std::vector<fs::path>& files) {
  std::set<std::string> signatures;
  for (const fs::path& f : files) signatures.insert(PuzzleSignature(Main::StageDescription::Load(f)));
  return signatures;
}

std::vector<fs::path> CatalogueFiles(const fs::path& master) {
  std::vector<fs::path> files;
  if (master.empty()) return files;
  nlohmann::json document = engine::ReadJsonFile(master);
  for (const auto& name : document.at("levels")) files.push_back(master.parent_path() / name.get<std::string>());
  return files;
}

std::vector<fs::path> PoolFiles(const fs::path& folder) {
  std::vector<fs::path> files;
  if (!fs::exists(folder)) return files;
  for (const auto& entry : fs::directory_iterator(folder))
    if (entry.path().extension() == ".json" && entry.path().stem().string().rfind("lot_", 0) == 0)
      files.push_back(entry.path());
  std::sort(files.begin(), files.end());
  return files;
}

// The picture is taken in a child process: the window and its GL context must not be inherited by
// the checking processes forked later.
void TakePicture(const fs::path& file) {
  fs::path picture = file;
  picture.replace_extension(".png");
  std::cout.flush();
  pid_t pid = fork();
  if (pid == 0) {
    try {
      SaveStagePreview(Main::MakeStageTemplate(Main::StageDescription::Load(file)), {picture});
      _exit(0);
    } catch (const std::exception& error) {
      std::cout << "  picture failed: " << error.what() << std::endl;
      _exit(1);
    }
  }
  int status = 0;
  if (pid > 0) waitpid(pid, &status, 0);
}

int Generate(const std::vector<uint64_t>& seeds, const fs::path& out, const fs::path& catalogue, CheckOptions options,
             int jobs, bool screenshots, bool firstOnly) {
  fs::create_directories(out);
  options.scratch = out / ".checking";
  std::set<std::string> known = SignaturesIn(CatalogueFiles(catalogue));
  for (const auto& s : SignaturesIn(PoolFiles(out))) known.insert(s);
  auto started = std::chrono::steady_clock::now();
  int kept = 0, lots = 0, checked = 0;
  auto report = [&] {
    double minutes = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count() / 60;
    std::cout << fmt::format(
        "{} lots, {} candidates (starts) checked in {:.1f} min ({:.1f} candidates a minute with {} jobs), {} kept\n",
        lots, checked, minutes, minutes > 0 ? checked / minutes : 0.0, jobs, kept);
  };
  CheckCandidates(seeds, options, jobs, known, [&](Candidate& c) {
    ++lots;
    checked += c.starts;
    if (!c.rejected.empty()) {
      std::cout << fmt::format("seed {}: dropped, {} ({} starts, {:.1f} s)\n", c.seed, c.rejected, c.starts, c.seconds);
    } else {
      fs::path file = out / fmt::format("lot_{}.json", c.seed);
      {
        std::ofstream stream(file, std::ios::trunc);
        stream << FormatStage(c.stage);
      }
      WriteLevelRecord(file, c.solution, c.metrics);
      ++kept;
      std::cout << fmt::format(
          "seed {}: KEPT {} cars, {} moves, {} detours, score {:.1f}, {} states (start {}, {} of {} proven, {:.1f} s) "
          "-> {}\n",
          c.seed, c.metrics["cars"].get<int>(), c.metrics["minMoves"].get<int>(), c.metrics["detours"].get<int>(),
          c.metrics["score"].get<double>(), c.metrics["states"].get<int>(), c.placement, c.proven, c.starts, c.seconds,
          file.string());
      if (screenshots) TakePicture(file);
    }
    if (lots % 10 == 0) report();
    return !(firstOnly && kept > 0);
  });
  report();
  fs::remove_all(options.scratch);
  return kept > 0 ? 0 : 1;
}

// The lots the seeds draw, before any search, for a person to look at.
int Draw(const std::vector<uint64_t>& seeds, const fs::path& out, const LayoutLimits& limits) {
  fs::create_directories(out);
  for (uint64_t seed : seeds) {
    std::string why;
    nlohmann::ordered_json stage = DrawCleanLot(seed, limits, out / ".drawing.json", why);
    if (stage.empty()) {
      std::cout << fmt::format("seed {}: {}\n", seed, why);
      continue;
    }
    fs::path file = out / fmt::format("draw_{}.json", seed);
    std::ofstream(file, std::ios::trunc) << FormatStage(stage);
    std::cout << fmt::format("seed {}: {}\n", seed, stage.value("info", ""));
  }
  return 0;
}

int Pick(const fs::path& pool, const fs::path& master, int first, int last, int loopStart) {
  std::vector<PoolLevel> levels;
  std::set<std::string> catalogueSignatures;
  std::vector<fs::path> catalogue = CatalogueFiles(master);
  if (static_cast<int>(catalogue.size()) < first - 1) {
    std::cerr << "the catalogue has fewer than " << first - 1 << " levels to keep\n";
    return 2;
  }
  catalogue.resize(static_cast<size_t>(first - 1));
  catalogueSignatures = SignaturesIn(catalogue);
  std::set<std::string> fingerprints;
  for (const fs::path& f : catalogue)
    fingerprints.insert(FiguresFingerprint(engine::ReadJsonFile(f).value("metrics", nlohmann::json::object())));
  for (const fs::path& f : PoolFiles(pool)) {
    if (catalogueSignatures.count(PuzzleSignature(Main::StageDescription::Load(f)))) continue;
    nlohmann::json m = engine::ReadJsonFile(f).at("metrics");
    if (!fingerprints.insert(FiguresFingerprint(m)).second) continue;  // the same puzzle drawn another way
    levels.push_back({f.string(), m.at("detours").get<int>(), m.at("score").get<double>(), m.at("cars").get<int>()});
  }
  std::vector<double> before;
  for (const fs::path& f : catalogue)
    before.push_back(engine::ReadJsonFile(f).value("metrics", nlohmann::json::object()).value("score", 0.0));
  Picked picked = PickLevels(levels, first, last, before);
  for (const std::string& problem : picked.problems) std::cerr << problem << "\n";
  if (!picked.problems.empty()) return 1;
  nlohmann::ordered_json list = nlohmann::ordered_json::array();
  for (const fs::path& f : catalogue) list.push_back(f.filename().string());
  for (size_t i = 0; i < picked.files.size(); ++i) {
    fs::path from = picked.files[i], to = master.parent_path() / from.filename();
    fs::copy_file(from, to, fs::copy_options::overwrite_existing);
    list.push_back(to.filename().string());
    nlohmann::json m = engine::ReadJsonFile(to).at("metrics");
    std::cout << fmt::format("level {:2}: {} ({} detours, score {:.1f})\n", first + static_cast<int>(i),
                             to.filename().string(), m["detours"].get<int>(), m["score"].get<double>());
  }
  nlohmann::ordered_json document = {{"loopStartLevel", loopStart}, {"levels", list}};
  // The catalogue keeps its hand-written order of fields.
  std::ofstream(master, std::ios::trunc) << document.dump(2) << "\n";
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  CLI::App cli{"Makes levels from seeds and picks the catalogue from them."};
  uint64_t seed = 1;
  int count = 1, jobs = 4, first = 10, last = 60, loopStart = 11;
  std::string out = "generated", catalogue, daily, pick, pictures;
  bool screenshots = false, draw = false;
  CheckOptions options;
  cli.add_option("--seed", seed, "the first seed to check")->capture_default_str();
  cli.add_option("--count", count, "how many seeds to check, from --seed on")->capture_default_str();
  cli.add_option("--daily", daily, "the day's level, from a date like 2026-12-25");
  cli.add_option("--out", out, "the folder the kept levels go to")->capture_default_str();
  cli.add_option("--catalogue", catalogue, "level_master.json: its levels count as already kept");
  cli.add_option("--jobs,-j", jobs, "candidates checked at once")->capture_default_str();
  cli.add_option("--max-states", options.maxStates, "drop a lot whose state graph is larger")->capture_default_str();
  cli.add_option("--min-detours", options.minDetours, "drop a lot that needs fewer detours")->capture_default_str();
  cli.add_option("--placements", options.placements, "orders of a lot's cars tried; the hardest is kept")
      ->capture_default_str();
  cli.add_option("--max-cars", options.limits.maxCars, "the most cars a lot may have")->capture_default_str();
  cli.add_option("--min-cars", options.limits.minCars, "the fewest cars a lot may have")->capture_default_str();
  cli.add_flag("--trapping", options.limits.trapping,
               "draw lots that trap more: deep columns, the loop road and parked cars in the front bays");
  cli.add_flag("--draw", draw, "only write the lots the seeds draw, unchecked, as draw_<seed>.json");
  cli.add_flag("--screenshots", screenshots, "a picture of every kept level (needs DISPLAY)");
  cli.add_option("--pictures", pictures, "take the missing pictures of the levels kept in this folder (needs DISPLAY)");
  cli.add_option("--pick", pick, "fill the catalogue's levels --first..--last from this pool folder");
  cli.add_option("--first", first, "the first level --pick fills")->capture_default_str();
  cli.add_option("--last", last, "the last level --pick fills")->capture_default_str();
  cli.add_option("--loop-start", loopStart, "the level the catalogue loops back to")->capture_default_str();
  CLI11_PARSE(cli, argc, argv);

  engine::Logger::SetConsoleEnabled(false);
  try {
    if (!pictures.empty()) {
      for (const fs::path& file : PoolFiles(pictures))
        if (!fs::exists(fs::path(file).replace_extension(".png"))) TakePicture(file);
      return 0;
    }
    if (!pick.empty()) {
      if (catalogue.empty()) {
        std::cerr << "--pick needs --catalogue\n";
        return 2;
      }
      return Pick(pick, catalogue, first, last, loopStart);
    }
    std::vector<uint64_t> seeds;
    if (!daily.empty()) {
      int y = 0, m = 0, d = 0;
      if (std::sscanf(daily.c_str(), "%d-%d-%d", &y, &m, &d) != 3 || m < 1 || m > 12 || d < 1 || d > 31) {
        std::cerr << "--daily: \"" << daily << "\" is not a date like 2026-12-25\n";
        return 2;
      }
      for (uint64_t i = 0; i < 100; ++i) seeds.push_back(SeedOfDate(y, m, d) * 100 + i);
      // Seeds are answered in their order, so the day's level is the first kept seed whatever the
      // machine's speed and the number of jobs.
      return Generate(seeds, out, catalogue, options, jobs, screenshots, true);
    }
    for (int i = 0; i < count; ++i) seeds.push_back(seed + static_cast<uint64_t>(i));
    if (draw) return Draw(seeds, out, options.limits);
    return Generate(seeds, out, catalogue, options, jobs, screenshots, false);
  } catch (const std::exception& error) {
    std::cerr << "error: " << error.what() << "\n";
    return 2;
  }
}
