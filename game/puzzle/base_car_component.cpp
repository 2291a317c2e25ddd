// Wiring of car components to their core's signals.
#include "game/puzzle/base_car_component.h"

#include "engine/rx/observable.h"

namespace Velmora::Main {

// Looks for the core until one is found, then reuses the reference. Awake and Start subscribe to
// its signals, binding each subscription to this component, and do nothing when there is no core.
CarCore* BaseCarComponent::Core() {
  if (!_core) _core = engine::Ref<CarCore>(GetSceneObject().GetComponentInParent<CarCore>());
  return _core.Get();
}

void BaseCarComponent::Awake() {
  if (CarCore* core = Core())
    engine::AddTo(core->OnInitializeAsync().Subscribe([this](const engine::Unit&) { OnInitialize(); }), *this);
}

void BaseCarComponent::Start() {
  if (CarCore* core = Core())
    engine::AddTo(core->OnStartAsync().Subscribe([this](const engine::Unit&) { OnStart(); }), *this);
}

}  // namespace Velmora::Main
