// Forked candidate checks: each child searches one start of a seed's lot and writes its answer as
// a small JSON file next to the start's stage file; the parent reads it once the child has exited,
// and answers for a seed when all its starts are in.
#include "tools/level_gen/candidate_check.h"

#include "engine/platform/json_asset.h"
#include "game/puzzle/stage_builder.h"
#include "game/puzzle/stage_description.h"
#include "tools/level_check/stage_file_writer.h"
#include "tools/level_check/stage_lint.h"
#include "tools/level_check/state_graph.h"
#include "tools/level_gen/car_placements.h"
#include "tools/level_gen/lot_layout.h"

#include <fmt/format.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <deque>
#include <fstream>
#include <iostream>
#include <map>
#include <tuple>

namespace Velmora::Tools {
namespace fs = std::filesystem;

namespace {

// Named by the seed, its place in the run (the same seed may come twice) and the start.
fs::path StageFile(const CheckOptions& options, const Candidate& c, size_t start) {
  return options.scratch / fmt::format("candidate_{}_{}_{}.json", c.seed, c.order, start);
}
fs::path AnswerFile(const CheckOptions& options, const Candidate& c, size_t start) {
  return options.scratch / fmt::format("candidate_{}_{}_{}.answer.json", c.seed, c.order, start);
}

void WriteStage(const fs::path& file, const nlohmann::ordered_json& stage) {
  std::ofstream out(file, std::ios::trunc);
  out << FormatStage(stage);
}

// Loads and lints a stage file: its signature, or empty with the reason in `why`.
std::string SignatureIfClean(const fs::path& file, std::string& why) {
  try {
    Main::StageDescription d = Main::StageDescription::Load(file);
    std::vector<LintFinding> findings = LintStage(d);
    if (!findings.empty()) {
      why = "lint: " + ToString(file.filename().string(), findings.front());
      return {};
    }
    return PuzzleSignature(d);
  } catch (const engine::AssetError& error) {
    why = std::string("does not load: ") + error.what();
    return {};
  }
}

// The signature of a stage written to `file` and read back as the game reads it.
std::string SignatureOf(const fs::path& file, const nlohmann::ordered_json& stage) {
  WriteStage(file, stage);
  std::string why, signature = SignatureIfClean(file, why);
  fs::remove(file);
  return signature;
}

// A seed's lot and the starts of it still to search.
struct SeedWork {
  Candidate candidate;
  std::vector<nlohmann::ordered_json> starts;
  std::vector<nlohmann::json> answers;
  size_t pending = 0;
};

// Everything short of the searches, in the parent: cheap, and it decides which children are needed.
void Prepare(SeedWork& work, const CheckOptions& options, std::set<std::string>& known) {
  Candidate& c = work.candidate;
  c.stage = DrawCleanLot(c.seed, options.limits, StageFile(options, c, 0), c.rejected);
  if (c.stage.empty()) return;
  c.signature = SignatureOf(StageFile(options, c, 0), c.stage);
  std::set<std::string> seen;
  bool alike = false;
  for (const nlohmann::ordered_json& start : CarPlacements(c.stage, c.seed, options.placements)) {
    if (static_cast<int>(work.starts.size()) >= std::max(1, options.placements)) break;
    fs::path file = StageFile(options, c, work.starts.size());
    WriteStage(file, start);
    std::string why, signature = SignatureIfClean(file, why);
    bool fresh = !signature.empty() && seen.insert(signature).second;
    // A lot with a start already known is a lot checked before (or one of the catalogue's).
    alike = fresh && known.count(signature);
    if (!fresh || alike) fs::remove(file);
    if (alike) break;
    if (fresh) work.starts.push_back(start);
  }
  if (alike) {
    for (size_t s = 0; s < work.starts.size(); ++s) fs::remove(StageFile(options, c, s));
    work.starts.clear();
  }
  for (const std::string& s : seen) known.insert(s);
  if (work.starts.empty()) c.rejected = alike ? "alike a level already kept" : "no start of the lot lints clean";
  work.answers.resize(work.starts.size());
  work.pending = work.starts.size();
}

// In the child: the whole state graph and its figures.
nlohmann::json Search(const fs::path& file, const CheckOptions& options) {
  Main::StageDescription d = Main::StageDescription::Load(file);
  ExploreOptions explore;
  explore.maxStates = options.maxStates;
  explore.headingStep = options.headingStep;
  explore.workers = 1;
  StateGraph graph = ExploreStates(Main::MakeStageTemplate(d), explore);
  LevelMetrics m = ComputeMetrics(graph);
  nlohmann::json answer = {{"seconds", graph.seconds}, {"states", graph.nodes.size()}};
  if (!graph.builds || !graph.problems.empty())
    answer["rejected"] = graph.problems.empty() ? "does not build" : graph.problems.front();
  else if (!m.proven) {
    answer["rejected"] = "not proven within " + std::to_string(options.maxStates) + " states";
    answer["tooLarge"] = static_cast<int>(graph.nodes.size()) >= options.maxStates;
  } else if (!m.solvable)
    answer["rejected"] = "unsolvable";
  nlohmann::json figures = ToJson(m);
  figures["headingStep"] = options.headingStep;
  answer["metrics"] = figures;
  answer["solution"] = MovesToJson(m.solution);
  return answer;
}

nlohmann::json ReadAnswer(const fs::path& file) {
  if (!fs::exists(file)) return {{"rejected", "the check failed"}, {"seconds", 0.0}};
  nlohmann::json answer = engine::ReadJsonFile(file);
  fs::remove(file);
  return answer;
}

// The seed's answer from those of its starts: the proven start with the most detours, then the
// highest score, then the first.
void Choose(SeedWork& work, const CheckOptions& options) {
  Candidate& c = work.candidate;
  if (work.starts.empty()) return;
  int best = -1;
  auto rank = [&](size_t i) {
    const nlohmann::json& m = work.answers[i]["metrics"];
    return std::make_tuple(m["detours"].get<int>(), m["score"].get<double>());
  };
  for (size_t i = 0; i < work.answers.size(); ++i) {
    const nlohmann::json& a = work.answers[i];
    c.seconds += a.value("seconds", 0.0);
    ++c.starts;
    if (a.contains("rejected")) continue;
    ++c.proven;
    if (best < 0 || rank(i) > rank(static_cast<size_t>(best))) best = static_cast<int>(i);
  }
  if (best < 0) {
    c.rejected = work.answers[0]["rejected"].get<std::string>();
    if (c.starts > 1) c.rejected += fmt::format(" (none of {} starts proven and solvable)", c.starts);
    if (work.answers[0].value("tooLarge", false)) c.rejected += " (the drawn start; other orders not tried)";
    return;
  }
  const nlohmann::json& a = work.answers[static_cast<size_t>(best)];
  c.placement = best;
  c.stage = work.starts[static_cast<size_t>(best)];
  c.metrics = a["metrics"];
  for (const auto& move : a["solution"])
    c.solution.push_back(
        {*Main::ParseParkingNo(move[0].get<std::string>()), *Main::ParseParkingNo(move[1].get<std::string>())});
  c.signature = SignatureOf(options.scratch / "signature.json", c.stage);
  int detours = c.metrics["detours"].get<int>();
  if (detours < options.minDetours) c.rejected = "too easy: " + std::to_string(detours) + " detours";
}

}  // namespace

nlohmann::ordered_json DrawCleanLot(uint64_t seed, const LayoutLimits& limits, const fs::path& scratchFile,
                                    std::string& why) {
  // Draws until a lot loads and lints clean; all from the seed's own numbers.
  SeededRandom random(seed);
  why.clear();
  for (int attempt = 0; attempt < 60; ++attempt) {
    nlohmann::ordered_json stage = MakeLayout(random, seed, limits);
    if (stage.empty()) continue;
    WriteStage(scratchFile, stage);
    bool clean = !SignatureIfClean(scratchFile, why).empty();
    fs::remove(scratchFile);
    if (clean) {
      why.clear();
      return stage;
    }
  }
  if (why.empty()) why = "the pieces made no lot";
  return {};
}

void CheckCandidates(const std::vector<uint64_t>& seeds, const CheckOptions& options, int jobs,
                     std::set<std::string>& known, const std::function<bool(Candidate&)>& done) {
  fs::create_directories(options.scratch);
  std::map<size_t, SeedWork> work;                // seeds prepared and not yet answered, by place
  std::deque<std::pair<size_t, size_t>> waiting;  // (seed's place, start) not yet started
  std::map<pid_t, std::pair<size_t, size_t>> running;
  size_t prepared = 0, answered = 0;
  bool stop = false;
  // Answers the seeds in their order, as far as they are complete.
  auto answer = [&] {
    while (!stop && answered < prepared && work.at(answered).pending == 0) {
      SeedWork& w = work.at(answered);
      Choose(w, options);
      stop |= !done(w.candidate);
      work.erase(answered++);
    }
  };
  auto reap = [&] {
    int status = 0;
    pid_t pid = wait(&status);
    auto it = running.find(pid);
    if (it == running.end()) return;
    auto [place, start] = it->second;
    running.erase(it);
    SeedWork& w = work.at(place);
    w.answers[start] = ReadAnswer(AnswerFile(options, w.candidate, start));
    fs::remove(StageFile(options, w.candidate, start));
    --w.pending;
    if (start != 0) return;
    // The other orders of a lot whose drawn start is too large to prove are hardly smaller: the
    // lot is dropped on that start's answer. Otherwise they are searched next, ahead of later seeds.
    if (w.answers[0].value("tooLarge", false)) {
      for (size_t s = 1; s < w.starts.size(); ++s) fs::remove(StageFile(options, w.candidate, s));
      w.starts.resize(1), w.answers.resize(1), w.pending = 0;
      return;
    }
    for (size_t s = w.starts.size(); s-- > 1;) waiting.emplace_front(place, s);
  };
  while (!stop) {
    if (waiting.empty() && prepared < seeds.size()) {
      SeedWork& w = work[prepared];
      w.candidate.seed = seeds[prepared];
      w.candidate.order = prepared;
      Prepare(w, options, known);
      if (!w.starts.empty()) waiting.emplace_back(prepared, 0);
      ++prepared;
      answer();
      continue;
    }
    if (!waiting.empty() && static_cast<int>(running.size()) < std::max(1, jobs)) {
      auto [place, start] = waiting.front();
      waiting.pop_front();
      fs::path stageFile = StageFile(options, work.at(place).candidate, start);
      fs::path answerFile = AnswerFile(options, work.at(place).candidate, start);
      std::cout.flush();
      pid_t pid = fork();
      if (pid < 0) throw std::runtime_error("cannot start a checking process");
      if (pid == 0) {
        int code = 0;
        try {
          WriteJsonFile(answerFile, Search(stageFile, options));
        } catch (...) {
          code = 1;
        }
        _exit(code);
      }
      running.emplace(pid, std::make_pair(place, start));
      continue;
    }
    if (running.empty()) break;
    reap();
    answer();
  }
  // Told to stop: the searches still running are of no use.
  for (const auto& [pid, job] : running) kill(pid, SIGKILL);
  for (const auto& [pid, job] : running) waitpid(pid, nullptr, 0);
  for (const auto& [place, w] : work)
    for (size_t s = 0; s < w.starts.size(); ++s) {
      fs::remove(StageFile(options, w.candidate, s));
      fs::remove(AnswerFile(options, w.candidate, s));
    }
}

}  // namespace Velmora::Tools
