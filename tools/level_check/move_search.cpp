// The breadth-first search and the dead-end analysis over the explored state graph.
#include "tools/level_check/move_search.h"

#include "game/puzzle/car_core.h"
#include "game/puzzle/parking_space.h"

#include <deque>
#include <map>
#include <queue>
#include <set>

namespace Velmora::Tools {
namespace {

struct Node {
  StateKey key;
  std::vector<Move> path;    // the moves that lead here from the start
  std::vector<int> next;     // nodes one move away
  std::vector<Move> nextMoves;
  bool expanded = false;     // replayed and its moves listed
  bool goal = false;
};

// Replays a node's moves on a fresh stage; false (with the reason) when the replay does not
// reach the state the search expected.
bool Replay(StageSession& session, const Node& node, std::string& why) {
  if (!session.Reset()) {
    why = "the lot did not come to rest after it was built";
    return false;
  }
  for (const Move& move : node.path) {
    MoveOutcome outcome = session.Play(move);
    if (outcome != MoveOutcome::Parked) {
      why = ToString(move) + " " + ToString(outcome) + " on replay";
      return false;
    }
  }
  if (session.Key() != node.key) {
    why = "the replay of " + ToString(node.path) + " ended in another state";
    return false;
  }
  return true;
}

}  // namespace

SearchReport SearchMoves(StageSession& session, const SearchLimits& limits) {
  SearchReport report;
  if (!session.Reset()) {
    report.problems.push_back("the lot did not come to rest after it was built");
    return report;
  }
  report.builds = true;
  report.completeAtStart = session.IsCompleted();

  std::vector<Node> nodes;
  std::map<StateKey, int> index;
  nodes.push_back({session.Key(), {}, {}, {}, false, false});
  index[nodes[0].key] = 0;
  std::deque<int> queue{0};
  int goalNode = -1;
  bool capped = false;

  while (!queue.empty()) {
    if (report.states >= limits.maxStates) {
      capped = true;
      break;
    }
    int current = queue.front();
    queue.pop_front();
    std::string why;
    if (!Replay(session, nodes[static_cast<size_t>(current)], why)) {
      ++report.replayMismatches;
      report.problems.push_back(why);
      continue;
    }
    ++report.states;
    Node& node = nodes[static_cast<size_t>(current)];
    node.expanded = true;
    node.goal = session.IsCompleted();
    if (node.goal) {
      ++report.goalStates;
      if (goalNode < 0) goalNode = current;
      continue;  // nothing to do once the level is complete: the game takes no more taps
    }
    if (static_cast<int>(node.path.size()) >= limits.maxDepth) {
      capped = true;
      node.expanded = false;
      continue;
    }
    for (int car = 0; car < static_cast<int>(session.Cars().size()); ++car) {
      for (int space : session.ReachableSpaces(car)) {
        Move move{session.Cars()[static_cast<size_t>(car)]->GetParkingNo(),
                  session.Spaces()[static_cast<size_t>(space)]->GetParkingNo()};
        StateKey key = nodes[static_cast<size_t>(current)].key;
        key[static_cast<size_t>(car)] = space;
        auto [it, added] = index.try_emplace(key, static_cast<int>(nodes.size()));
        if (added) {
          std::vector<Move> path = nodes[static_cast<size_t>(current)].path;
          path.push_back(move);
          nodes.push_back({key, std::move(path), {}, {}, false, false});
          queue.push_back(it->second);
        }
        nodes[static_cast<size_t>(current)].next.push_back(it->second);
        nodes[static_cast<size_t>(current)].nextMoves.push_back(move);
      }
    }
  }
  report.exhausted = !capped && report.replayMismatches == 0;
  if (goalNode >= 0) {
    report.solvable = true;
    report.shortest = true;
    report.solution = nodes[static_cast<size_t>(goalNode)].path;
  }

  // Moves to the nearest goal for every node, by sweeping the reversed edges out from the goals.
  std::vector<std::vector<int>> previous(nodes.size());
  for (size_t i = 0; i < nodes.size(); ++i)
    for (int j : nodes[i].next) previous[static_cast<size_t>(j)].push_back(static_cast<int>(i));
  std::vector<int> toGoal(nodes.size(), -1);
  std::deque<int> sweep;
  for (size_t i = 0; i < nodes.size(); ++i)
    if (nodes[i].goal) {
      toGoal[i] = 0;
      sweep.push_back(static_cast<int>(i));
    }
  while (!sweep.empty()) {
    int at = sweep.front();
    sweep.pop_front();
    for (int from : previous[static_cast<size_t>(at)])
      if (toGoal[static_cast<size_t>(from)] < 0) {
        toGoal[static_cast<size_t>(from)] = toGoal[static_cast<size_t>(at)] + 1;
        sweep.push_back(from);
      }
  }
  // A state that cannot lead to a goal is hopeless only if everything after it was explored:
  // sweep back from the states the search never expanded to mark those still in doubt.
  std::vector<bool> doubtful(nodes.size(), false);
  for (size_t i = 0; i < nodes.size(); ++i)
    if (!nodes[i].expanded) {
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
  auto hopeless = [&](size_t i) { return toGoal[i] < 0 && !doubtful[i]; };
  for (size_t i = 0; i < nodes.size(); ++i)
    if (hopeless(i)) ++report.hopelessStates;
  const Node& root = nodes[0];
  for (size_t i = 0; i < root.next.size(); ++i) {
    FirstMove first;
    first.move = root.nextMoves[i];
    int child = root.next[i];
    if (toGoal[static_cast<size_t>(child)] >= 0) {
      first.verdict = FirstMove::Verdict::Solvable;
      first.movesToGoal = toGoal[static_cast<size_t>(child)];
    } else if (hopeless(static_cast<size_t>(child))) {
      first.verdict = FirstMove::Verdict::DeadEnd;
    }
    report.firstMoves.push_back(first);
  }
  return report;
}

void SearchGuided(StageSession& session, const SearchLimits& limits, SearchReport& report) {
  if (!session.Reset()) return;
  // Cars away from home: each needs at least one more move.
  auto away = [&](const StateKey& key) {
    int count = 0;
    for (size_t i = 0; i < key.size(); ++i) {
      int space = key[i];
      if (space < 0 || session.Spaces()[static_cast<size_t>(space)]->GetParkingNo() != session.Cars()[i]->GetParkingNo())
        ++count;
    }
    return count;
  };
  struct Entry {
    int priority;
    int order;  // first come, first served among equals
    Node node;
    bool operator<(const Entry& other) const {
      return priority != other.priority ? priority > other.priority : order > other.order;
    }
  };
  std::priority_queue<Entry> open;
  std::set<StateKey> seen;
  int order = 0;
  StateKey start = session.Key();
  open.push({away(start), order++, {start, {}, {}, {}, false, false}});
  seen.insert(start);
  int expanded = 0;
  while (!open.empty() && expanded < limits.maxStates) {
    Node node = open.top().node;
    open.pop();
    std::string why;
    if (!Replay(session, node, why)) continue;
    ++expanded;
    if (session.IsCompleted()) {
      report.solvable = true;
      report.shortest = false;
      report.solution = node.path;
      return;
    }
    if (static_cast<int>(node.path.size()) >= limits.maxDepth) continue;
    for (int car = 0; car < static_cast<int>(session.Cars().size()); ++car)
      for (int space : session.ReachableSpaces(car)) {
        StateKey key = node.key;
        key[static_cast<size_t>(car)] = space;
        if (!seen.insert(key).second) continue;
        std::vector<Move> path = node.path;
        path.push_back({session.Cars()[static_cast<size_t>(car)]->GetParkingNo(),
                        session.Spaces()[static_cast<size_t>(space)]->GetParkingNo()});
        // Weighted towards getting cars home; the length of the line of play breaks ties.
        int priority = 3 * away(key) + static_cast<int>(path.size());
        open.push({priority, order++, {key, std::move(path), {}, {}, false, false}});
      }
  }
}

}  // namespace Velmora::Tools
