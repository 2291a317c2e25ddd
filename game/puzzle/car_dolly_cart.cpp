// Road probe and hand-over.
#include "game/puzzle/car_dolly_cart.h"

#include "engine/physics/physics.h"
#include "game/puzzle/game_layers.h"
#include "game/puzzle/game_settings.h"

namespace Velmora::Main {

// Reads and moves the cart beneath a car and tests the road ahead with an overlap sphere. With no
// cart or core, reads give 0 and writes do nothing. The probe point is cached between calls, but
// the overlap query runs afresh on each probe.
float CarDollyCart::GetLength() {
  CarCore* core = Core();
  return core ? core->Length() : 0;
}

float CarDollyCart::Position() const { return _dollyCart ? _dollyCart->position : 0; }

void CarDollyCart::SetPosition(float position) {
  if (auto* cart = _dollyCart.Get()) cart->SetCartPosition(position);
}

void CarDollyCart::SetSpeed(float speed) {
  if (auto* cart = _dollyCart.Get()) cart->speed = speed;
}

bool CarDollyCart::CollisionDetection() {
  engine::DollyCart* cart = _dollyCart.Get();
  if (!cart || !cart->path) return false;
  if (_probeMask == 0) _probeMask = RoadProbeMask();
  engine::Physics::OverlapSphere(ProbePoint(*cart, *cart->path), GameSettings::OverlapSphereRadius, _probeMask, _found);
  // The car's own colliders sit on direct children of the car's object.
  engine::SceneObject* self = &GetSceneObject();
  // Only the immediate parent is compared, so a collider nested deeper under this car would count
  // as an obstacle.
  for (engine::Collider* collider : _found)
    if (collider->GetSceneObject().Parent() != self) return true;
  return false;
}

engine::Vec3 CarDollyCart::ProbePoint(engine::DollyCart& cart, engine::SmoothPath& path) {
  ProbeKey key{&path, path.Revision(), cart.position, GetLength(), cart.positionUnits};
  if (_probeKnown && key == _probeKey) return _probePoint;
  // The cart's position is the car's centre, so its front is half a length ahead.
  float front = path.StandardizeUnit(key.position + 0.5f * key.length, key.units);
  // With the cart at 10 and a car 4 long, StandardizeUnit receives 12 before the path is
  // evaluated.
  _probePoint = path.EvaluatePosition(front, key.units);
  _probeKey = key;
  _probeKnown = true;
  return _probePoint;
}

void CarDollyCart::OnEndPosition() {
  CarCore* core = Core();
  if (!core || core->IsInParking()) return;
  // The cart is disabled before OnEntrance, so the entrance code runs with the cart already off.
  if (auto* cart = _dollyCart.Get()) cart->SetEnabled(false);
  core->OnEntrance();
}

}  // namespace Velmora::Main
