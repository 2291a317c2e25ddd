// Colliders in a Bullet collision world, and the queries over it.
#include "engine/physics/physics_world.h"

#include "engine/core/scene_object.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/sphere_collider.h"

#include <btBulletCollisionCommon.h>

#include <algorithm>
#include <cmath>

namespace engine {

// One collider's stand-in inside Bullet, with the exact shape it had at the last sync. It watches
// its collider's transform, and joins the world's list of bodies to re-place when that moves.
struct PhysicsBody final : TransformWatch {
  Collider* collider = nullptr;
  size_t index = 0;    // in PhysicsWorld::_colliders and Impl::bodies
  uint64_t order = 0;  // registration stamp: overlap results come in this order
  btCollisionObject object;
  std::unique_ptr<btConvexInternalShape> shape;
  OrientedBox box;
  Sphere sphere;
  Bounds bounds;
  bool placed = false;  // false until the first sync
  bool finite = true;   // a placement with NaN or infinity in it is left out of every query
  bool stale = false;   // listed in `staleList`, to be re-placed at the next sync
  std::vector<PhysicsBody*>* staleList = nullptr;
  Vec4 shapeAtSync{0};  // the collider's own centre and size (or radius) at the last full sync
  Vec3 centerAtSync{0};

  void MarkStale() {
    if (stale) return;
    stale = true;
    staleList->push_back(this);
  }
  void OnTransformChanged() override { MarkStale(); }
};

namespace {

btVector3 ToBullet(const Vec3& v) { return {v.x, v.y, v.z}; }

bool Findable(const PhysicsBody& body, uint32_t layerMask) {
  return body.finite && (layerMask & (1u << static_cast<uint32_t>(body.collider->Layer()))) != 0;
}

// Bullet's tree builds groups this small bottom up, at a cost cubic in their size: its default of
// 128 makes a rebuild of a few hundred leaves cost milliseconds.
constexpr int kTreeBottomUpLeaves = 4;
constexpr size_t kInsertWear = 4;

bool IsFinite(const Bounds& b) {
  return std::isfinite(b.min.x) && std::isfinite(b.min.y) && std::isfinite(b.min.z) && std::isfinite(b.max.x) &&
         std::isfinite(b.max.y) && std::isfinite(b.max.z);
}

// Only the broadphase tree is queried here, so the dispatcher never makes contact manifolds or
// pair algorithms; Bullet's default pools for them (4096 of each, every one touched when the pool
// is set up) were four megabytes of resident memory per world. Should anything ever ask for more,
// Bullet falls back to the heap.
btDefaultCollisionConstructionInfo SmallPools() {
  btDefaultCollisionConstructionInfo info;
  info.m_defaultMaxPersistentManifoldPoolSize = 16;
  info.m_defaultMaxCollisionAlgorithmPoolSize = 16;
  return info;
}

}  // namespace

struct PhysicsWorld::Impl {
  btDefaultCollisionConfiguration configuration{SmallPools()};
  btCollisionDispatcher dispatcher{&configuration};
  btDbvtBroadphase broadphase;
  btCollisionWorld world{&dispatcher, &broadphase, &configuration};
  std::vector<std::unique_ptr<PhysicsBody>> bodies;
  uint64_t nextOrder = 1;
  size_t finiteBodies = 0;            // placed with finite bounds, so in the tree where they are
  std::vector<PhysicsBody*> stale;    // moved, reshaped or new since the last sync
  std::vector<PhysicsBody*> scratch;  // overlap candidates, kept to spare an allocation a query
  btNodeStack treeStack;              // the same for the tree walk
  // Wear on the tree since it was last rebuilt: leaves inserted (kInsertWear each) or moved (one
  // each). Bullet keeps its tree in shape in the pair search, which nothing here runs; inserted
  // one by one along a road, the cars made a chain a hundred levels deep. A moved leaf is put
  // back near where it was, which wears the tree far less.
  size_t treeWear = 0;
  // Full sync only: nothing moved and no collider came or went since the last one.
  uint64_t transformsAtSync = 0;
  bool membershipChanged = true;
};

namespace {

// A collider's own shape fields, which are plain data that may be edited at any time.
void ShapeOf(const Collider& collider, Vec3& center, Vec4& shape) {
  if (collider.Kind() == ColliderKind::Box) {
    auto& box = static_cast<const BoxCollider&>(collider);
    center = box.center;
    shape = Vec4(box.size.Value(), 0);
  } else {
    auto& sphere = static_cast<const SphereCollider&>(collider);
    center = sphere.center;
    shape = Vec4(sphere.radius.Value());
  }
}

}  // namespace

PhysicsWorld::PhysicsWorld(World&) : _impl(std::make_unique<Impl>()) {
  // Nothing reads overlapping pairs, so a moved proxy need not look for new ones.
  _impl->broadphase.m_deferedcollide = true;
}

PhysicsWorld::~PhysicsWorld() { OnShutdown(); }

void PhysicsWorld::OnShutdown() {
  // Colliders are normally gone by now; any left must not call back into a dead world.
  for (auto& body : _impl->bodies) {
    _impl->membershipChanged = true;
    _impl->world.removeCollisionObject(&body->object);
    body->Unwatch();
    body->collider->_physics = nullptr;
    body->collider->_body = nullptr;
  }
  _impl->bodies.clear();
  _impl->stale.clear();
  _impl->finiteBodies = 0;
  _colliders.clear();
}

void PhysicsWorld::Register(Collider& collider) {
  if (collider._physics) return;
  _impl->membershipChanged = true;
  auto body = std::make_unique<PhysicsBody>();
  body->collider = &collider;
  body->index = _impl->bodies.size();
  body->order = _impl->nextOrder++;
  if (collider.Kind() == ColliderKind::Box) body->shape = std::make_unique<btBoxShape>(btVector3(0.5f, 0.5f, 0.5f));
  else body->shape = std::make_unique<btSphereShape>(0.5f);
  body->object.setCollisionShape(body->shape.get());
  body->object.setUserPointer(body.get());
  // A filter mask of 0: the broadphase keeps no overlapping pairs, which nothing here would read.
  _impl->world.addCollisionObject(&body->object, btBroadphaseProxy::StaticFilter, 0);
  _impl->treeWear += kInsertWear;
  collider._physics = this;
  collider._body = body.get();
  body->staleList = &_impl->stale;
  body->MarkStale();
  body->Watch(collider.GetTransform());
  _colliders.push_back(&collider);
  _impl->bodies.push_back(std::move(body));
}

void PhysicsWorld::ShapeChanged(Collider& collider) {
  if (collider._physics == this && collider._body) collider._body->MarkStale();
}

void PhysicsWorld::Unregister(Collider& collider) {
  PhysicsBody* body = collider._body;
  if (collider._physics != this || !body) return;
  _impl->membershipChanged = true;
  _impl->world.removeCollisionObject(&body->object);
  body->Unwatch();
  if (body->stale) std::erase(_impl->stale, body);
  if (body->placed && body->finite) --_impl->finiteBodies;
  size_t index = body->index;
  size_t last = _impl->bodies.size() - 1;
  if (index != last) {
    std::swap(_impl->bodies[index], _impl->bodies[last]);
    std::swap(_colliders[index], _colliders[last]);
    _impl->bodies[index]->index = index;
  }
  _impl->bodies.pop_back();
  _colliders.pop_back();
  collider._physics = nullptr;
  collider._body = nullptr;
}

bool PhysicsWorld::NothingChangedSinceFullSync() {
  Impl& impl = *_impl;
  if (impl.membershipChanged || impl.transformsAtSync != Transform::ChangeCount()) return false;
  for (auto& owned : impl.bodies) {
    Vec3 center;
    Vec4 shape;
    ShapeOf(*owned->collider, center, shape);
    if (center != owned->centerAtSync || shape != owned->shapeAtSync) return false;
  }
  return true;
}

void PhysicsWorld::SyncTransforms() {
  Impl& impl = *_impl;
  if (_fullSync) {
    if (NothingChangedSinceFullSync()) {
      // Shape edits were already judged by the comparison above; nothing waits.
      for (PhysicsBody* body : impl.stale) body->stale = false;
      impl.stale.clear();
      return;
    }
    impl.transformsAtSync = Transform::ChangeCount();
    impl.membershipChanged = false;
    for (auto& owned : impl.bodies) {
      ShapeOf(*owned->collider, owned->centerAtSync, owned->shapeAtSync);
      owned->MarkStale();
    }
  }
  // Placing a body never moves a transform, so the list cannot grow while it is worked through.
  for (PhysicsBody* body : impl.stale) {
    body->stale = false;
    Refresh(*body);
  }
  impl.stale.clear();
  // A top-down rebuild costs O(n log n): once a quarter of the tree was inserted, or as many moves
  // were made as it has leaves, it is paid for.
  btDbvt& tree = impl.broadphase.m_sets[0];
  if (!_fullSync && impl.treeWear >= std::max<size_t>(16, static_cast<size_t>(tree.m_leaves))) {
    tree.optimizeTopDown(kTreeBottomUpLeaves);
    impl.treeWear = 0;
  }
}

PhysicsWorld::Placed PhysicsWorld::PlacedAt(size_t index) const {
  const PhysicsBody& body = *_impl->bodies[index];
  return {body.box, body.sphere, body.bounds};
}

void PhysicsWorld::Refresh(PhysicsBody& body) {
  bool moved = false;
  if (body.collider->Kind() == ColliderKind::Box) {
    OrientedBox box = static_cast<BoxCollider*>(body.collider)->WorldBox();
    if (!body.placed || !(box == body.box)) {
      body.box = box;
      body.bounds = box.WorldBounds();
      moved = true;
    }
  } else {
    Sphere sphere = static_cast<SphereCollider*>(body.collider)->WorldSphere();
    if (!body.placed || !(sphere == body.sphere)) {
      body.sphere = sphere;
      body.bounds = sphere.WorldBounds();
      moved = true;
    }
  }
  if (!moved) return;
  bool wasCounted = body.placed && body.finite;
  body.placed = true;
  body.finite = IsFinite(body.bounds);
  if (body.finite) Place(body);
  _impl->finiteBodies += static_cast<size_t>(body.finite) - static_cast<size_t>(wasCounted);
}

void PhysicsWorld::Place(PhysicsBody& body) {
  // Bullet's object mirrors the shape (a unit box stretched, turned and moved; a sphere), though
  // only its bounds are ever read.
  if (body.collider->Kind() == ColliderKind::Box) {
    const OrientedBox& box = body.box;
    body.object.setWorldTransform(
        btTransform(btQuaternion(box.rotation.x, box.rotation.y, box.rotation.z, box.rotation.w), ToBullet(box.center)));
    body.shape->setLocalScaling(ToBullet(glm::max(box.halfExtents * 2.0f, Vec3(1e-6f))));
  } else {
    body.object.setWorldTransform(btTransform(btQuaternion::getIdentity(), ToBullet(body.sphere.center)));
    static_cast<btSphereShape*>(body.shape.get())->setUnscaledRadius(body.sphere.radius);
  }
  // The bounds go straight into the tree, padded only enough that rounding cannot make the tree
  // drop a ray or probe that just grazes the shape; the exact tests decide the rest.
  Vec3 pad = Vec3(1e-4f) + glm::max(glm::abs(body.bounds.min), glm::abs(body.bounds.max)) * 1e-6f;
  btVector3 low = ToBullet(body.bounds.min - pad), high = ToBullet(body.bounds.max + pad);
  // Bullet keeps each leaf's box a little larger than asked and moves the leaf in the tree only
  // once the bounds leave it: those moves are what wears the tree down.
  auto* proxy = static_cast<btDbvtProxy*>(body.object.getBroadphaseHandle());
  if (!proxy->leaf->volume.Contain(btDbvtVolume::FromMM(low, high))) ++_impl->treeWear;
  _impl->broadphase.setAabb(proxy, low, high, &_impl->dispatcher);
}

// ---------------------------------------------------------------------------------------------
// Ray casts

template <class Visit>
void PhysicsWorld::CastRay(const Ray& rawRay, float maxDistance, uint32_t layerMask, Visit&& visit) {
  float length = glm::length(rawRay.direction);
  if (!(length > 0) || !(maxDistance >= 0) || std::isnan(maxDistance)) return;
  Ray ray{rawRay.origin, rawRay.direction / length};
  if (!std::isfinite(ray.origin.x + ray.origin.y + ray.origin.z) || !std::isfinite(length)) return;
  SyncTransforms();
  if (_impl->finiteBodies == 0) return;

  // Bullet wants a finite segment. Past the far corner of everything there is nothing to hit, so
  // an endless ray stops there; that also keeps the segment's float precision at scene scale.
  // The tree's root box holds every body (a little loosely), and stays current as bodies move.
  btVector3 treeMin, treeMax;
  _impl->broadphase.getBroadphaseAabb(treeMin, treeMax);
  Vec3 lowest(treeMin.x(), treeMin.y(), treeMin.z()), highest(treeMax.x(), treeMax.y(), treeMax.z());
  Vec3 farCorner = glm::max(glm::abs(lowest - ray.origin), glm::abs(highest - ray.origin));
  float reach = std::min(maxDistance, glm::length(farCorner) + 1.0f);

  struct Callback : btBroadphaseRayCallback {
    const Ray& ray;
    float maxDistance;
    uint32_t mask;
    Visit& visit;
    Callback(const Ray& r, float d, uint32_t m, Visit& v) : ray(r), maxDistance(d), mask(m), visit(v) {}
    bool process(const btBroadphaseProxy* proxy) override {
      auto* object = static_cast<const btCollisionObject*>(proxy->m_clientObject);
      auto* body = static_cast<PhysicsBody*>(object->getUserPointer());
      if (!Findable(*body, mask)) return true;
      ShapeHit hit;
      bool entered = body->collider->Kind() == ColliderKind::Box ? IntersectRay(body->box, ray, maxDistance, hit)
                                                                 : IntersectRay(body->sphere, ray, maxDistance, hit);
      if (entered) visit(*body, hit);
      return true;
    }
  } callback(ray, maxDistance, layerMask, visit);

  btVector3 from = ToBullet(ray.origin);
  btVector3 to = ToBullet(ray.GetPoint(reach));
  for (int axis = 0; axis < 3; ++axis) {
    float d = ray.direction[axis];
    callback.m_rayDirectionInverse[axis] = d == 0 ? BT_LARGE_FLOAT : 1 / d;
    callback.m_signs[axis] = callback.m_rayDirectionInverse[axis] < 0;
  }
  callback.m_lambda_max = reach;
  _impl->broadphase.rayTest(from, to, callback);
}

namespace {

RaycastHit MakeHit(const PhysicsBody& body, const Ray& ray, const ShapeHit& shapeHit) {
  float length = glm::length(ray.direction);
  RaycastHit hit;
  hit.collider = body.collider;
  hit.sceneObject = &body.collider->GetSceneObject();
  hit.distance = shapeHit.distance;
  hit.point = ray.origin + ray.direction / length * shapeHit.distance;
  hit.normal = shapeHit.normal;
  return hit;
}

}  // namespace

bool PhysicsWorld::Raycast(const Ray& ray, RaycastHit& hit, float maxDistance, uint32_t layerMask) {
  const PhysicsBody* nearest = nullptr;
  ShapeHit best;
  CastRay(ray, maxDistance, layerMask, [&](const PhysicsBody& body, const ShapeHit& candidate) {
    // Equal distances: the earlier-registered collider, so the answer does not depend on the tree.
    if (!nearest || candidate.distance < best.distance ||
        (candidate.distance == best.distance && body.order < nearest->order)) {
      nearest = &body;
      best = candidate;
    }
  });
  if (!nearest) return false;
  hit = MakeHit(*nearest, ray, best);
  return true;
}

std::vector<RaycastHit> PhysicsWorld::RaycastAll(const Ray& ray, float maxDistance, uint32_t layerMask) {
  std::vector<std::pair<uint64_t, RaycastHit>> found;
  CastRay(ray, maxDistance, layerMask, [&](const PhysicsBody& body, const ShapeHit& candidate) {
    found.emplace_back(body.order, MakeHit(body, ray, candidate));
  });
  std::sort(found.begin(), found.end(), [](const auto& a, const auto& b) {
    return a.second.distance != b.second.distance ? a.second.distance < b.second.distance : a.first < b.first;
  });
  std::vector<RaycastHit> hits;
  hits.reserve(found.size());
  for (auto& entry : found) hits.push_back(entry.second);
  return hits;
}

// ---------------------------------------------------------------------------------------------
// Overlaps

std::vector<Collider*> PhysicsWorld::OverlapSphere(Vec3 center, float radius, uint32_t layerMask) {
  std::vector<Collider*> results;
  OverlapSphere(center, radius, layerMask, results);
  return results;
}

void PhysicsWorld::OverlapSphere(Vec3 center, float radius, uint32_t layerMask, std::vector<Collider*>& results) {
  results.clear();
  if (!(radius >= 0)) return;
  if (!std::isfinite(center.x + center.y + center.z + radius)) return;
  SyncTransforms();
  if (_impl->finiteBodies == 0) return;

  // The tree walked directly rather than through the broadphase's aabbTest, which allocates its
  // stack on every call: with a probe per queued car per frame that was most of a probe's cost.
  struct Callback : btDbvt::ICollide {
    Sphere probe;
    uint32_t mask;
    std::vector<PhysicsBody*>& found;
    explicit Callback(std::vector<PhysicsBody*>& out) : found(out) {}
    void Process(const btDbvtNode* leaf) override {
      auto* proxy = static_cast<const btBroadphaseProxy*>(leaf->data);
      auto* object = static_cast<const btCollisionObject*>(proxy->m_clientObject);
      auto* body = static_cast<PhysicsBody*>(object->getUserPointer());
      if (!Findable(*body, mask)) return;
      bool touches = body->collider->Kind() == ColliderKind::Box ? Overlaps(body->box, probe) : Overlaps(body->sphere, probe);
      if (touches) found.push_back(body);
    }
  } callback(_impl->scratch);
  callback.found.clear();
  callback.probe = {center, radius};
  callback.mask = layerMask;
  btVector3 low = ToBullet(center - Vec3(radius)), high = ToBullet(center + Vec3(radius));
  if (_fullSync) {
    struct Earlier : btBroadphaseAabbCallback {
      Callback& walk;
      explicit Earlier(Callback& w) : walk(w) {}
      bool process(const btBroadphaseProxy* proxy) override {
        walk.Process(static_cast<const btDbvtProxy*>(proxy)->leaf);
        return true;
      }
    } earlier(callback);
    _impl->broadphase.aabbTest(low, high, earlier);
  } else {
    btDbvtVolume volume = btDbvtVolume::FromMM(low, high);
    for (const btDbvt& tree : _impl->broadphase.m_sets)
      tree.collideTVNoStackAlloc(tree.m_root, volume, _impl->treeStack, callback);
  }
  std::sort(callback.found.begin(), callback.found.end(),
            [](const PhysicsBody* a, const PhysicsBody* b) { return a->order < b->order; });
  for (PhysicsBody* body : callback.found) results.push_back(body->collider);
}

}  // namespace engine
