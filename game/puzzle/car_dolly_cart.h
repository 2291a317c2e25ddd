// The car on its road: wraps the dolly cart that carries it along the road's path, probes the
// space just ahead of its front, and hands the car to the parking area at the road's end.
#pragma once

#include "engine/path/dolly_cart.h"
#include "engine/physics/collider.h"
#include "game/puzzle/base_car_component.h"

#include <vector>

namespace Velmora::Main {

class CarDollyCart : public BaseCarComponent {
 public:
  void SetDollyCart(engine::DollyCart* cart) { _dollyCart = engine::Ref<engine::DollyCart>(cart); }
  engine::DollyCart* GetDollyCart() const { return _dollyCart.Get(); }

  float Length() { return GetLength(); }
  float GetLength();
  float Position() const;
  void SetPosition(float position);
  void SetSpeed(float speed);
  // True when a collider of another car or an obstacle is within the probe radius of the car's
  // front point on the road.
  bool CollisionDetection();
  // The road's end: the car stops following the path and waits in the parking area.
  void OnEndPosition();

  void OnValidateCore() override {}

 protected:
  void OnInitialize() override {}
  void OnStart() override {}

 private:
  engine::Ref<engine::DollyCart> _dollyCart;
  std::vector<engine::Collider*> _found;  // reused by every probe
};

}  // namespace Velmora::Main
