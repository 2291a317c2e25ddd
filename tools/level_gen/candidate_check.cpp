// Forked candidate checks: each child writes its answer as a small JSON file next to the
// candidate's stage file, and the parent reads it once the child has exited.
#include "tools/level_gen/candidate_check.h"

#include "engine/platform/json_asset.h"
#include "game/puzzle/stage_builder.h"
#include "game/puzzle/stage_description.h"
#include "tools/level_check/stage_file_writer.h"
#include "tools/level_check/stage_lint.h"
#include "tools/level_check/state_graph.h"
#include "tools/level_gen/lot_layout.h"

#include <fmt/format.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <iostream>
#include <map>

namespace Velmora::Tools {
namespace fs = std::filesystem;

namespace {

// Named by the seed and its place in the run: the same seed may come twice.
fs::path StageFile(const CheckOptions& options, const Candidate& c) {
  return options.scratch / fmt::format("candidate_{}_{}.json", c.seed, c.order);
}
fs::path AnswerFile(const CheckOptions& options, const Candidate& c) {
  return options.scratch / fmt::format("candidate_{}_{}.answer.json", c.seed, c.order);
}

// Everything short of the search, in the parent: cheap, and it decides whether a child is needed.
void Prepare(Candidate& c, const CheckOptions& options) {
  // Draws until a lot loads and lints clean; all from the seed's own numbers.
  SeededRandom random(c.seed);
  fs::path file = StageFile(options, c);
  for (int attempt = 0; attempt < 60; ++attempt) {
    c.stage = MakeLayout(random, c.seed, options.limits);
    if (c.stage.empty()) continue;
    {
      std::ofstream out(file, std::ios::trunc);
      out << FormatStage(c.stage);
    }
    try {
      Main::StageDescription d = Main::StageDescription::Load(file);
      std::vector<LintFinding> findings = LintStage(d);
      if (!findings.empty()) {
        c.rejected = "lint: " + ToString(file.filename().string(), findings.front());
        continue;
      }
      c.signature = PuzzleSignature(d);
      c.rejected.clear();
      return;
    } catch (const engine::AssetError& error) {
      c.rejected = std::string("does not load: ") + error.what();
    }
  }
  if (c.rejected.empty()) c.rejected = "the pieces made no lot";
}

// In the child: the whole state graph and its figures.
nlohmann::json Search(const Candidate& c, const CheckOptions& options) {
  Main::StageDescription d = Main::StageDescription::Load(StageFile(options, c));
  ExploreOptions explore;
  explore.maxStates = options.maxStates;
  explore.headingStep = options.headingStep;
  explore.workers = 1;
  StateGraph graph = ExploreStates(Main::MakeStageTemplate(d), explore);
  LevelMetrics m = ComputeMetrics(graph);
  nlohmann::json answer = {{"seconds", graph.seconds}, {"states", graph.nodes.size()}};
  if (!graph.builds || !graph.problems.empty())
    answer["rejected"] = graph.problems.empty() ? "does not build" : graph.problems.front();
  else if (!m.proven)
    answer["rejected"] = "not proven within " + std::to_string(options.maxStates) + " states";
  else if (!m.solvable)
    answer["rejected"] = "unsolvable";
  else if (m.detours < options.minDetours)
    answer["rejected"] = "too easy: " + std::to_string(m.detours) + " detours";
  nlohmann::json figures = ToJson(m);
  figures["headingStep"] = options.headingStep;
  answer["metrics"] = figures;
  answer["solution"] = MovesToJson(m.solution);
  return answer;
}

void ReadAnswer(Candidate& c, const CheckOptions& options) {
  fs::path file = AnswerFile(options, c);
  if (!fs::exists(file)) {
    c.rejected = "the check failed";
    return;
  }
  nlohmann::json answer = engine::ReadJsonFile(file);
  fs::remove(file);
  c.seconds = answer.value("seconds", 0.0);
  c.metrics = answer["metrics"];
  if (answer.contains("rejected")) c.rejected = answer["rejected"].get<std::string>();
  for (const auto& move : answer["solution"])
    c.solution.push_back(
        {*Main::ParseParkingNo(move[0].get<std::string>()), *Main::ParseParkingNo(move[1].get<std::string>())});
}

}  // namespace

void CheckCandidates(const std::vector<uint64_t>& seeds, const CheckOptions& options, int jobs,
                     std::set<std::string>& known, const std::function<bool(Candidate&)>& done) {
  fs::create_directories(options.scratch);
  std::map<pid_t, Candidate> running;
  bool stop = false;
  auto reap = [&] {
    int status = 0;
    pid_t pid = wait(&status);
    auto it = running.find(pid);
    if (it == running.end()) return;
    Candidate c = std::move(it->second);
    running.erase(it);
    ReadAnswer(c, options);
    fs::remove(StageFile(options, c));
    stop |= !done(c);
  };
  for (size_t i = 0; i < seeds.size() && !stop; ++i) {
    Candidate c;
    c.seed = seeds[i];
    c.order = i;
    Prepare(c, options);
    if (c.rejected.empty() && !known.insert(c.signature).second) c.rejected = "alike a level already kept";
    if (!c.rejected.empty()) {
      fs::remove(StageFile(options, c));
      stop |= !done(c);
      continue;
    }
    while (static_cast<int>(running.size()) >= std::max(1, jobs)) reap();
    if (stop) break;
    std::cout.flush();
    pid_t pid = fork();
    if (pid < 0) throw std::runtime_error("cannot start a checking process");
    if (pid == 0) {
      int code = 0;
      try {
        WriteJsonFile(AnswerFile(options, c), Search(c, options));
      } catch (...) {
        code = 1;
      }
      _exit(code);
    }
    running.emplace(pid, std::move(c));
  }
  while (!running.empty()) reap();
}

}  // namespace Velmora::Tools
