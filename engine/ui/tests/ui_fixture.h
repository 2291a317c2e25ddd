// A headless world with helpers to build small UI trees and to drive the pointer through the
// frame loop, as the player's finger would.
#pragma once

#include "engine/app/headless_runner.h"
#include "engine/input/input.h"
#include "engine/ui/ui.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace engine::testing_ui {

class UiFixture : public ::testing::Test {
 protected:
  UiFixture() { Screen::SetSize(1080, 1920); }
  ~UiFixture() override { Screen::SetSize(1080, 1920); }

  Canvas& MakeCanvas(const std::string& name = "Canvas", int sortingOrder = 0) {
    auto& canvas = world.CreateObject(name).AddComponent<Canvas>();
    canvas.sortingOrder = sortingOrder;
    return canvas;
  }

  // An element centred at `position` (canvas units from the parent's centre) of `size`.
  template <class T = Image>
  T& Make(SceneObject& parent, const std::string& name, Vec2 position, Vec2 size) {
    auto& object = world.CreateObject(name, &parent);
    auto& rect = object.AddComponent<LayoutRect>();
    rect.SetSizeDelta(size);
    rect.SetAnchoredPosition(position);
    if constexpr (std::is_base_of_v<Graphic, T>) {
      return object.AddComponent<T>();
    } else {
      object.AddComponent<Image>();
      return object.AddComponent<T>();
    }
  }
  SceneObject& Root(Canvas& canvas) { return canvas.GetSceneObject(); }

  // --- the pointer, one frame per call (screen pixels) ---
  static constexpr int kFinger = 100;
  void Down(Vec2 p, int id = kFinger) { Step(id, PointerPhase::Down, p); }
  void Move(Vec2 p, int id = kFinger) { Step(id, PointerPhase::Move, p); }
  void Up(Vec2 p, int id = kFinger) { Step(id, PointerPhase::Up, p); }
  void Tap(Vec2 p) {
    Down(p);
    Up(p);
  }
  void Queue(int id, PointerPhase phase, Vec2 p) { Input::Of(world).QueuePointer({id, phase, p}); }
  void Step(int id, PointerPhase phase, Vec2 p) {
    Queue(id, phase, p);
    runner.RunFrames(1);
  }

  HeadlessRunner runner;
  World& world = runner.GetWorld();
};

// Counts the clicks of a button.
struct ClickCounter {
  explicit ClickCounter(Button& button) { button.onClick.AddListener([this] { ++clicks; }); }
  int clicks = 0;
};

// Writes "<name>.<event>" for every event its trigger receives.
inline void RecordAll(PointerTrigger& trigger, const std::string& name, std::vector<std::string>& journal) {
  const std::pair<PointerEventType, const char*> kinds[] = {
      {PointerEventType::PointerEnter, "enter"}, {PointerEventType::PointerExit, "exit"},
      {PointerEventType::PointerDown, "down"},   {PointerEventType::PointerUp, "up"},
      {PointerEventType::PointerClick, "click"}, {PointerEventType::BeginDrag, "begin"},
      {PointerEventType::Drag, "drag"},          {PointerEventType::EndDrag, "end"},
  };
  for (auto [type, label] : kinds) {
    std::string entry = name + "." + label;
    trigger.AddEntry(type).callback.AddListener([&journal, entry](const PointerEventData&) { journal.push_back(entry); });
  }
}

}  // namespace engine::testing_ui
