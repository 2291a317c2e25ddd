// A behaviour attached to one scene object. The world calls its lifecycle hooks:
//   Awake      when created on an object active in the hierarchy (else at its first activation)
//   OnEnable   whenever it becomes enabled on an active object; OnDisable the reverse
//   Start      once, at the start of the first frame after creation, before its first Update
//   Update / LateUpdate   every frame while enabled on an active object, in creation order
//   OnDestroy  when removed; its destroy-bound token is then cancelled and the disposables it
//              owns are disposed
#pragma once

#include "engine/core/cancellation.h"
#include "engine/core/disposable.h"
#include "engine/core/ref.h"

#include <cstdint>
#include <optional>

namespace engine {

class SceneObject;
class Transform;
class World;

class Component : public Object {
 public:
  ~Component() override;

  SceneObject& GetSceneObject() const { return *_object; }
  Transform& GetTransform() const;
  World& GetWorld() const;

  bool Enabled() const { return _enabled; }
  void SetEnabled(bool enabled);
  bool IsActiveAndEnabled() const;

  // Cancelled when this component is removed; scene-bound flows take it.
  CancellationToken GetCancellationTokenOnDestroy();
  // Ties a disposable (a subscription) to this component's life.
  void Own(Disposable disposable);

 protected:
  Component() = default;

  virtual void Awake() {}
  virtual void OnEnable() {}
  virtual void Start() {}
  // The base versions note that the type has no per-frame work of that kind, so the frame loop
  // stops visiting it: most components of a scene (layout, images, labels) never update.
  virtual void Update() { _noUpdate = true; }
  virtual void LateUpdate() { _noLateUpdate = true; }
  virtual void OnDisable() {}
  virtual void OnDestroy() {}

 private:
  friend class SceneObject;
  friend class World;

  SceneObject* _object = nullptr;
  uint64_t _sequence = 0;      // creation order, for deterministic update order
  uint64_t _createdFrame = 0;  // Start waits for a later frame than this
  bool _enabled = true;
  bool _awoken = false;
  bool _started = false;
  bool _enabledCalled = false;  // OnEnable has run and OnDisable has not
  bool _destroyed = false;
  bool _pendingDestroy = false;
  bool _noUpdate = false;
  bool _noLateUpdate = false;
  std::optional<CancellationSource> _destroySource;
  DisposableBag _owned;
};

}  // namespace engine
