// Number, colours and outline of a car.
#include "game/puzzle/car_renderer.h"

#include "engine/rx/observable.h"
#include "game/puzzle/parking_no.h"

#include <algorithm>
#include <cmath>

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
  engine::WorldText* label = _numberLabel.Get();
  if (!label) return;
  engine::Transform& t = label->GetTransform();
  t.SetEulerAngles(LabelEulerAngles);
  // On a ramp the car leans and a flat label would sink into the roof on its uphill side (the
  // second character of "C1" gone): lift it by as much as the roof rises under its far corner.
  if (!_labelRest) _labelRest = t.LocalPosition();
  t.SetLocalPosition(*_labelRest);
  const engine::Transform* holder = t.Parent();
  if (!holder) return;
  const float lean = std::abs(glm::dot(holder->Rotation() * engine::kUp, engine::kUp));
  const float steepest = std::cos(glm::radians(kMostLeanLifted));
  const float tangent = std::sqrt(1 - std::pow(std::max(lean, steepest), 2.0f)) / std::max(lean, steepest);
  const float reach = 0.5f * glm::length(engine::Vec2(label->PreferredWidth(), label->PreferredHeight()));
  t.SetPosition(t.Position() + engine::kUp * (reach * tangent));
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
