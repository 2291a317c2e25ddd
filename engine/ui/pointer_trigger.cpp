// Pointer trigger dispatch.
#include "engine/ui/pointer_trigger.h"

namespace engine {

PointerTrigger::Entry& PointerTrigger::AddEntry(PointerEventType type) {
  triggers.push_back(Entry{type, {}});
  return triggers.back();
}

void PointerTrigger::Dispatch(PointerEventType type, const PointerEventData& data) {
  // By index: a listener may add entries (the vector may grow); ones added now wait for the
  // next event. Each entry's listener list survives being moved inside the vector.
  size_t count = triggers.size();
  for (size_t i = 0; i < count && i < triggers.size(); ++i)
    if (triggers[i].eventId == type) triggers[i].callback.Invoke(data);
}

}  // namespace engine
