// Building, playing and probing a stage headless.
#include "tools/level_check/stage_session.h"

#include "engine/nav/nav_graph.h"
#include "engine/nav/tile_cache.h"
#include "game/kit/scene_object_extensions.h"
#include "game/puzzle/car_core.h"
#include "game/puzzle/car_dolly_cart.h"
#include "game/puzzle/game_layers.h"
#include "game/puzzle/level_master.h"
#include "game/puzzle/parking_space.h"
#include "game/puzzle/stage.h"
#include "game/puzzle/stage_provider.h"

#include <algorithm>
#include <cmath>

namespace Velmora::Tools {
namespace {

using Main::CarCore;
using Main::ParkingSpace;

// The mover's own limit: a path that ends farther than this from the space did not reach it.
constexpr float kArrivalTolerance = 0.3f;
// Budgets, in frames at 30 per second: a lot comes to rest in a few seconds, a drive across the
// whole lot takes about two.
constexpr int kSettleFrames = 30 * 30;

}  // namespace

std::string ToString(const Move& move) { return Main::ToString(move.car) + "->" + Main::ToString(move.space); }

std::string ToString(const std::vector<Move>& moves) {
  std::string text;
  for (const Move& move : moves) text += (text.empty() ? "" : ", ") + ToString(move);
  return text.empty() ? "(none)" : text;
}

const char* ToString(MoveOutcome outcome) {
  switch (outcome) {
    case MoveOutcome::Parked:
      return "parked";
    case MoveOutcome::Refused:
      return "refused";
    case MoveOutcome::NotReady:
      return "not waiting in the parking area";
    case MoveOutcome::Unknown:
      return "no such car or space";
    case MoveOutcome::Stuck:
      return "still driving after the frame budget";
  }
  return "?";
}

StageSession::StageSession(std::shared_ptr<const engine::ObjectTemplate> stage) : _template(std::move(stage)) {
  Main::RegisterGameLayers();
  _provider = &_runner.GetWorld().CreateObject("Stage Provider").AddComponent<Main::StageProvider>();
}

StageSession::~StageSession() = default;

void StageSession::Build(bool scanOnStart) {
  LevelData level(_template);
  _stage = &_provider->CreateStage(level);
  for (auto* graph : _stage->GetSceneObject().GetComponentsInChildren<engine::NavGraph>(false)) {
    graph->tileCache = _tileCache;
    if (!scanOnStart) graph->scanOnStart = false;
  }
  _stage->Initialize();
  _cars.clear();
  for (const auto& car : _stage->Cars())
    if (car) _cars.push_back(car.Get());
  _spaces = _stage->GetSceneObject().GetComponentsInChildren<ParkingSpace>(false);
}

void StageSession::UseTileCache(std::shared_ptr<engine::TileCache> cache) {
  _tileCache = std::move(cache);
  if (_stage)
    for (auto* graph : _stage->GetSceneObject().GetComponentsInChildren<engine::NavGraph>(false))
      graph->tileCache = _tileCache;
}

bool StageSession::Reset() {
  Build(true);
  return Settle(kSettleFrames);
}

std::vector<engine::Vec3> StageSession::CarPositions() const {
  std::vector<engine::Vec3> positions;
  positions.reserve(_cars.size());
  for (CarCore* car : _cars) positions.push_back(car->Position());
  return positions;
}

bool StageSession::Settle(int maxFrames) {
  std::vector<engine::Vec3> before = CarPositions();
  int still = 0;
  for (int i = 0; i < maxFrames; ++i) {
    _runner.RunFrames(1);
    ++_framesRun;
    std::vector<engine::Vec3> now = CarPositions();
    bool driving = std::any_of(_cars.begin(), _cars.end(), [](CarCore* car) { return car->IsMoving(); });
    still = (!driving && now == before) ? still + 1 : 0;
    if (still >= 2) return true;
    before = std::move(now);
  }
  return false;
}

int StageSession::CarIndex(Main::ParkingNo number) const {
  for (size_t i = 0; i < _cars.size(); ++i)
    if (_cars[i]->GetParkingNo() == number) return static_cast<int>(i);
  return -1;
}

int StageSession::SpaceIndex(Main::ParkingNo number) const {
  for (size_t i = 0; i < _spaces.size(); ++i)
    if (_spaces[i]->GetParkingNo() == number) return static_cast<int>(i);
  return -1;
}

bool StageSession::IsWaiting(int carIndex) const {
  CarCore& car = *_cars[static_cast<size_t>(carIndex)];
  return car.IsInParking() && !car.IsMoving();
}

float HeadingOf(const engine::Quat& rotation) {
  engine::Vec3 forward = rotation * engine::kForward;
  return glm::degrees(std::atan2(forward.x, forward.z));
}

StateKey KeyOf(const Snapshot& snapshot, float headingStep) {
  StateKey key;
  key.reserve(snapshot.size() * 4);
  auto round = [](float value, float step) { return static_cast<int>(std::lround(value / step)); };
  for (const CarPose& pose : snapshot) {
    key.push_back(static_cast<int>(pose.phase) * 64 + pose.space + 1);
    if (pose.phase == CarPose::Phase::Road) {
      key.push_back(round(pose.along, 0.02f));
      continue;
    }
    key.push_back(round(pose.position.x, 0.02f));
    key.push_back(round(pose.position.z, 0.02f));
    // -180 and 180 are one heading.
    int heading = round(HeadingOf(pose.rotation), headingStep);
    int turn = round(360.0f, headingStep);
    key.push_back(heading == -turn / 2 ? turn / 2 : heading);
  }
  return key;
}

Snapshot StageSession::Capture() const {
  Snapshot snapshot;
  snapshot.reserve(_cars.size());
  for (CarCore* car : _cars) {
    CarPose pose;
    pose.position = car->Position();
    pose.rotation = car->GetTransform().Rotation();
    ParkingSpace* space = car->IsMoving() ? nullptr : car->CurrentParkingSpace();
    auto it = std::find(_spaces.begin(), _spaces.end(), space);
    if (space && it != _spaces.end()) {
      pose.phase = CarPose::Phase::Space;
      pose.space = static_cast<int>(it - _spaces.begin());
    } else if (car->IsInParking()) {
      pose.phase = CarPose::Phase::Waiting;
    } else if (auto* cart = car->GetSceneObject().GetComponent<Main::CarDollyCart>()) {
      pose.along = cart->Position();
    }
    snapshot.push_back(pose);
  }
  return snapshot;
}

bool StageSession::Restore(const Snapshot& snapshot) {
  // Every search rescans the graph first, so the scan a new stage makes of itself is not needed.
  Build(false);
  if (snapshot.size() != _cars.size()) return false;
  using Phase = CarPose::Phase;
  // Every car that has left its road is put at the road's end, where the road hands it over on
  // the first frame; the others stand where they stood.
  auto placeOnRoads = [&] {
    for (size_t i = 0; i < _cars.size(); ++i) {
      auto* cart = _cars[i]->GetSceneObject().GetComponent<Main::CarDollyCart>();
      if (!cart || !cart->GetDollyCart() || !cart->GetDollyCart()->Enabled() || !cart->GetDollyCart()->path) continue;
      cart->SetPosition(snapshot[i].phase == Phase::Road ? snapshot[i].along
                                                         : cart->GetDollyCart()->path->PathLength());
    }
  };
  placeOnRoads();
  _runner.RunFrames(1);
  ++_framesRun;
  for (size_t i = 0; i < _cars.size(); ++i) {
    const CarPose& pose = snapshot[i];
    if (pose.phase != Phase::Space) continue;
    if (pose.space < 0 || pose.space >= static_cast<int>(_spaces.size()) || !_cars[i]->IsInParking()) return false;
    // Set down as the drive leaves it: at its pose, in its space, with the goal flag its arrival sets.
    _cars[i]->GetTransform().SetPosition(pose.position);
    _cars[i]->GetTransform().SetRotation(pose.rotation);
    _cars[i]->SetCurrentParkingSpace(_spaces[static_cast<size_t>(pose.space)]);
    _cars[i]->EndMove();
  }
  // The first frame let road cars roll towards the cars at the road's end; back to their places.
  placeOnRoads();
  if (!Settle(kSettleFrames)) return false;
  return KeyOf(Capture()) == KeyOf(snapshot);
}

bool StageSession::IsCompleted() const { return _stage && _stage->IsCompleted(); }

MoveOutcome StageSession::Play(const Move& move) {
  int carIndex = CarIndex(move.car), spaceIndex = SpaceIndex(move.space);
  if (carIndex < 0 || spaceIndex < 0) return MoveOutcome::Unknown;
  if (!IsWaiting(carIndex)) return MoveOutcome::NotReady;
  CarCore& car = *_cars[static_cast<size_t>(carIndex)];
  ParkingSpace& space = *_spaces[static_cast<size_t>(spaceIndex)];
  bool refused = false, ended = false;
  engine::Disposable onRefused = car.OnMissTake().Subscribe([&](const engine::Unit&) { refused = true; });
  engine::Disposable onEnded = car.OnEndMove().Subscribe([&](const engine::Unit&) { ended = true; });
  // What the game does when a space is tapped with this car selected.
  space.Select();
  car.BeginMove(space);
  bool settled = Settle(kSettleFrames);
  onRefused.Dispose();
  onEnded.Dispose();
  if (refused) return MoveOutcome::Refused;
  if (!ended || !settled) return MoveOutcome::Stuck;
  return MoveOutcome::Parked;
}

std::vector<int> StageSession::ReachableSpaces(int carIndex) {
  std::vector<int> reachable;
  if (!IsWaiting(carIndex)) return reachable;
  CarCore& car = *_cars[static_cast<size_t>(carIndex)];
  engine::World& world = _runner.GetWorld();
  std::vector<bool> taken(_spaces.size(), false);
  for (const CarPose& pose : Capture())
    if (pose.phase == CarPose::Phase::Space) taken[static_cast<size_t>(pose.space)] = true;
  // As the mover does before it drives: the car leaves the obstacle layers, the graph is
  // rescanned, and the path must end within the tolerance of the space's centre.
  SceneObjectExtensions::SetLayerRecursively(car.GetSceneObject(), Main::kMovingCarLayer);
  engine::NavGraph::ScanAll(world);
  if (engine::NavGraph* graph = engine::NavGraph::Active(world)) {
    for (size_t i = 0; i < _spaces.size(); ++i) {
      if (taken[i]) continue;
      engine::Vec3 destination = _spaces[i]->CenterPosition();
      engine::NavPath path = graph->FindPath(car.Position(), destination);
      if (!path.error && !path.vectorPath.empty() &&
          glm::distance(path.vectorPath.back(), destination) <= kArrivalTolerance)
        reachable.push_back(static_cast<int>(i));
    }
  }
  SceneObjectExtensions::SetLayerRecursively(car.GetSceneObject(), Main::kCarLayer);
  return reachable;
}

}  // namespace Velmora::Tools
