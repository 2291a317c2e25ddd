// Component state changes that the world must hear about.
#include "engine/core/component.h"

#include "engine/core/scene_object.h"
#include "engine/core/world.h"

namespace engine {

// Enabling and disabling a component updates its flag here and leaves the resulting activation to
// the world.
Component::~Component() = default;

Transform& Component::GetTransform() const { return _object->GetTransform(); }

World& Component::GetWorld() const { return _object->GetWorld(); }

bool Component::IsActiveAndEnabled() const { return _enabled && !_destroyed && _object->ActiveInHierarchy(); }

void Component::SetEnabled(bool enabled) {
  if (_enabled == enabled || _destroyed) return;
  _enabled = enabled;
  // Counted before the early return, so changes under an inactive object count too.
  ++SceneObject::s_activationChanges;
  World& world = GetWorld();
  // During a build or on an inactive object only the flag changes.
  if (world._buildDepth > 0 || !_object->ActiveInHierarchy()) return;
  if (enabled) world.ActivateComponent(*this);
  else world.DeactivateComponent(*this);
}

CancellationToken Component::GetCancellationTokenOnDestroy() {
  if (!_destroySource) {
    _destroySource.emplace();
    // A token first requested after destruction comes out already cancelled.
    if (_destroyed) _destroySource->Cancel();
  }
  return _destroySource->Token();
}

void Component::Own(Disposable disposable) { _owned.Add(std::move(disposable)); }

}  // namespace engine
