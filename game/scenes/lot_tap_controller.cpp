// Ray cast from the camera through the tap, then select or send.
#include "game/scenes/lot_tap_controller.h"

#include "engine/core/camera.h"
#include "engine/physics/physics.h"
#include "game/puzzle/game_layers.h"
#include "game/puzzle/parking_space.h"

namespace Velmora {

// Casts a ray from the main camera through the press and acts on the tag of the object it hits.
// The selected car is remembered between taps: a car tap sets, swaps or clears it, and a space tap
// uses it up. Nothing happens without a running stage.
void LotTapController::OnPointerDown(const engine::PointerEventData& event) {
  engine::Camera* camera = engine::Camera::Main();
  Main::Stage* stage = _provider ? _provider->CurrentStage() : nullptr;
  if (!camera || !stage || stage->IsCompleted()) return;
  engine::RaycastHit hit;
  if (!engine::Physics::Raycast(camera->ScreenPointToRay(event.position), hit)) return;
  engine::SceneObject& object = *hit.sceneObject;
  if (object.CompareTag(Main::kParkingSpaceTag)) {
    Main::CarCore* car = _selectedCar.Get();
    auto* space = object.GetComponent<Main::ParkingSpace>();
    // A locked space leaves the car selected, so the next tap can choose another.
    if (!car || !space || space->IsLocked()) return;
    space->Select();
    car->BeginMove(*space);
    car->Unselect();
    _selectedCar.Reset();
  } else if (object.CompareTag(Main::kCarTag)) {
    auto* car = object.GetComponentInParent<Main::CarCore>();
    if (!car || !car->IsSelectable()) return;
    if (car == _selectedCar.Get()) {
      car->Unselect();
      _selectedCar.Reset();
      return;
    }
    // The old car is unselected before its reference is overwritten, so one car at most stays
    // selected.
    if (Main::CarCore* previous = _selectedCar.Get()) previous->Unselect();
    _selectedCar = engine::Ref<Main::CarCore>(car);
    car->Select();
  }
}

}  // namespace Velmora
