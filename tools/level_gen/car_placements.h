// The other starts of a drawn lot: the same spaces, roads and planters, with its cars put in the
// places they start from (the spaces of the parked cars, the places in each road's queue) in
// another order. A lot's difficulty lies mostly in that order, so the generator tries many of them
// and keeps the hardest. Every start is named by its order in a seeded list, so a seed still names
// one level.
#pragma once

#include "tools/level_gen/lot_layout.h"

#include <nlohmann/json.hpp>

#include <cstdint>
#include <vector>

namespace Velmora::Tools {

// Up to `most` starts of the lot: the drawn one first, then every other order of its cars when
// there are few, or a sample from the seed's numbers when there are many (half of it the orders
// that trap the most cars behind others, half drawn at random). Starts that are the same puzzle
// may still come twice; the caller drops them by their signature.
std::vector<nlohmann::ordered_json> CarPlacements(const nlohmann::ordered_json& lot, uint64_t seed, int most);

// How many cars a start obviously traps: a car queued ahead of (or parked at home in front of)
// the car of the bay behind its own, and pairs parked in each other's space. A cheap guess at the
// detours, used only to choose which orders to try first.
int TrappedCars(const nlohmann::ordered_json& lot);

}  // namespace Velmora::Tools
