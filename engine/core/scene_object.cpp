// Scene object state: activation, layers, children and attaching components.
#include "engine/core/scene_object.h"

#include "engine/core/world.h"

#include <stdexcept>

namespace engine {

// Answers whether an object is active in the hierarchy and turns each change of that answer into
// component hooks run by the World. SetActive raises a process-wide change counter, which makes
// every object's remembered answer stale, and PropagateActivation then compares the old answer
// with the new one. Attach takes ownership of a component and registers it with the World before
// any activation.
SceneObject::SceneObject(World& world, std::string name) : _world(world), _transform(*this), _name(std::move(name)) {}

SceneObject::~SceneObject() = default;

void SceneObject::SetLayer(int layer) {
  if (layer < 0 || layer > 31)
    throw std::out_of_range("SceneObject::SetLayer: layer " + std::to_string(layer) + " of '" + _name +
                            "' is outside 0-31");
  _layer = layer;
}

bool SceneObject::ActiveInHierarchy() const {
  if (_activeStamp == s_activationChanges) return _activeInHierarchy;
  bool active = IsAlive();
  for (const Transform* t = &_transform; t && active; t = t->Parent())
    if (!t->Owner()._activeSelf) active = false;
  _activeInHierarchy = active;
  _activeStamp = s_activationChanges;
  return active;
}

void SceneObject::SetActive(bool active) {
  if (_activeSelf == active || !IsAlive()) return;
  // Must be read before the flag changes, since the old answer cannot be worked out afterwards.
  bool wasActive = ActiveInHierarchy();
  _activeSelf = active;
  // Raised before PropagateActivation asks again; otherwise ActiveInHierarchy would return the
  // answer it remembered a moment ago and no hook would run.
  ++s_activationChanges;
  PropagateActivation(wasActive);
}

void SceneObject::PropagateActivation(bool wasActive) {
  bool nowActive = ActiveInHierarchy();
  if (wasActive == nowActive || _world._buildDepth > 0) return;
  // Walk the subtree below every object whose own flag lets the change through.
  std::vector<SceneObject*> affected;
  std::vector<SceneObject*> stack{this};
  while (!stack.empty()) {
    SceneObject* o = stack.back();
    stack.pop_back();
    // A child switched off by its own flag was inactive before and stays so, which leaves its
    // whole subtree untouched.
    if (o != this && !o->_activeSelf) continue;
    affected.push_back(o);
    auto& children = o->_transform.Children();
    // Pushed in reverse so that the first child is popped first and hooks run in hierarchy order.
    for (auto it = children.rbegin(); it != children.rend(); ++it) stack.push_back(&(*it)->Owner());
  }
  for (SceneObject* o : affected) {
    // Copy: hooks may add components.
    std::vector<Component*> components;
    for (auto& c : o->_components) components.push_back(c.get());
    for (Component* c : components) {
      // An earlier hook in this loop may have destroyed the component or its object.
      if (c->_destroyed || !o->IsAlive()) continue;
      if (nowActive)
        _world.ActivateComponent(*c);
      else
        _world.DeactivateComponent(*c);
    }
  }
}

int SceneObject::SceneId() const {
  const Transform* t = &_transform;
  while (t->Parent()) t = t->Parent();
  // Only the root's id counts, so a child changes scene simply by moving under another root.
  return t->Owner()._sceneId;
}

bool SceneObject::IsPersistent() const { return SceneId() == kPersistentSceneId; }

SceneObject* SceneObject::Parent() const {
  Transform* parent = _transform.Parent();
  return parent ? &parent->Owner() : nullptr;
}

void SceneObject::SetParent(SceneObject* parent, bool worldPositionStays) {
  _transform.SetParent(parent ? &parent->GetTransform() : nullptr, worldPositionStays);
}

SceneObject& SceneObject::Child(int index) const { return _transform.Child(index).Owner(); }

SceneObject* SceneObject::FindChild(std::string_view name) const {
  for (Transform* child : _transform.Children()) {
    SceneObject& o = child->Owner();
    if (o.Name() == name) return &o;
    if (SceneObject* deeper = o.FindChild(name)) return deeper;
  }
  return nullptr;
}

void SceneObject::Attach(std::unique_ptr<Component> component) {
  if (!IsAlive()) throw std::logic_error("AddComponent on destroyed object '" + _name + "'");
  Component& c = *component;
  c._object = this;
  _components.push_back(std::move(component));
  _layoutSlot = {};
  _world.RegisterComponent(c);
  if (_world._buildDepth == 0 && ActiveInHierarchy()) _world.ActivateComponent(c);
}

}  // namespace engine
