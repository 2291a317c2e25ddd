// Base of the car components: finds the car's core on its own object or the nearest ancestor,
// and calls OnInitialize when the core initialises and OnStart on the component's first frame
// (once the core has started). A component added to a car that has already initialised gets
// OnInitialize at once.
#pragma once

#include "game/puzzle/car_core.h"

namespace Velmora::Main {

class BaseCarComponent : public engine::Component {
 public:
  // Called when the car is edited in the stage builder: components reflect authored values.
  virtual void OnValidateCore() = 0;

 protected:
  CarCore* Core();
  virtual void OnInitialize() = 0;
  virtual void OnStart() = 0;

  // Subclasses that override these call the base versions.
  void Awake() override;
  void Start() override;

 private:
  engine::Ref<CarCore> _core;
};

}  // namespace Velmora::Main
