#include "game/ui/tutorial_message_ui.h"

#include "engine/core/camera.h"
#include "engine/core/screen.h"
#include "game/puzzle/game.h"
#include "game/puzzle/tutorial.h"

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

bool TutorialMessageUI::Covers(const Tutorial& tutorial) const {
  ISelectable* target = tutorial.CurrentTarget();
  engine::Camera* camera = engine::Camera::Main();
  if (!target || !camera) return false;
  // The hand floats a little above its target: keep a margin of a tenth of the screen around.
  engine::Vec3 at = camera->WorldToScreenPoint(target->Position());
  float margin = 0.1f * static_cast<float>(engine::Screen::Height());
  auto corners = _bubble->GetWorldCorners();
  return at.x >= corners[0].x - margin && at.x <= corners[2].x + margin && at.y >= corners[0].y - margin &&
         at.y <= corners[2].y + margin;
}

void TutorialMessageUI::Place(const Tutorial& tutorial) {
  // Below the header unless that hides what the hand points at; then above the buttons, and
  // back up once the top is clear. It moves only when it must, so it reads as one message.
  bool atTop = _placed ? _atTop : true;
  if (_placed && Covers(tutorial)) atTop = !_atTop;
  if (_placed && atTop == _atTop) return;  // moving the rectangle re-lays out its subtree
  _placed = true;
  _atTop = atTop;
  engine::Vec2 anchor{0.5f, _atTop ? 1.0f : 0.0f};
  _bubble->SetAnchors(anchor, anchor);
  _bubble->SetAnchoredPosition({0, _atTop ? _topOffset : _bottomOffset});
}

}  // namespace Velmora::Main
