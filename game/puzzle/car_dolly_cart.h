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
  // Where the probe goes: kept while the cart, its path and the car's length stay as they were,
  // so a waiting car does not evaluate the path again every frame.
  engine::Vec3 ProbePoint(engine::DollyCart& cart, engine::SmoothPath& path);

  engine::Ref<engine::DollyCart> _dollyCart;
  std::vector<engine::Collider*> _found;  // reused by every probe
  uint32_t _probeMask = 0;                // the layer names registered once, on the first probe
  struct ProbeKey {
    const engine::SmoothPath* path = nullptr;
    uint64_t pathRevision = 0;
    float position = 0, length = 0;
    engine::PathUnits units = engine::PathUnits::Distance;
    bool operator==(const ProbeKey&) const = default;
  };
  ProbeKey _probeKey;
  engine::Vec3 _probePoint{0};
  bool _probeKnown = false;
};

}  // namespace Velmora::Main
