// Wiring a pointer trigger from code: one new entry per call, with the action as its listener.
#pragma once

#include "engine/ui/pointer_trigger.h"

#include <functional>

class PointerTriggerExtensions {
 public:
  static void AddListener(engine::PointerTrigger& trigger, engine::PointerEventType eventType,
                          std::function<void(const engine::PointerEventData&)> action) {
    trigger.AddEntry(eventType).callback.AddListener(std::move(action));
  }
};
