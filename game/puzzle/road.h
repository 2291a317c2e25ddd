// A road: the cars that arrive one behind another along one smooth path. It lines them up
// bumper to bumper from the path's end when the stage starts, lets each creep forward at the
// road speed until something is just ahead of it, and hands a car to the parking area when it
// reaches the end of the path.
#pragma once

#include "engine/path/smooth_path.h"
#include "game/puzzle/car_dolly_cart.h"

#include <vector>

namespace Velmora::Main {

class Road : public engine::Component {
 public:
  // Finds the path on the road's own object and the cars under the road (front car first), and
  // lines them up.
  void Initialize();
  void Alignment() { Initialize(); }

  const std::vector<engine::Ref<CarDollyCart>>& Carts() const { return _carDollyCarts; }
  engine::SmoothPath* Path() const { return _pathBase.Get(); }
  // No car on the road is rolling forward: each one is held by what stands ahead of it.
  bool IsAtRest() const;

 protected:
  void Update() override;

 private:
  static void Alignment(engine::SmoothPath& pathBase, const std::vector<engine::Ref<CarDollyCart>>& dollyCarts);

  engine::Ref<engine::SmoothPath> _pathBase;
  std::vector<engine::Ref<CarDollyCart>> _carDollyCarts;
};

}  // namespace Velmora::Main
