// The placement of a scene object: local position, rotation and scale relative to its parent,
// the world placement derived from them, and the ordered list of children.
#pragma once

#include "engine/core/math.h"

#include <vector>

namespace engine {

class SceneObject;

// Told when the world placement of a watched transform may have changed: its own local placement,
// an ancestor's, or its parent. Called in the middle of the change, so a watcher only takes note
// (marks something stale); it must not move, reparent or (un)watch transforms from the call.
class TransformWatcher {
 public:
  virtual void OnTransformChanged() = 0;

 protected:
  ~TransformWatcher() = default;
};

class Transform {
 public:
  explicit Transform(SceneObject& owner) : _owner(owner) {}
  Transform(const Transform&) = delete;
  Transform& operator=(const Transform&) = delete;

  SceneObject& Owner() const { return _owner; }

  // --- local placement ---
  const Vec3& LocalPosition() const { return _localPosition; }
  void SetLocalPosition(const Vec3& p) {
    _localPosition = p;
    Changed();
  }
  const Quat& LocalRotation() const { return _localRotation; }
  void SetLocalRotation(const Quat& r) {
    _localRotation = glm::normalize(r);
    Changed();
  }
  const Vec3& LocalScale() const { return _localScale; }
  void SetLocalScale(const Vec3& s) {
    _localScale = s;
    Changed();
  }
  Vec3 LocalEulerAngles() const { return QuatToEuler(_localRotation); }
  void SetLocalEulerAngles(const Vec3& degrees) { SetLocalRotation(EulerToQuat(degrees)); }

  // --- world placement ---
  Vec3 Position() const;
  void SetPosition(const Vec3& world);
  Quat Rotation() const;
  void SetRotation(const Quat& world);
  Vec3 EulerAngles() const { return QuatToEuler(Rotation()); }
  void SetEulerAngles(const Vec3& degrees) { SetRotation(EulerToQuat(degrees)); }
  Vec3 LossyScale() const;
  Mat4 LocalToWorld() const;
  Mat4 WorldToLocal() const { return glm::inverse(LocalToWorld()); }

  Vec3 Forward() const { return Rotation() * kForward; }
  Vec3 Right() const { return Rotation() * kRight; }
  Vec3 Up() const { return Rotation() * kUp; }
  void SetForward(const Vec3& forward) { SetRotation(LookRotation(forward)); }

  Vec3 TransformPoint(const Vec3& local) const { return Vec3(LocalToWorld() * Vec4(local, 1)); }
  Vec3 InverseTransformPoint(const Vec3& world) const { return Vec3(WorldToLocal() * Vec4(world, 1)); }
  Vec3 TransformDirection(const Vec3& local) const { return Rotation() * local; }
  Vec3 InverseTransformDirection(const Vec3& world) const { return glm::inverse(Rotation()) * world; }

  void Translate(const Vec3& worldOffset) { SetPosition(Position() + worldOffset); }
  // Rotates by Euler degrees about the object's own axes.
  void Rotate(const Vec3& degrees) { SetLocalRotation(_localRotation * EulerToQuat(degrees)); }
  void LookAt(const Vec3& worldTarget, const Vec3& up = kUp) { SetForward(worldTarget - Position()); (void)up; }

  // Grows whenever any transform's placement or parent changes, so caches of world placements
  // (the physics world's) can tell in one comparison that nothing has moved.
  static uint64_t ChangeCount() { return s_changes; }
  // Counts re-parentings and moves among siblings: what lays out differently under a new parent
  // or in a new order (a kept scene search) watches this.
  static uint64_t HierarchyChangeCount() { return s_hierarchyChanges; }

  // Watchers hear of every change to this transform's world placement, so a cache of it (the
  // physics world's collider placements) re-reads only what moved. A watcher must be removed
  // before it dies; one left on a destroyed object is never called again.
  void AddWatcher(TransformWatcher& watcher);
  void RemoveWatcher(TransformWatcher& watcher);

  // --- hierarchy ---
  Transform* Parent() const { return _parent; }
  // Reparents; with worldPositionStays the world placement is kept, otherwise the local one.
  void SetParent(Transform* parent, bool worldPositionStays = true);
  int ChildCount() const { return static_cast<int>(_children.size()); }
  Transform& Child(int index) const { return *_children.at(static_cast<size_t>(index)); }
  const std::vector<Transform*>& Children() const { return _children; }
  int SiblingIndex() const;
  void SetSiblingIndex(int index);
  void SetAsFirstSibling() { SetSiblingIndex(0); }
  void SetAsLastSibling();
  Transform& Root();
  bool IsChildOf(const Transform& ancestor) const;

 private:
  friend class SceneObject;
  friend class World;
  void DetachFromParent();
  void Changed() {
    ++s_changes;
    if (_watchedBelow > 0) NotifyWatchers();
  }
  void NotifyWatchers();
  // Adds to the watcher count of this transform and its ancestors.
  void CountWatchers(int delta);

  static inline uint64_t s_changes = 0;
  static inline uint64_t s_hierarchyChanges = 0;

  SceneObject& _owner;
  Transform* _parent = nullptr;
  std::vector<Transform*> _children;
  Vec3 _localPosition{0};
  Quat _localRotation = IdentityRotation();
  Vec3 _localScale{1};
  std::vector<TransformWatcher*> _watchers;
  // Watchers on this transform and its descendants: a change walks down only into the children
  // that have some, so moving a car does not visit its mesh parts, nor a panel the whole UI.
  int _watchedBelow = 0;
};

// A watcher of one transform that remembers which and stops watching when told or when it ends:
// for a component watching its own object, whose transform outlives the component.
class TransformWatch : public TransformWatcher {
 public:
  TransformWatch() = default;
  TransformWatch(const TransformWatch&) = delete;
  TransformWatch& operator=(const TransformWatch&) = delete;
  ~TransformWatch() { Unwatch(); }

  bool Watching() const { return _watched != nullptr; }
  void Watch(Transform& transform) {
    if (_watched) return;
    transform.AddWatcher(*this);
    _watched = &transform;
  }
  void Unwatch() {
    if (!_watched) return;
    _watched->RemoveWatcher(*this);
    _watched = nullptr;
  }

 private:
  Transform* _watched = nullptr;
};

}  // namespace engine
