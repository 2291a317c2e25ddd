// Shows a car's state and never changes it: the car's number on its roof, the number's colour
// and the state mesh's material (here the roof plate) by whether the car stands in its own
// space, with an optional home marker shown alongside, and the outline while the car is selected. The roof label is
// kept flat, reading from above whatever the car's heading; on a ramp it tips with the car's
// lean onto the plate.
#pragma once

#include "engine/fx/mesh_renderer.h"
#include "engine/tween/tween.h"
#include "engine/ui/world_text.h"
#include "game/puzzle/base_car_component.h"
#include "game/puzzle/car_materials.h"
#include "game/puzzle/car_outline.h"

#include <optional>

#include <memory>

namespace Velmora::Main {

class CarRenderer : public BaseCarComponent {
 public:
  // --- authoring ---
  void SetOutline(CarOutline* outline) { _outline = engine::Ref<CarOutline>(outline); }
  void SetMeshRenderer(engine::MeshRenderer* renderer) { _meshRenderer = engine::Ref<engine::MeshRenderer>(renderer); }
  void SetCarMaterials(std::shared_ptr<const CarMaterials> materials) { _carMaterials = std::move(materials); }
  void SetNumberLabel(engine::WorldText* label) { _numberLabel = engine::Ref<engine::WorldText>(label); }
  void SetAchievedColor(engine::Vec4 color) { _achievedColor = color; }
  void SetPendingColor(engine::Vec4 color) { _pendingColor = color; }
  // Shown while the car stands in its own space, hidden otherwise (optional).
  void SetHomeMarker(engine::SceneObject* marker) { _homeMarker = engine::Ref<engine::SceneObject>(marker); }

  // The label's world rotation on a level car: lying flat, read from above.
  static constexpr engine::Vec3 LabelEulerAngles{90, 0, 0};
  // Up to this lean (degrees) the label tips with the car onto its plate; beyond it (the sides
  // and top of a loop) it stays level.
  static constexpr float kMostLeanFollowed = 60;

  void OnValidateCore() override;

 protected:
  void OnInitialize() override;
  void OnStart() override {}
  // After the tweens and carts of the frame have turned the car, so the label is flat in the
  // pose that is drawn.
  void LateUpdate() override;

 private:
  void UpdateText();
  void UpdateTextColor();
  void SetOutlineOn(bool on);

  engine::Ref<CarOutline> _outline;
  engine::Ref<engine::MeshRenderer> _meshRenderer;
  std::shared_ptr<const CarMaterials> _carMaterials;
  engine::Ref<engine::WorldText> _numberLabel;
  engine::Vec4 _achievedColor{1};
  engine::Vec4 _pendingColor{1};
  engine::Ref<engine::SceneObject> _homeMarker;
  engine::TweenHandle _tween;  // authored with the others; nothing plays it
  // What the label was last laid from: while the car holds still and nothing else turned the
  // label, the same inputs give the same rotation, so the frame skips it.
  struct LabelPose {
    const engine::Transform* holder = nullptr;
    engine::Quat holderRotation{1, 0, 0, 0};
    engine::Quat local{1, 0, 0, 0};
  };
  std::optional<LabelPose> _labelPose;
};

}  // namespace Velmora::Main
