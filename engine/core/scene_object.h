// An entity of the scene graph: name, tag, layer, own active flag, transform with ordered
// children, and components. Objects are created and destroyed through the World.
#pragma once

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/core/transform.h"

#include <memory>
#include <string>
#include <type_traits>
#include <typeinfo>
#include <vector>

namespace engine {

class World;

class SceneObject : public Object {
 public:
  SceneObject(World& world, std::string name);
  ~SceneObject() override;

  World& GetWorld() const { return _world; }
  Transform& GetTransform() { return _transform; }
  const Transform& GetTransform() const { return _transform; }

  const std::string& Name() const { return _name; }
  void SetName(std::string name) { _name = std::move(name); }
  const std::string& Tag() const { return _tag; }
  void SetTag(std::string tag) { _tag = std::move(tag); }
  bool CompareTag(std::string_view tag) const { return _tag == tag; }
  int Layer() const { return _layer; }
  void SetLayer(int layer);

  bool ActiveSelf() const { return _activeSelf; }
  // Counts changes of any object's own active flag, any component's enabled flag and any
  // re-parenting: whatever can change whether a component is active and enabled.
  static uint64_t ActivationChangeCount() { return s_activationChanges; }
  bool ActiveInHierarchy() const;
  void SetActive(bool active);

  // Scene bookkeeping: which scene the object belongs to; persistent objects survive loads.
  int SceneId() const;
  bool IsPersistent() const;

  SceneObject* Parent() const;
  void SetParent(SceneObject* parent, bool worldPositionStays = true);
  int ChildCount() const { return _transform.ChildCount(); }
  SceneObject& Child(int index) const;
  // Depth-first search of the descendants by name.
  SceneObject* FindChild(std::string_view name) const;

  // --- components ---
  // Adds a component; Awake runs at once unless the object is inactive or being built.
  template <class T, class... Args>
  T& AddComponent(Args&&... args) {
    auto component = std::make_unique<T>(std::forward<Args>(args)...);
    T& ref = *component;
    Attach(std::move(component));
    return ref;
  }

  template <class T>
  T* GetComponent() const {
    if constexpr (std::is_final_v<T>) {
      // Nothing derives from a final type, so an exact type check finds what the cast would,
      // without a failed dynamic_cast for each other component (animations look up their
      // panels and images this way every frame). Comparing type_info addresses is enough inside
      // one binary; the full comparison (a strcmp per component) is only the fallback.
      for (auto& c : _components) {
        const Component& held = *c;
        if (!held._destroyed && &typeid(held) == &typeid(T)) return static_cast<T*>(c.get());
      }
      for (auto& c : _components) {
        const Component& held = *c;
        if (!held._destroyed && typeid(held) == typeid(T)) return static_cast<T*>(c.get());
      }
      return nullptr;
    } else {
      for (auto& c : _components)
        if (!c->_destroyed)
          if (auto* t = dynamic_cast<T*>(c.get())) return t;
      return nullptr;
    }
  }
  template <class T>
  std::vector<T*> GetComponents() const {
    std::vector<T*> result;
    for (auto& c : _components)
      if (!c->_destroyed)
        if (auto* t = dynamic_cast<T*>(c.get())) result.push_back(t);
    return result;
  }
  template <class T>
  T& GetOrAddComponent() {
    if (T* found = GetComponent<T>()) return *found;
    return AddComponent<T>();
  }

  // Depth first in hierarchy order, starting with this object; inactive objects are skipped
  // unless includeInactive.
  template <class T>
  T* GetComponentInChildren(bool includeInactive = false) {
    T* found = nullptr;
    Walk(includeInactive, [&](SceneObject& o) {
      found = o.GetComponent<T>();
      return found == nullptr;
    });
    return found;
  }
  template <class T>
  std::vector<T*> GetComponentsInChildren(bool includeInactive = false) {
    std::vector<T*> result;
    Walk(includeInactive, [&](SceneObject& o) {
      for (T* t : o.GetComponents<T>()) result.push_back(t);
      return true;
    });
    return result;
  }
  // This object, then its ancestors.
  template <class T>
  T* GetComponentInParent() const {
    for (const SceneObject* o = this; o; o = o->Parent())
      if (T* t = o->GetComponent<T>()) return t;
    return nullptr;
  }

  const std::vector<std::unique_ptr<Component>>& Components() const { return _components; }

  // Where the UI keeps the object's layout rectangle once it has looked for it: its passes ask
  // for every element's several times a frame. Forgotten whenever a component comes or goes.
  struct LayoutSlot {
    Component* rect = nullptr;
    bool known = false;
  };
  LayoutSlot& Layout() const { return _layoutSlot; }

  // Visits this object and its descendants depth first; the visitor returns false to stop.
  // Returns false when stopped. Inactive objects (and their subtrees) are skipped unless
  // includeInactive.
  template <class F>
  bool Walk(bool includeInactive, F&& visit) {
    if (!IsAlive()) return true;
    if (!includeInactive && !ActiveInHierarchy()) return true;
    if (!visit(*this)) return false;
    // Copy: a visitor may reparent or create objects.
    auto children = _transform.Children();
    for (Transform* child : children)
      if (!child->Owner().Walk(includeInactive, visit)) return false;
    return true;
  }

 private:
  static inline uint64_t s_activationChanges = 0;
  // ActiveInHierarchy's answer, valid while s_activationChanges equals the stamp: asked for every
  // component every frame, it would otherwise walk the parents each time.
  mutable bool _activeInHierarchy = false;
  mutable uint64_t _activeStamp = ~uint64_t{0};
  friend class World;
  friend class Component;
  friend class Transform;

  void Attach(std::unique_ptr<Component> component);
  void PropagateActivation(bool wasActive);

  World& _world;
  Transform _transform;
  std::string _name;
  std::string _tag = "Untagged";
  int _layer = 0;
  bool _activeSelf = true;
  bool _pendingDestroy = false;
  int _sceneId = 0;
  uint64_t _sequence = 0;
  uint64_t _destroyedFrame = 0;
  std::vector<std::unique_ptr<Component>> _components;
  mutable LayoutSlot _layoutSlot;
};

}  // namespace engine
