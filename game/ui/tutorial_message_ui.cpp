#include "game/ui/tutorial_message_ui.h"

#include "engine/core/camera.h"
#include "engine/core/screen.h"
#include "game/puzzle/car_core.h"
#include "game/puzzle/game.h"
#include "game/puzzle/parking_space.h"
#include "game/puzzle/tutorial.h"

#include <algorithm>

namespace Velmora::Main {

bool TutorialMessageUI::IsShown() const { return _animator && _animator->GetCurrentStateInfo().IsName("Show"); }

Tutorial* TutorialMessageUI::ActiveTutorial() const {
  Stage* stage = _game ? _game->CurrentStage() : nullptr;
  Tutorial* tutorial = stage ? stage->GetTutorial() : nullptr;
  if (!tutorial || tutorial->IsFinished() || tutorial->MessageText().empty()) return nullptr;
  return tutorial;
}

void TutorialMessageUI::Update() {
  if (!_animator || !_text || !_bubble) return;
  Tutorial* tutorial = ActiveTutorial();
  if (!tutorial) {
    if (IsShown()) _animator->Play("Hide");
    return;
  }
  if (!IsShown()) {
    _text->SetText(tutorial->MessageText());
    _animator->Play("Show");
  }
  Place(*tutorial);
}

namespace {

// The heights the bubble may take, evenly from the highest place to the lowest, each centred or
// pushed to the left or the right edge (which frees the middle of a landscape window's lot).
constexpr int kHeights = 9, kSlots = 3 * kHeights;
constexpr float kSideMargin = 24;  // canvas units between a pushed bubble and the screen's edge
// What hiding costs: the thing to tap now, a waiting car, a target still to come.
constexpr int kHidesTarget = 1000, kHidesCar = 10, kHidesLaterTarget = 1;

// A car's footprint on the screen (body and roof plate), in pixels: x0, y0, x1, y1.
engine::Vec4 ScreenFootprint(const engine::Camera& camera, const CarCore& car) {
  const engine::Transform& t = car.GetTransform();
  engine::Vec2 lo(1e9f), hi(-1e9f);
  for (int i = 0; i < 8; ++i) {
    engine::Vec3 corner(i & 1 ? 0.5f : -0.5f, i & 2 ? 0.8f : 0.0f, (i & 4 ? 0.5f : -0.5f) * car.Length());
    engine::Vec3 at = camera.WorldToScreenPoint(t.TransformPoint(corner));
    lo = glm::min(lo, engine::Vec2(at)), hi = glm::max(hi, engine::Vec2(at));
  }
  return {lo.x, lo.y, hi.x, hi.y};
}

// Where a target shows: its centre, and for a space the number painted at its mouth, which is
// what the player reads to find it.
std::vector<engine::Vec3> MarksOf(ISelectable& target) {
  std::vector<engine::Vec3> marks{target.Position()};
  if (auto* space = dynamic_cast<ParkingSpace*>(&target))
    if (engine::SceneObject* number = space->GetSceneObject().FindChild("Painted Number"))
      marks.push_back(number->GetTransform().Position());
  return marks;
}

}  // namespace

TutorialMessageUI::InView TutorialMessageUI::WhatCouldBeHidden(const Tutorial& tutorial) const {
  InView view;
  engine::Camera* camera = engine::Camera::Main();
  if (!camera) return view;
  const std::vector<ISelectable*> targets = tutorial.RemainingTargets();
  for (ISelectable* target : targets) {
    std::vector<engine::Vec2>& marks = view.targets.emplace_back();
    for (engine::Vec3 mark : MarksOf(*target)) marks.emplace_back(camera->WorldToScreenPoint(mark));
  }
  // Cars still to be played, but not one on its way: it is gone from under the bubble in a moment.
  if (Stage* stage = _game ? _game->CurrentStage() : nullptr)
    for (CarCore* car : stage->GetSceneObject().GetComponentsInChildren<CarCore>()) {
      if (car->IsMoving() || car->GoalAchieved() || (!targets.empty() && targets[0] == car)) continue;
      view.cars.push_back(ScreenFootprint(*camera, *car));
    }
  return view;
}

int TutorialMessageUI::Cost(const InView& view, engine::Vec2 centre, engine::Vec2 size) {
  const float halfWidth = 0.5f * size.x, half = 0.5f * size.y;
  const float left = centre.x - halfWidth, right = centre.x + halfWidth, bottom = centre.y - half,
              top = centre.y + half;
  // The hand floats a little above its target: keep a margin of a fourteenth of the screen.
  const float margin = 0.07f * static_cast<float>(engine::Screen::Height());
  auto hides = [&](engine::Vec2 at, float m) {
    return at.x >= left - m && at.x <= right + m && at.y >= bottom - m && at.y <= top + m;
  };
  int cost = 0;
  for (size_t i = 0; i < view.targets.size(); ++i)
    for (engine::Vec2 mark : view.targets[i])
      if (hides(mark, i == 0 ? margin : 0)) {
        cost += i == 0 ? kHidesTarget : kHidesLaterTarget;
        break;
      }
  for (const engine::Vec4& box : view.cars)
    if (box.x < right && box.z > left && box.y < top && box.w > bottom) cost += kHidesCar;
  return cost;
}

void TutorialMessageUI::Place(const Tutorial& tutorial) {
  engine::SceneObject* holder = _bubble->GetSceneObject().Parent();
  engine::LayoutRect* parent = holder ? engine::LayoutRect::Of(*holder) : nullptr;
  if (!parent) return;
  if (!_placed) _wideSize = _bubble->SizeDelta();
  const int shapes = _narrowSize.x > 0 && _narrowSize.y > 0 ? 2 : 1;
  auto area = parent->GetWorldCorners();
  // Pixels per canvas unit; the bubble's full size, not the one it has while it pops in.
  const float scale = (area[2].y - area[0].y) / std::max(parent->Size().y, 1.0f);
  auto sizeOf = [&](int slot) { return (slot < kSlots ? _wideSize : _narrowSize) * scale; };
  const float highest = area[2].y + scale * _topOffset, lowest = area[0].y + scale * _bottomOffset;
  const float middle = 0.5f * (area[0].x + area[2].x);
  auto centreOf = [&](int slot) {
    const float width = sizeOf(slot).x, height = sizeOf(slot).y;
    const float push = std::max(0.5f * (area[2].x - area[0].x - width) - scale * kSideMargin, 0.0f);
    const int row = slot % kHeights, side = (slot % kSlots) / kHeights;  // side 0: centred, 1: left, 2: right
    // A taller shape keeps its top and bottom inside the band the wide one's centres span.
    const float grow = 0.5f * std::max(height - sizeOf(0).y, 0.0f);
    const float top = highest - grow, bottom = std::min(lowest + grow, top);
    return engine::Vec2(middle + (side == 0   ? 0.0f
                                  : side == 1 ? -push
                                              : push),
                        top + (bottom - top) * static_cast<float>(row) / static_cast<float>(kHeights - 1));
  };
  // The highest of the places that hide least, the wide shape before the narrow; it moves only
  // when that is better, so it reads as one message rather than a jumping one.
  const InView view = WhatCouldBeHidden(tutorial);
  int best = _placed ? _slot : 0, bestCost = Cost(view, centreOf(best), sizeOf(best));
  for (int slot = 0; slot < shapes * kSlots && bestCost > 0; ++slot) {
    int cost = Cost(view, centreOf(slot), sizeOf(slot));
    if (cost < bestCost) best = slot, bestCost = cost;
  }
  if (_placed && best == _slot) return;  // moving the rectangle re-lays out its subtree
  _placed = true;
  _slot = best;
  const engine::Vec2 centre = centreOf(best);
  _bubble->SetAnchors({0.5f, 1.0f}, {0.5f, 1.0f});
  _bubble->SetSizeDelta(best < kSlots ? _wideSize : _narrowSize);
  _bubble->SetAnchoredPosition({(centre.x - middle) / scale, (centre.y - area[2].y) / scale});
}

}  // namespace Velmora::Main
