// Which of a pass's mesh draws can go out together as one instanced draw. On a software
// rasteriser each draw call costs the driver a fixed piece of work (state checks, constants
// copied for the rasteriser threads) on top of its vertices, and a lot repeats the same few meshes
// (car bodies, bay lines, shadows) dozens of times.
//
// A group is drawn where its first draw stands, its members in their own order, so each later
// member moves up past the draws in between. That changes no pixel as long as it passes none it
// overlaps on the screen where the order counts: a see-through draw blends over what is already
// there, and a draw that marks the stencil marks only where it wins the depth test at that time.
// Two opaque draws give the same picture in either order, the depth test keeps the nearer one.
#pragma once

#include "engine/render/changed_area.h"

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace engine {

struct DrawSlot {
  uint64_t batch = 0;    // equal for draws one instanced call can make (mesh and drawing state)
  PixelRect rect;        // where it lands on the screen
  bool ordered = false;  // what it draws depends on what came before it (blending, stencil)
  bool alone = false;    // drawn on its own whatever its batch
};

struct DrawGroups {
  std::vector<size_t> order;  // slot indices, group after group
  struct Group {
    size_t first = 0, count = 0;  // of `order`
  };
  std::vector<Group> groups;  // in draw order

  // Working space, kept from frame to frame.
  std::vector<size_t> groupOf, next, head, tail;
  std::vector<uint64_t> batchOf;
};

// Groups the slots, given in draw order; `out` keeps its storage from frame to frame.
void GroupDraws(std::span<const DrawSlot> slots, DrawGroups& out);

}  // namespace engine
