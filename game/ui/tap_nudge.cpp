// Nudging the tapped car.
#include "game/ui/tap_nudge.h"

#include "engine/core/camera.h"
#include "engine/physics/physics.h"
#include "engine/ui/pointer_trigger.h"
#include "game/kit/pointer_trigger_extensions.h"
#include "game/puzzle/car_core.h"
#include "game/puzzle/car_feedback.h"
#include "game/puzzle/game_layers.h"

namespace Velmora::Main {

// Hooks the pointer-down event of this object's trigger; without a trigger the component stays
// idle. Each press casts a ray from the main camera through the pointer.
void TapNudge::Start() {
  auto* trigger = GetSceneObject().GetComponent<engine::PointerTrigger>();
  if (!trigger) return;
  engine::Ref<TapNudge> self(this);
  PointerTriggerExtensions::AddListener(
      *trigger, engine::PointerEventType::PointerDown, [self](const engine::PointerEventData& e) {
        engine::Camera* camera = engine::Camera::Main();
        engine::RaycastHit hit;
        // self is tested before anything else, since the listener can be called after this
        // component is gone.
        if (!self || !camera || !engine::Physics::Raycast(camera->ScreenPointToRay(e.position), hit)) return;
        if (!hit.sceneObject->CompareTag(kCarTag)) return;
        // The collider that was hit may belong to a child of the car, so the car is looked for up
        // the hierarchy.
        auto* car = hit.sceneObject->GetComponentInParent<CarCore>();
        // A selectable car gets no hop here.
        if (!car || car->IsSelectable()) return;
        if (auto* feedback = car->GetSceneObject().GetComponent<CarFeedback>()) feedback->Nudge();
      });
}

}  // namespace Velmora::Main
