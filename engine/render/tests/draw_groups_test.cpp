// Which draws go out together: copies of one mesh join the group of the first, unless that moves
// one past a draw it overlaps where the order counts (blending, stencil marks).
#include "engine/render/draw_groups.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace engine;

namespace {

DrawSlot Slot(uint64_t batch, PixelRect rect, bool ordered = false, bool alone = false) {
  return {batch, rect, ordered, alone};
}

// The groups as lists of slot indices, in draw order.
std::vector<std::vector<size_t>> Grouped(const std::vector<DrawSlot>& slots) {
  DrawGroups groups;
  GroupDraws(slots, groups);
  std::vector<std::vector<size_t>> out;
  for (const DrawGroups::Group& g : groups.groups)
    out.emplace_back(groups.order.begin() + static_cast<std::ptrdiff_t>(g.first),
                     groups.order.begin() + static_cast<std::ptrdiff_t>(g.first + g.count));
  return out;
}

const PixelRect kLeft{0, 0, 10, 10}, kRight{20, 0, 30, 10}, kOverLeft{5, 5, 15, 15};

TEST(DrawGroups, GroupsCopiesOfAMeshUnlessThatReordersOverlappingDrawsWhereOrderCounts) {
  struct Case {
    std::string what;
    std::vector<DrawSlot> slots;
    std::vector<std::vector<size_t>> groups;
  };
  const std::vector<Case> cases = {
      {"opaque copies join across other opaque draws, even overlapping ones",
       {Slot(1, kLeft), Slot(2, kLeft), Slot(1, kOverLeft), Slot(2, kRight)},
       {{0, 2}, {1, 3}}},
      {"see-through copies join across a draw they do not overlap",
       {Slot(1, kLeft, true), Slot(2, kRight, true), Slot(1, kLeft, true)},
       {{0, 2}, {1}}},
      {"a see-through copy stays behind a see-through draw it overlaps",
       {Slot(1, kLeft, true), Slot(2, kOverLeft, true), Slot(1, kOverLeft, true)},
       {{0}, {1}, {2}}},
      {"an opaque copy stays behind a see-through draw it overlaps",
       {Slot(1, kRight), Slot(2, kLeft, true), Slot(1, kOverLeft)},
       {{0}, {1}, {2}}},
      {"a copy stays behind a stencil-marking draw it overlaps",
       {Slot(1, kRight), Slot(2, kLeft, true), Slot(1, kLeft)},
       {{0}, {1}, {2}}},
      {"a later copy may still join the group a blocked one opened",
       {Slot(1, kRight, true), Slot(2, kLeft, true), Slot(1, kLeft, true), Slot(1, kLeft, true)},
       {{0}, {1}, {2, 3}}},
      {"a draw on its own is never grouped",
       {Slot(1, kLeft), Slot(1, kRight, false, true), Slot(1, kRight)},
       {{0, 2}, {1}}},
  };
  for (const Case& c : cases) EXPECT_EQ(Grouped(c.slots), c.groups) << c.what;
}

// Whatever the grouping, no two draws that must keep their order (one of them ordered, and
// overlapping) come out the other way round.
TEST(DrawGroups, NeverSwapsDrawsWhoseOrderCounts) {
  std::vector<DrawSlot> slots;
  for (int i = 0; i < 60; ++i) {
    int x = (i * 7) % 50, y = (i * 13) % 40;
    slots.push_back(Slot(static_cast<uint64_t>(i % 4), {x, y, x + 12, y + 9}, i % 3 == 0));
  }
  DrawGroups groups;
  GroupDraws(slots, groups);
  ASSERT_EQ(groups.order.size(), slots.size());
  std::vector<size_t> position(slots.size());
  for (size_t p = 0; p < groups.order.size(); ++p) position[groups.order[p]] = p;
  for (size_t a = 0; a < slots.size(); ++a)
    for (size_t b = a + 1; b < slots.size(); ++b) {
      if ((slots[a].ordered || slots[b].ordered) && slots[a].rect.Overlaps(slots[b].rect)) {
        EXPECT_LT(position[a], position[b]) << a << " and " << b;
      }
    }
  EXPECT_LT(groups.groups.size(), slots.size()) << "some copies should have been grouped";
}

}  // namespace
