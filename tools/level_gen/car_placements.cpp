// Orders of a lot's cars over its starting places, and the guess that ranks them.
#include "tools/level_gen/car_placements.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <numeric>
#include <string>
#include <tuple>

namespace Velmora::Tools {

namespace {

using Json = nlohmann::ordered_json;

// Where the cars stand at the start: which car is parked in which space, and the queues.
struct Start {
  std::map<std::string, std::string> parkedIn;   // space -> car
  std::vector<std::vector<std::string>> queues;  // per road, front first
};

Start StartOf(const Json& lot) {
  Start start;
  for (const Json& p : lot.value("parked", Json::array()))
    start.parkedIn[p["space"].get<std::string>()] = p["number"].get<std::string>();
  for (const Json& r : lot["roads"]) {
    start.queues.emplace_back();
    for (const Json& c : r["cars"]) start.queues.back().push_back(c["number"].get<std::string>());
  }
  return start;
}

// The bay columns: spaces of one piece one behind the other, back bay (furthest from the roads) first.
std::vector<std::vector<std::string>> Columns(const Json& lot) {
  std::map<std::pair<char, long>, std::vector<std::pair<double, std::string>>> groups;
  for (const Json& s : lot["spaces"]) {
    std::string number = s["number"].get<std::string>();
    double x = s["position"][0].get<double>(), z = s["position"][1].get<double>();
    groups[{number[0], std::lround(x * 10)}].emplace_back(-z, number);
  }
  std::vector<std::vector<std::string>> columns;
  for (auto& [key, bays] : groups) {
    if (bays.size() < 2) continue;
    std::sort(bays.begin(), bays.end());
    columns.emplace_back();
    for (const auto& bay : bays) columns.back().push_back(bay.second);
  }
  return columns;
}

int Trapped(const Start& start, const std::vector<std::vector<std::string>>& columns) {
  auto queuePlace = [&](const std::string& car) {
    for (size_t r = 0; r < start.queues.size(); ++r)
      for (size_t k = 0; k < start.queues[r].size(); ++k)
        if (start.queues[r][k] == car) return std::make_pair(static_cast<int>(r), static_cast<int>(k));
    return std::make_pair(-1, -1);
  };
  auto parkedAt = [&](const std::string& space) {
    auto it = start.parkedIn.find(space);
    return it == start.parkedIn.end() ? std::string() : it->second;
  };
  int trapped = 0;
  for (const auto& column : columns)
    for (size_t back = 0; back < column.size(); ++back)
      for (size_t front = back + 1; front < column.size(); ++front) {
        const std::string &b = column[back], &f = column[front];
        auto [roadB, placeB] = queuePlace(b);
        auto [roadF, placeF] = queuePlace(f);
        if (roadB >= 0 && roadB == roadF && placeF < placeB) trapped += 1;  // must leave its road first
        if (parkedAt(f) == f && parkedAt(b) != b) trapped += 2;             // out of its bay and back
      }
  for (const auto& [space, car] : start.parkedIn)
    if (car != space && parkedAt(car) == space && car < space) trapped += 1;  // a swapped pair
  return trapped;
}

std::string DescribeParked(const Start& start) {
  int swaps = 0, blockers = 0, strays = 0;
  for (const auto& [space, car] : start.parkedIn) {
    auto other = start.parkedIn.find(car);
    if (car == space)
      ++blockers;
    else if (other != start.parkedIn.end() && other->second == space)
      ++swaps;
    else
      ++strays;
  }
  return fmt::format("{} parked ({} swapped pairs, {} at home in the way, {} in another's space)",
                     start.parkedIn.size(), swaps / 2, blockers, strays);
}

// The lot with its starting places filled by `cars` in order: the parked places in the order the
// lot lists them, then each road's queue front to back.
Json Placed(const Json& lot, const std::vector<std::string>& cars) {
  Json placed = lot;
  size_t next = 0;
  if (placed.contains("parked"))
    for (Json& p : placed["parked"]) p["number"] = cars[next++];
  for (Json& r : placed["roads"])
    for (Json& c : r["cars"]) c["number"] = cars[next++];
  std::string info = placed.value("info", "");
  size_t clause = info.rfind("; ");
  if (clause != std::string::npos) placed["info"] = info.substr(0, clause + 2) + DescribeParked(StartOf(placed)) + ".";
  return placed;
}

std::vector<std::string> CarsInPlaceOrder(const Json& lot) {
  std::vector<std::string> cars;
  for (const Json& p : lot.value("parked", Json::array())) cars.push_back(p["number"].get<std::string>());
  for (const Json& r : lot["roads"])
    for (const Json& c : r["cars"]) cars.push_back(c["number"].get<std::string>());
  return cars;
}

}  // namespace

int TrappedCars(const Json& lot) { return Trapped(StartOf(lot), Columns(lot)); }

std::vector<Json> CarPlacements(const Json& lot, uint64_t seed, int most) {
  std::vector<std::string> drawn = CarsInPlaceOrder(lot);
  std::vector<Json> starts{lot};
  if (most <= 1 || drawn.size() < 2) return starts;

  // Every order when there are few (up to 8 cars: 40 320), else a sample of them.
  SeededRandom random(seed ^ 0x5EEDCA75ull);
  std::vector<std::vector<std::string>> orders;
  std::vector<std::string> order = drawn;
  std::sort(order.begin(), order.end());
  if (order.size() <= 8) {
    do {
      if (order != drawn) orders.push_back(order);
    } while (std::next_permutation(order.begin(), order.end()));
  } else {
    for (int i = 0; i < 20000; ++i) {
      for (size_t k = order.size(); k > 1; --k)
        std::swap(order[k - 1], order[static_cast<size_t>(random.Below(static_cast<int>(k)))]);
      if (order != drawn) orders.push_back(order);
    }
  }

  // Two rankings of the same orders: by how many cars they trap (ties drawn), and drawn alone.
  std::vector<std::tuple<int, uint64_t, size_t>> byTrap, byDraw;
  std::vector<std::vector<std::string>> columns = Columns(lot);
  for (size_t i = 0; i < orders.size(); ++i) {
    Start start = StartOf(Placed(lot, orders[i]));
    byTrap.emplace_back(-Trapped(start, columns), random.Next(), i);
    byDraw.emplace_back(0, random.Next(), i);
  }
  std::sort(byTrap.begin(), byTrap.end());
  std::sort(byDraw.begin(), byDraw.end());
  std::vector<bool> taken(orders.size(), false);
  size_t a = 0, b = 0;
  // Several times `most`: the caller drops the starts that are the same puzzle as one before.
  size_t wanted = std::min(orders.size(), static_cast<size_t>(most) * 4);
  for (size_t n = 0; n < wanted; ++n) {
    auto& ranking = n % 2 == 0 ? byTrap : byDraw;
    size_t& at = n % 2 == 0 ? a : b;
    while (at < ranking.size() && taken[std::get<2>(ranking[at])]) ++at;
    if (at == ranking.size()) break;
    size_t i = std::get<2>(ranking[at]);
    taken[i] = true;
    starts.push_back(Placed(lot, orders[i]));
  }
  return starts;
}

}  // namespace Velmora::Tools
