// Number, colours and outline of a car.
#include "game/puzzle/car_renderer.h"

#include "engine/rx/observable.h"
#include "game/puzzle/parking_no.h"

namespace Velmora::Main {

void CarRenderer::OnInitialize() {
  CarCore* core = Core();
  if (!_meshRenderer || !core) return;
  SetOutlineOn(false);
  UpdateText();
  engine::AddTo(core->OnEndMove().Subscribe([this](const engine::Unit&) { UpdateTextColor(); }), *this);
  engine::AddTo(core->OnSelect().Subscribe([this](const engine::Unit&) { SetOutlineOn(true); }), *this);
  engine::AddTo(core->OnUnselect().Subscribe([this](const engine::Unit&) { SetOutlineOn(false); }), *this);
  UpdateTextColor();
}

void CarRenderer::OnValidateCore() {
  if (Core()) UpdateText();
}

void CarRenderer::LateUpdate() {
  if (engine::WorldText* label = _numberLabel.Get()) label->GetTransform().SetEulerAngles(LabelEulerAngles);
}

void CarRenderer::SetOutlineOn(bool on) {
  if (CarOutline* outline = _outline.Get()) outline->SetEnabled(on);
}

void CarRenderer::UpdateText() {
  CarCore* core = Core();
  engine::WorldText* label = _numberLabel.Get();
  if (core && label) label->text = ToString(core->GetParkingNo());
}

void CarRenderer::UpdateTextColor() {
  CarCore* core = Core();
  if (!core) return;
  bool achieved = core->GoalAchieved();
  if (engine::WorldText* label = _numberLabel.Get()) label->color = achieved ? _achievedColor : _pendingColor;
  if (engine::SceneObject* marker = _homeMarker.Get()) marker->SetActive(achieved);
  engine::MeshRenderer* body = _meshRenderer.Get();
  if (body && _carMaterials)
    body->material = (*_carMaterials)[achieved ? CarMaterials::AchievedIndex : CarMaterials::PendingIndex];
}

}  // namespace Velmora::Main
