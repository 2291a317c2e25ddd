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

void TutorialMessageUI::Place(const Tutorial& tutorial) {
  // Screen y grows upwards: a target in the upper half sends the bubble down, and back.
  ISelectable* target = tutorial.CurrentTarget();
  engine::Camera* camera = engine::Camera::Main();
  bool atTop = _atTop;
  if (target && camera) atTop = camera->WorldToScreenPoint(target->Position()).y < 0.5f * engine::Screen::Height();
  if (_placed && atTop == _atTop) return;  // moving the rectangle re-lays out its subtree
  _placed = true;
  _atTop = atTop;
  engine::Vec2 anchor{0.5f, _atTop ? 1.0f : 0.0f};
  _bubble->SetAnchors(anchor, anchor);
  _bubble->SetAnchoredPosition({0, _atTop ? _topOffset : _bottomOffset});
}

}  // namespace Velmora::Main
