#include "game/ui/tutorial_message_ui.h"

#include "engine/core/camera.h"
#include "engine/core/screen.h"
#include "game/puzzle/game.h"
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

// What the bubble would hide at the top or at the bottom: the current target weighs more than all
// the targets still to come, so the bubble never hides the thing to tap now and, where it can,
// keeps clear of the next ones too.
int TutorialMessageUI::Cost(const Tutorial& tutorial, bool atTop) {
  engine::Camera* camera = engine::Camera::Main();
  engine::SceneObject* holder = _bubble->GetSceneObject().Parent();
  engine::LayoutRect* parent = holder ? engine::LayoutRect::Of(*holder) : nullptr;
  if (!camera || !parent) return 0;
  auto now = _bubble->GetWorldCorners();
  auto area = parent->GetWorldCorners();
  float scale = (now[2].y - now[0].y) / std::max(_bubble->SizeDelta().y, 1.0f);
  float centre = atTop ? area[2].y + scale * _topOffset : area[0].y + scale * _bottomOffset;
  float half = 0.5f * (now[2].y - now[0].y);
  // The hand floats a little above its target: keep a margin of a twentieth of the screen.
  float margin = 0.05f * static_cast<float>(engine::Screen::Height());
  int cost = 0, weight = 100;
  for (ISelectable* target : tutorial.RemainingTargets()) {
    engine::Vec3 at = camera->WorldToScreenPoint(target->Position());
    if (at.x >= now[0].x - margin && at.x <= now[2].x + margin && at.y >= centre - half - margin &&
        at.y <= centre + half + margin)
      cost += weight;
    weight = 1;
  }
  return cost;
}

void TutorialMessageUI::Place(const Tutorial& tutorial) {
  // Below the header unless the bottom hides less; it moves only when that is better, so it
  // reads as one message rather than a jumping one.
  int top = Cost(tutorial, true), bottom = Cost(tutorial, false);
  bool atTop = _placed ? _atTop : true;
  if (top != bottom) atTop = top < bottom;
  if (_placed && atTop == _atTop) return;  // moving the rectangle re-lays out its subtree
  _placed = true;
  _atTop = atTop;
  engine::Vec2 anchor{0.5f, _atTop ? 1.0f : 0.0f};
  _bubble->SetAnchors(anchor, anchor);
  _bubble->SetAnchoredPosition({0, _atTop ? _topOffset : _bottomOffset});
}

}  // namespace Velmora::Main
