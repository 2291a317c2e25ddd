// Level figures from the state graph.
#include "tools/level_check/level_metrics.h"

#include <algorithm>
#include <cmath>
#include <deque>

namespace Velmora::Tools {
namespace {

// Moves a player gets to finish the level without a retry, in the win-rate figures: three times
// the shortest solution, so a slow but sound line of play still counts.
constexpr int kPlayerMovesPerBestMove = 3;

// The chance of completing the level from the start within `moves` moves, when a player picks
// each move by `weights` (a weight per edge; weights of a state's edges need not sum to 1).
template <class Weights>
double WinRate(const StateGraph& g, int moves, Weights weights) {
  size_t n = g.nodes.size();
  std::vector<double> win(n), next(n);
  for (size_t i = 0; i < n; ++i) win[i] = g.nodes[i].goal ? 1 : 0;
  // A state's weights are the same at every step: worked out once, all edges in one list.
  std::vector<double> weight;
  std::vector<size_t> firstEdge(n + 1, 0);
  for (size_t i = 0; i < n; ++i) {
    const StateNode& node = g.nodes[i];
    if (!node.goal && !node.next.empty()) {
      std::vector<double> w = weights(node);
      weight.insert(weight.end(), w.begin(), w.end());
    }
    firstEdge[i + 1] = weight.size();
  }
  for (int step = 0; step < moves; ++step) {
    for (size_t i = 0; i < n; ++i) {
      const StateNode& node = g.nodes[i];
      if (node.goal || node.next.empty()) {
        next[i] = win[i];
        continue;
      }
      const double* w = weight.data() + firstEdge[i];
      double sum = 0, total = 0;
      for (size_t e = 0; e < node.next.size(); ++e) {
        sum += w[e] * win[static_cast<size_t>(node.next[e].to)];
        total += w[e];
      }
      next[i] = total > 0 ? sum / total : 0;
    }
    std::swap(win, next);
  }
  return win[0];
}

double Round(double value, double step) { return std::round(value / step) * step; }

}  // namespace

double DifficultyScore(int detours, double naiveWinRate, double randomWinRate, double noWayBackShare) {
  return Round(2.0 * std::max(0, detours) + 5.0 * (1 - naiveWinRate) + 3.0 * (1 - randomWinRate) + 4.0 * noWayBackShare,
               0.1);
}

LevelMetrics ComputeMetrics(const StateGraph& g) {
  LevelMetrics m;
  m.cars = static_cast<int>(g.cars.size());
  m.states = static_cast<int>(g.nodes.size());
  m.proven = g.exhausted;
  if (g.nodes.empty()) return m;
  size_t n = g.nodes.size();

  // Moves to the nearest goal, by sweeping the reversed edges out from the goals.
  std::vector<std::vector<int>> previous(n);
  for (size_t i = 0; i < n; ++i)
    for (const StateEdge& e : g.nodes[i].next) previous[static_cast<size_t>(e.to)].push_back(static_cast<int>(i));
  std::vector<int> toGoal(n, -1);
  std::deque<int> sweep;
  for (size_t i = 0; i < n; ++i)
    if (g.nodes[i].goal) {
      toGoal[i] = 0;
      sweep.push_back(static_cast<int>(i));
      ++m.goalStates;
    }
  std::vector<int> order;  // nodes by growing distance to a goal
  while (!sweep.empty()) {
    int at = sweep.front();
    sweep.pop_front();
    order.push_back(at);
    for (int from : previous[static_cast<size_t>(at)])
      if (toGoal[static_cast<size_t>(from)] < 0) {
        toGoal[static_cast<size_t>(from)] = toGoal[static_cast<size_t>(at)] + 1;
        sweep.push_back(from);
      }
  }
  // No way back only where everything after the state was explored.
  std::vector<bool> doubtful(n, false);
  for (size_t i = 0; i < n; ++i)
    if (!g.nodes[i].expanded && !g.nodes[i].goal) {
      doubtful[i] = true;
      sweep.push_back(static_cast<int>(i));
    }
  while (!sweep.empty()) {
    int at = sweep.front();
    sweep.pop_front();
    for (int from : previous[static_cast<size_t>(at)])
      if (!doubtful[static_cast<size_t>(from)]) {
        doubtful[static_cast<size_t>(from)] = true;
        sweep.push_back(from);
      }
  }
  auto hopeless = [&](int i) { return toGoal[static_cast<size_t>(i)] < 0 && !doubtful[static_cast<size_t>(i)]; };
  int hopelessStates = 0;
  for (size_t i = 0; i < n; ++i) hopelessStates += hopeless(static_cast<int>(i));
  m.noWayBackShare = Round(static_cast<double>(hopelessStates) / static_cast<double>(n), 0.001);

  const StateNode& root = g.nodes[0];
  m.firstMoves = static_cast<int>(root.next.size());
  for (const StateEdge& e : root.next) m.deadEndFirstMoves += hopeless(e.to);

  // What an unsolvable level never manages.
  std::vector<bool> homeCars(g.cars.size(), false), reachedSpaces(g.spaces.size(), false);
  // Every pose a car takes in the graph is some node's.
  for (size_t c = 0; c < g.poses.size(); ++c)
    for (const CarPose& pose : g.poses[c])
      if (pose.phase == CarPose::Phase::Space) {
        const auto space = static_cast<size_t>(pose.space);
        reachedSpaces[space] = true;
        if (g.spaces[space] == g.cars[c]) homeCars[c] = true;
      }
  for (size_t c = 0; c < g.cars.size(); ++c)
    if (!homeCars[c]) m.carsNeverHome.push_back(g.cars[c]);
  for (size_t s = 0; s < g.spaces.size(); ++s)
    if (!reachedSpaces[s]) m.spacesNeverReached.push_back(g.spaces[s]);

  m.solvable = toGoal[0] >= 0;
  if (!m.solvable) {
    m.score = DifficultyScore(0, 0, 0, m.noWayBackShare);
    return m;
  }
  m.minMoves = toGoal[0];
  int away = 0;
  for (size_t c = 0; c < g.cars.size(); ++c) {
    const CarPose& pose = g.PoseOf(0, c);
    if (pose.phase != CarPose::Phase::Space || g.spaces[static_cast<size_t>(pose.space)] != g.cars[c]) ++away;
  }
  m.detours = m.minMoves - away;

  // Shortest solutions: the moves that bring the goal one nearer, counted back from the goals.
  auto best = [&](int from, const StateEdge& e) {
    return toGoal[static_cast<size_t>(e.to)] >= 0 &&
           toGoal[static_cast<size_t>(e.to)] == toGoal[static_cast<size_t>(from)] - 1;
  };
  std::vector<double> ways(n, 0);
  for (int at : order) {
    if (g.nodes[static_cast<size_t>(at)].goal) {
      ways[static_cast<size_t>(at)] = 1;
      continue;
    }
    for (const StateEdge& e : g.nodes[static_cast<size_t>(at)].next)
      if (best(at, e)) ways[static_cast<size_t>(at)] += ways[static_cast<size_t>(e.to)];
  }
  m.optimalSolutions = ways[0];

  // One shortest line (the first best move at each step), its fatal moves and its branches.
  for (int at = 0, step = 1; !g.nodes[static_cast<size_t>(at)].goal; ++step) {
    const StateNode& node = g.nodes[static_cast<size_t>(at)];
    int bestMoves = 0, next = -1;
    for (const StateEdge& e : node.next) {
      m.fatalMovesOnLine += hopeless(e.to);
      if (best(at, e)) {
        ++bestMoves;
        if (next < 0) {
          next = e.to;
          m.solution.push_back(e.move);
        }
      }
    }
    if (bestMoves > 1) m.branchSteps.push_back(step);
    at = next;
  }

  int budget = kPlayerMovesPerBestMove * m.minMoves;
  m.randomWinRate =
      Round(WinRate(g, budget, [](const StateNode& node) { return std::vector<double>(node.next.size(), 1); }), 0.001);
  m.naiveWinRate = Round(WinRate(g, budget,
                                 [](const StateNode& node) {
                                   // Home whenever a car can go home, otherwise anything.
                                   std::vector<double> w(node.next.size(), 0);
                                   bool any = false;
                                   for (size_t e = 0; e < node.next.size(); ++e)
                                     if (node.next[e].move.car == node.next[e].move.space) any = true, w[e] = 1;
                                   if (!any) std::fill(w.begin(), w.end(), 1);
                                   return w;
                                 }),
                         0.001);
  m.score = DifficultyScore(m.detours, m.naiveWinRate, m.randomWinRate, m.noWayBackShare);
  return m;
}

nlohmann::json MovesToJson(const std::vector<Move>& moves) {
  nlohmann::json list = nlohmann::json::array();
  for (const Move& move : moves) list.push_back({Main::ToString(move.car), Main::ToString(move.space)});
  return list;
}

nlohmann::json ToJson(const LevelMetrics& m) {
  nlohmann::json numbers = nlohmann::json::array(), spaces = nlohmann::json::array();
  for (auto car : m.carsNeverHome) numbers.push_back(Main::ToString(car));
  for (auto space : m.spacesNeverReached) spaces.push_back(Main::ToString(space));
  return {{"solvable", m.solvable},
          {"proven", m.proven},
          {"cars", m.cars},
          {"states", m.states},
          {"goalStates", m.goalStates},
          {"minMoves", m.minMoves},
          {"detours", m.detours},
          {"optimalSolutions", m.optimalSolutions},
          {"firstMoves", m.firstMoves},
          {"deadEndFirstMoves", m.deadEndFirstMoves},
          {"noWayBackShare", m.noWayBackShare},
          {"fatalMovesOnLine", m.fatalMovesOnLine},
          {"branchSteps", m.branchSteps},
          {"naiveWinRate", m.naiveWinRate},
          {"randomWinRate", m.randomWinRate},
          {"score", m.score},
          {"carsNeverHome", numbers},
          {"spacesNeverReached", spaces}};
}

}  // namespace Velmora::Tools
