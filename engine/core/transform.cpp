// World placement from the parent chain, and hierarchy edits that keep the world's root list and
// the objects' activation in step.
#include "engine/core/transform.h"

#include "engine/core/scene_object.h"
#include "engine/core/world.h"

#include <algorithm>
#include <glm/gtc/matrix_transform.hpp>
#include <stdexcept>

namespace engine {

Mat4 Transform::LocalToWorld() const {
  Mat4 local = glm::translate(Mat4(1), _localPosition) * glm::mat4_cast(_localRotation) * glm::scale(Mat4(1), _localScale);
  return _parent ? _parent->LocalToWorld() * local : local;
}

Vec3 Transform::Position() const { return _parent ? _parent->TransformPoint(_localPosition) : _localPosition; }

void Transform::SetPosition(const Vec3& world) {
  _localPosition = _parent ? _parent->InverseTransformPoint(world) : world;
  Changed();
}

Quat Transform::Rotation() const { return _parent ? _parent->Rotation() * _localRotation : _localRotation; }

void Transform::SetRotation(const Quat& world) {
  _localRotation = glm::normalize(_parent ? glm::inverse(_parent->Rotation()) * world : world);
  Changed();
}

Vec3 Transform::LossyScale() const { return _parent ? _parent->LossyScale() * _localScale : _localScale; }

bool Transform::IsChildOf(const Transform& ancestor) const {
  for (const Transform* t = this; t; t = t->_parent)
    if (t == &ancestor) return true;
  return false;
}

Transform& Transform::Root() {
  Transform* t = this;
  while (t->_parent) t = t->_parent;
  return *t;
}

void Transform::DetachFromParent() {
  ++s_changes;
  if (_parent) {
    _parent->CountWatchers(-_watchedBelow);
    std::erase(_parent->_children, this);
    _parent = nullptr;
    ++SceneObject::s_activationChanges;
  }
  if (_watchedBelow > 0) NotifyWatchers();
}

void Transform::AddWatcher(TransformWatcher& watcher) {
  _watchers.push_back(&watcher);
  CountWatchers(1);
}

void Transform::RemoveWatcher(TransformWatcher& watcher) {
  auto it = std::find(_watchers.begin(), _watchers.end(), &watcher);
  if (it == _watchers.end()) return;
  _watchers.erase(it);
  CountWatchers(-1);
}

void Transform::CountWatchers(int delta) {
  // A dead object's ancestors may already be freed (the graveyard frees in any order), and a dead
  // subtree is never notified, so its counts are left as they are.
  if (delta == 0 || !_owner.IsAlive()) return;
  for (Transform* t = this; t; t = t->_parent) t->_watchedBelow += delta;
}

void Transform::NotifyWatchers() {
  for (TransformWatcher* watcher : _watchers) watcher->OnTransformChanged();
  for (Transform* child : _children)
    if (child->_watchedBelow > 0) child->NotifyWatchers();
}

void Transform::SetParent(Transform* parent, bool worldPositionStays) {
  if (parent == _parent) return;
  ++s_changes;
  ++s_hierarchyChanges;
  if (parent && parent->IsChildOf(*this))
    throw std::invalid_argument("Transform::SetParent: '" + parent->_owner.Name() + "' is a descendant of '" +
                                _owner.Name() + "'; parenting it would make a cycle");
  Vec3 position = Position();
  Quat rotation = Rotation();
  Vec3 scale = LossyScale();
  bool wasActive = _owner.ActiveInHierarchy();
  World& world = _owner.GetWorld();

  if (_parent) DetachFromParent();
  else world.RemoveRoot(_owner);
  _parent = parent;
  // A new parent can change whether the object is active in the hierarchy.
  ++SceneObject::s_activationChanges;
  if (_parent) {
    _parent->_children.push_back(this);
    _parent->CountWatchers(_watchedBelow);
  } else {
    world.AddRoot(_owner);
  }

  if (worldPositionStays) {
    SetPosition(position);
    SetRotation(rotation);
    Vec3 parentScale = _parent ? _parent->LossyScale() : Vec3(1);
    _localScale = Vec3(parentScale.x != 0 ? scale.x / parentScale.x : scale.x,
                       parentScale.y != 0 ? scale.y / parentScale.y : scale.y,
                       parentScale.z != 0 ? scale.z / parentScale.z : scale.z);
  }
  // Under a new parent the world placement changes, or (kept) is rounded afresh.
  if (_watchedBelow > 0) NotifyWatchers();
  _owner.PropagateActivation(wasActive);
}

int Transform::SiblingIndex() const {
  if (!_parent) {
    const auto& roots = _owner.GetWorld().Roots();
    auto it = std::find(roots.begin(), roots.end(), &_owner);
    return it == roots.end() ? 0 : static_cast<int>(it - roots.begin());
  }
  auto it = std::find(_parent->_children.begin(), _parent->_children.end(), this);
  return static_cast<int>(it - _parent->_children.begin());
}

void Transform::SetSiblingIndex(int index) {
  if (!_parent) return;  // root order is creation order
  auto& siblings = _parent->_children;
  std::erase(siblings, this);
  index = std::clamp(index, 0, static_cast<int>(siblings.size()));
  siblings.insert(siblings.begin() + index, this);
  // The order of a search over the scene changes with it.
  ++s_hierarchyChanges;
}

void Transform::SetAsLastSibling() {
  if (_parent) SetSiblingIndex(static_cast<int>(_parent->_children.size()));
}

}  // namespace engine
