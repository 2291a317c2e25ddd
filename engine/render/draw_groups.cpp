// Greedy grouping of draws: each joins the latest group of its batch when that moves it past
// nothing it must stay behind, or opens a group of its own.
#include "engine/render/draw_groups.h"

namespace engine {

void GroupDraws(std::span<const DrawSlot> slots, DrawGroups& out) {
  out.order.clear();
  out.groups.clear();
  // Groups open in draw order, so a group's index orders it as its first draw does.
  std::vector<size_t> groupOf(slots.size());
  std::vector<std::vector<size_t>> members;
  std::vector<uint64_t> batchOf;
  for (size_t i = 0; i < slots.size(); ++i) {
    const DrawSlot& slot = slots[i];
    size_t target = members.size();
    if (!slot.alone)
      for (size_t g = members.size(); g-- > 0;)
        if (batchOf[g] == slot.batch && !slots[members[g].front()].alone) {
          target = g;
          break;
        }
    // Every earlier draw it must stay behind has to be drawn no later than the group it joins.
    if (target < members.size())
      for (size_t j = 0; j < i; ++j)
        if (groupOf[j] > target && (slot.ordered || slots[j].ordered) && slot.rect.Overlaps(slots[j].rect)) {
          target = members.size();
          break;
        }
    if (target == members.size()) {
      members.emplace_back();
      batchOf.push_back(slot.batch);
    }
    members[target].push_back(i);
    groupOf[i] = target;
  }
  for (const std::vector<size_t>& group : members) {
    out.groups.push_back({out.order.size(), group.size()});
    out.order.insert(out.order.end(), group.begin(), group.end());
  }
}

}  // namespace engine
