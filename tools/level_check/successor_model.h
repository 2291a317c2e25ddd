// A state's moves and where they lead, worked out on the lot at rest instead of driven frame by
// frame. The cars of one built stage are set where the state says; the mover's own search on the
// rescanned navigation graph tells which spaces each waiting or parked car can reach, and the
// drive's end follows from its path: every arrival ends on the space's centre, squared to the
// bay's axis, facing in or out as the car faces when it starts to turn square. What a drive
// leaves behind on the roads (a queue rolling up once its front car has gone) is learnt from
// real drives and reused wherever the same queue rolls with the same things standing near its
// road. A move whose outcome is not certain this way (a facing too close to call, a queue that
// rolls next to the moving car, one not seen yet) is left to a real drive.
#pragma once

#include "tools/level_check/road_samples.h"
#include "tools/level_check/stage_session.h"

#include <map>
#include <string>
#include <vector>

namespace Velmora::Tools {

struct LegalMove {
  int car = -1;  // indices into the session's cars and spaces
  int space = -1;
  std::vector<engine::Vec3> path;  // the path the mover's search finds for the drive
};

// A road's queue and what stands near the road, before it rolls up; and its cars' poses after.
using RollKey = std::vector<int>;
using RollMemo = std::map<RollKey, std::vector<CarPose>>;

struct MovePlan {
  enum class Kind {
    Derived,    // `result` is the state the move leads to
    Learnable,  // only a queue's roll is unknown: drive it, then Learn from the outcome
    Drive,      // drive it for real
  } kind = Kind::Drive;
  Snapshot result;
  bool goal = false;  // the result completes the level
  struct Roll {
    int road = -1;
    RollKey key;
  };
  std::vector<Roll> rolls;  // the queues this move sets rolling
  std::string why;          // why a real drive is needed
};

class SuccessorModel {
 public:
  // The session's stage is only posed, never stepped; a session rebuilt in between (for a real
  // drive) is fine, since every question poses all cars afresh.
  explicit SuccessorModel(StageSession& session);

  // The moves the game allows in this state: the mover's own search, car by car.
  std::vector<LegalMove> LegalMoves(const Snapshot& state);
  MovePlan Plan(const Snapshot& state, const LegalMove& move);
  // Records the queues a real drive of a Learnable plan rolled up.
  void Learn(const MovePlan& plan, const Snapshot& after);

  RollMemo& Memo() { return _memo; }

 private:
  struct RoadShape {
    std::vector<int> cars;  // front car first
    RoadSamples samples;    // points along the path, (x, z)
  };
  void Pose(const Snapshot& state);
  // Whether the car, standing so, could stop a queued car on the road.
  bool Near(int road, int car, const CarPose& pose) const;
  int RoadOf(int car) const { return _roadOfCar[static_cast<size_t>(car)]; }

  StageSession& _session;
  std::vector<RoadShape> _roads;
  std::vector<int> _roadOfCar;  // -1 for a car that starts parked
  RollMemo _memo;
};

}  // namespace Velmora::Tools
