// Drives a car from the parking area to the space it was sent to: searches a path over the lot
// (the car's own colliders leave the obstacle layers first), refuses when the path ends more
// than 0.3 from the space, and otherwise follows it at the road speed, forwards or reversing
// out when the path starts behind the car. Over the last stretch of the drive the car turns
// square to the bay's axis (facing in or out, whichever it is nearer) and onto the bay's centre
// line, so it comes to rest straight and centred; the drive's duration is the path's alone.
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
  // `bayAxis`: the direction the car ends squared to (either way along it), or zero for none.
  engine::Task<bool> Move(engine::Vec3 destination, engine::CancellationToken ct,
                          engine::Vec3 bayAxis = engine::Vec3(0));
  engine::Task<> Search(engine::Vec3 destination, engine::CancellationToken ct);
  void SetCarLayer(int layer);

 public:
  // How far before its end a drive starts turning square to the bay.
  static constexpr float kSquaringDistance = 1.0f;

  engine::Ref<engine::PathAgent> _ai;
  engine::Ref<engine::Seeker> _seeker;
  engine::Subject<engine::Unit> _onDriveStart;
};

}  // namespace Velmora::Main
