// One stage played headless through the real builder, roads, navigation and car mover, as a
// level checker needs it: build it afresh, play moves (a car number sent to a space number) the
// way the game's taps do, wait until everything on the lot stands still, and ask which spaces a
// car could reach from where everything stands now.
#pragma once

#include "engine/app/headless_runner.h"
#include "engine/core/world.h"
#include "game/puzzle/parking_no.h"

#include <memory>
#include <string>
#include <vector>

namespace engine {
class TileCache;
}

namespace Velmora::Main {
class CarCore;
class ParkingSpace;
class Stage;
class StageProvider;
}  // namespace Velmora::Main

namespace Velmora::Tools {

struct Move {
  Main::ParkingNo car = Main::ParkingNo::Free;
  Main::ParkingNo space = Main::ParkingNo::Free;
  bool operator==(const Move&) const = default;
};

std::string ToString(const Move& move);
std::string ToString(const std::vector<Move>& moves);

enum class MoveOutcome {
  Parked,    // the car drove to the space
  Refused,   // the drive was refused (the car's miss-take)
  NotReady,  // the car is not waiting in the parking area (still on its road, or driving)
  Unknown,   // no such car or space
  Stuck,     // the drive did not end within the frame budget
};

const char* ToString(MoveOutcome outcome);

// Where one car stands on a lot at rest, exactly: on its road (and how far along), waiting at
// its road's end, or in a space, with its position and heading. Two move orders can leave a car
// in the same space at different headings, and the heading decides whether it reverses out and
// which gaps its body leaves for the others, so the pose is part of the state.
struct CarPose {
  enum class Phase : int { Road, Waiting, Space } phase = Phase::Road;
  int space = -1;   // index into the session's spaces, in the Space phase
  float along = 0;  // distance along the road, in the Road phase
  engine::Vec3 position{0};
  engine::Quat rotation{1, 0, 0, 0};
};
using Snapshot = std::vector<CarPose>;  // one pose per car, in the stage's order

// A snapshot rounded so that the float noise of two move orders that end in the same lot does
// not tell them apart: per car its phase and space, its place to 2 cm and its heading to
// `headingStep` degrees. At 1 degree the key is faithful. A drive ends its car a few degrees off
// the bay's axis, by an amount that depends on where the drive came from, so a coarser step
// (90: facing in, out or across) merges lots whose cars differ only by that skew; that keeps
// the graph of a 7-car level small, at the price of treating those skews as alike.
using StateKey = std::vector<int>;
StateKey KeyOf(const Snapshot& snapshot, float headingStep = 1.0f);
// The heading about the up axis, in degrees (0 faces +z).
float HeadingOf(const engine::Quat& rotation);

class StageSession {
 public:
  explicit StageSession(std::shared_ptr<const engine::ObjectTemplate> stage);
  ~StageSession();
  StageSession(const StageSession&) = delete;
  StageSession& operator=(const StageSession&) = delete;

  // Destroys the stage in play, builds a fresh one, initialises it and lets the roads deliver
  // their front cars. False when the lot does not come to rest.
  bool Reset();
  // Sends the car to the space as a tap on the space does, then waits until the drive has
  // ended and the roads have moved their queues up.
  MoveOutcome Play(const Move& move);
  // Spaces (indices) the car could drive to now: the same search the mover makes before a
  // drive, for each space no car stands in.
  std::vector<int> ReachableSpaces(int carIndex);

  StateKey Key() const { return KeyOf(Capture()); }
  Snapshot Capture() const;
  // Builds a fresh stage and puts every car where the snapshot says, without replaying the moves
  // that led there: road cars are moved along their roads, cars that left their road are handed
  // to the parking area and set down in their spaces at their poses. False when the lot that
  // comes to rest is not the snapshot's (the caller then falls back on a replay).
  bool Restore(const Snapshot& snapshot);
  bool IsCompleted() const;
  bool IsWaiting(int carIndex) const;  // in the parking area and not driving

  const std::vector<Main::CarCore*>& Cars() const { return _cars; }
  const std::vector<Main::ParkingSpace*>& Spaces() const { return _spaces; }
  int CarIndex(Main::ParkingNo number) const;
  int SpaceIndex(Main::ParkingNo number) const;
  engine::World& GetWorld() { return _runner.GetWorld(); }
  uint64_t FramesRun() const { return _framesRun; }
  // The navigation graphs of this and every later stage the session builds reuse their tiles
  // through this cache (null: they build every tile they rescan, as the game does).
  void UseTileCache(std::shared_ptr<engine::TileCache> cache);

 private:
  // Steps until no car drives and nothing has moved for two frames in a row.
  bool Settle(int maxFrames);
  std::vector<engine::Vec3> CarPositions() const;
  // Builds the stage afresh and collects its cars and spaces; not yet stepped.
  void Build(bool scanOnStart);

  std::shared_ptr<const engine::ObjectTemplate> _template;
  engine::HeadlessRunner _runner;
  Main::StageProvider* _provider = nullptr;
  Main::Stage* _stage = nullptr;
  std::vector<Main::CarCore*> _cars;
  std::vector<Main::ParkingSpace*> _spaces;
  uint64_t _framesRun = 0;
  std::shared_ptr<engine::TileCache> _tileCache;
};

}  // namespace Velmora::Tools
