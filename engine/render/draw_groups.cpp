// Greedy grouping of draws: each joins the latest group of its batch when that moves it past
// nothing it must stay behind, or opens a group of its own.
#include "engine/render/draw_groups.h"

namespace engine {

void GroupDraws(std::span<const DrawSlot> slots, DrawGroups& out) {
  constexpr size_t kNone = static_cast<size_t>(-1);
  out.order.clear();
  out.groups.clear();
  // Groups open in draw order, so a group's index orders it as its first draw does. Each group's
  // members are a list through `next`, from `head` to `tail`.
  out.groupOf.assign(slots.size(), 0);
  out.next.assign(slots.size(), kNone);
  out.head.clear();
  out.tail.clear();
  out.batchOf.clear();
  for (size_t i = 0; i < slots.size(); ++i) {
    const DrawSlot& slot = slots[i];
    const size_t open = out.head.size();
    size_t target = open;
    if (!slot.alone)
      for (size_t g = open; g-- > 0;)
        if (out.batchOf[g] == slot.batch && !slots[out.head[g]].alone) {
          target = g;
          break;
        }
    // Every earlier draw it must stay behind has to be drawn no later than the group it joins.
    if (target < open)
      for (size_t j = 0; j < i; ++j)
        if (out.groupOf[j] > target && (slot.ordered || slots[j].ordered) && slot.rect.Overlaps(slots[j].rect)) {
          target = open;
          break;
        }
    if (target == open) {
      out.head.push_back(i);
      out.tail.push_back(i);
      out.batchOf.push_back(slot.batch);
    } else {
      out.next[out.tail[target]] = i;
      out.tail[target] = i;
    }
    out.groupOf[i] = target;
  }
  for (size_t g = 0; g < out.head.size(); ++g) {
    const size_t first = out.order.size();
    for (size_t i = out.head[g]; i != kNone; i = out.next[i]) out.order.push_back(i);
    out.groups.push_back({first, out.order.size() - first});
  }
}

}  // namespace engine
