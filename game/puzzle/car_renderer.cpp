// Number, colours and outline of a car.
#include "game/puzzle/car_renderer.h"

#include "engine/rx/observable.h"
#include "game/puzzle/parking_no.h"

#include <cmath>
#include <glm/gtx/quaternion.hpp>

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
  const engine::Transform* holder = t.Parent();
  const engine::Quat holderRotation = holder ? holder->Rotation() : engine::IdentityRotation();
  if (_labelPose && _labelPose->holder == holder && _labelPose->holderRotation == holderRotation &&
      _labelPose->local == t.LocalRotation())
    return;
  t.SetEulerAngles(LabelEulerAngles);
  // On a ramp the car leans, and a label kept level would cut into the leaning plate, the far
  // half of "C1" sunk under it. Tipped by the lean alone (never turned about the vertical) it
  // lies on the plate and still reads the same way from above. Past kMostLeanFollowed, on the
  // sides and top of a loop, it stays level.
  if (holder) {
    const engine::Vec3 up = holderRotation * engine::kUp;
    const float lean = glm::dot(up, engine::kUp);
    if (lean < 0.9999f && lean >= std::cos(glm::radians(kMostLeanFollowed)))
      t.SetRotation(glm::rotation(engine::kUp, glm::normalize(up)) * t.Rotation());
  }
  _labelPose = LabelPose{holder, holderRotation, t.LocalRotation()};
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
