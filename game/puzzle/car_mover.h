// Drives a car from the parking area to the space it was sent to: searches a path over the lot
// (the car's own colliders leave the obstacle layers first), refuses when the path ends more
// than 0.3 from the space, and otherwise follows it at the road speed, forwards or reversing
// out when the path starts behind the car.
#pragma once

#include "engine/async/async.h"
#include "engine/nav/path_agent.h"
#include "engine/nav/seeker.h"
#include "engine/rx/subject.h"
#include "game/puzzle/base_car_component.h"

namespace Velmora::Main {

class CarMover : public BaseCarComponent {
 public:
  // Searches without driving: true when the destination can be reached (nearer than 0.3).
  engine::Task<bool> GetIsMovable(engine::Vec3 destination, engine::CancellationToken ct = {});

  void OnValidateCore() override;

  // The car starts driving: its path was found and it sets off along it, which may be a while
  // after the begin-move (the search, the wait for its turn). Its end of move or the car's
  // destruction ends the drive.
  engine::Observable<engine::Unit> OnDriveStart() const { return _onDriveStart.AsObservable(); }

 protected:
  void OnInitialize() override;
  void OnStart() override {}

 private:
  engine::Task<> Move(engine::CancellationToken ct);
  engine::Task<bool> Move(engine::Vec3 destination, engine::CancellationToken ct);
  engine::Task<> Search(engine::Vec3 destination, engine::CancellationToken ct);
  void SetCarLayer(int layer);

  engine::Ref<engine::PathAgent> _ai;
  engine::Ref<engine::Seeker> _seeker;
  engine::Subject<engine::Unit> _onDriveStart;
};

}  // namespace Velmora::Main
