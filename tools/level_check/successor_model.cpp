// Legal moves on the posed lot, and the end of a drive from its path.
#include "tools/level_check/successor_model.h"

#include "engine/nav/nav_graph.h"
#include "engine/tween/polyline.h"
#include "game/kit/scene_object_extensions.h"
#include "game/puzzle/car_core.h"
#include "game/puzzle/car_dolly_cart.h"
#include "game/puzzle/car_mover.h"
#include "game/puzzle/game_layers.h"
#include "game/puzzle/game_settings.h"
#include "game/puzzle/parking_space.h"

#include <algorithm>
#include <cmath>

namespace Velmora::Tools {
namespace {

using Main::CarCore;

// The mover's own limit: a path that ends farther than this from the space did not reach it.
constexpr float kArrivalTolerance = 0.3f;
// The headless frame, and the tweens' own snapping of a step that lands a hair before the end.
constexpr double kFrame = 1.0 / 30.0;
constexpr double kTimeEpsilon = 1e-7;
// The drive faces where the path will be this share of its length ahead (as the mover sets it).
constexpr float kLookAhead = 0.1f;
// Facings this close to across the bay, or a start this close to square to the car, are left to
// a real drive: a hair of float noise could tip them.
constexpr float kFacingMargin = 0.1f;
constexpr float kReverseMargin = 1.0f;  // degrees either side of 90
// A body nearer than this to a road's path may stop a queued car: the probe's radius of 0.2
// around a point on the path, and a wide margin for bodies on a bend and for float noise.
constexpr float kQueueReach = 0.5f;

// Which way along the bay's axis the car ends: +1 facing along it, -1 against it, 0 too close to
// call. The drive turns square from the first frame on which less than the squaring stretch is
// left, keeping the side of the axis the car faces on that frame; the frames either side must
// agree, so a frame counted differently could not change the answer.
int SquaredFacing(const engine::Polyline& path, bool backwards, engine::Vec3 axis) {
  double length = path.Length();
  if (length <= 0) return 0;
  float stretch = std::min(Main::CarMover::kSquaringDistance, static_cast<float>(length) * 0.6f);
  // A speed-based linear tween lasts its length over the speed.
  double duration = length / static_cast<double>(Main::GameSettings::CarSpeed);
  auto facingAt = [&](double elapsed) {
    double distance = static_cast<double>(static_cast<float>(elapsed / duration)) * length;
    engine::Vec3 facing = path.PointAt(distance + static_cast<double>(kLookAhead) * length) - path.PointAt(distance);
    if (backwards) facing = -facing;
    if (glm::length(facing) <= 1e-6f) return 0.0f;
    return glm::dot(glm::normalize(facing), axis);
  };
  // The frames' ends up to the one that turns square; only the last two are kept.
  double before = -1, last = -1;
  size_t frames = 0;
  for (double at = 0;;) {
    double next = at + kFrame;
    if (next + kTimeEpsilon >= duration) next = duration;
    before = last;
    last = next;
    ++frames;
    auto remaining = static_cast<float>(length * (1 - next / duration));
    if (remaining < stretch || next >= duration) break;
    at = next;
  }
  if (frames < 2 || static_cast<float>(length * (1 - last / duration)) >= stretch) return 0;
  const double around[] = {before, last, std::min(duration, last + kFrame)};
  int side = 0;
  for (double elapsed : around) {
    float dot = facingAt(elapsed);
    int s = dot > kFacingMargin ? 1 : dot < -kFacingMargin ? -1 : 0;
    if (s == 0 || (side != 0 && s != side)) return 0;
    side = s;
  }
  return side;
}

}  // namespace

SuccessorModel::SuccessorModel(StageSession& session) : _session(session) {
  std::vector<const engine::SmoothPath*> paths;
  for (size_t i = 0; i < session.Cars().size(); ++i) {
    CarCore* car = session.Cars()[i];
    int road = -1;
    auto* cart = car->GetSceneObject().GetComponent<Main::CarDollyCart>();
    const engine::SmoothPath* path = cart && cart->GetDollyCart() ? cart->GetDollyCart()->path.Get() : nullptr;
    if (path) {
      auto it = std::find(paths.begin(), paths.end(), path);
      road = static_cast<int>(it - paths.begin());
      if (it == paths.end()) {
        paths.push_back(path);
        std::vector<engine::Vec2> points;
        for (float d = 0; d < path->PathLength() + 0.05f; d += 0.1f) {
          engine::Vec3 p = path->EvaluatePosition(std::min(d, path->PathLength()), engine::PathUnits::Distance);
          points.push_back({p.x, p.z});
        }
        RoadShape shape;
        shape.samples = RoadSamples(std::move(points));
        _roads.push_back(std::move(shape));
      }
      _roads[static_cast<size_t>(road)].cars.push_back(static_cast<int>(i));
    }
    _roadOfCar.push_back(road);
  }
}

void SuccessorModel::Pose(const Snapshot& state) {
  for (size_t i = 0; i < _session.Cars().size() && i < state.size(); ++i) {
    engine::Transform& t = _session.Cars()[i]->GetTransform();
    t.SetPosition(state[i].position);
    t.SetRotation(state[i].rotation);
    SceneObjectExtensions::SetLayerRecursively(_session.Cars()[i]->GetSceneObject(), Main::kCarLayer);
  }
}

bool SuccessorModel::Near(int road, int car, const CarPose& pose) const {
  // The car's body as its collider stands (0.9 wide, 0.92 of its length long), seen from above,
  // against the points of the road where a queued car's probe can reach.
  engine::Vec3 f = pose.rotation * engine::kForward;
  engine::Vec2 forward{f.x, f.z};
  forward = glm::length(forward) > 1e-6f ? glm::normalize(forward) : engine::Vec2(0, 1);
  engine::Vec2 half{0.45f, 0.46f * _session.Cars()[static_cast<size_t>(car)]->Length()};
  engine::Vec2 centre{pose.position.x, pose.position.z};
  return _roads[static_cast<size_t>(road)].samples.Near(centre, forward, half, kQueueReach);
}

std::vector<LegalMove> SuccessorModel::LegalMoves(const Snapshot& state) {
  std::vector<LegalMove> moves;
  const auto& cars = _session.Cars();
  const auto& spaces = _session.Spaces();
  if (state.size() != cars.size()) return moves;
  Pose(state);
  std::vector<bool> taken(spaces.size(), false);
  for (const CarPose& pose : state)
    if (pose.phase == CarPose::Phase::Space) taken[static_cast<size_t>(pose.space)] = true;
  engine::World& world = _session.GetWorld();
  std::vector<engine::Vec3> centres;
  for (const Main::ParkingSpace* space : spaces) centres.push_back(space->CenterPosition());
  for (size_t c = 0; c < cars.size(); ++c) {
    if (state[c].phase == CarPose::Phase::Road) continue;
    // As the mover does before it drives: the car leaves the obstacle layers and the graph is
    // rescanned.
    SceneObjectExtensions::SetLayerRecursively(cars[c]->GetSceneObject(), Main::kMovingCarLayer);
    engine::NavGraph::ScanAll(world);
    if (engine::NavGraph* graph = engine::NavGraph::Active(world)) {
      // Only the spaces a path could end near are searched: the others the mover would refuse.
      std::vector<bool> worth = graph->MayEndNear(cars[c]->Position(), centres, kArrivalTolerance);
      for (size_t s = 0; s < spaces.size(); ++s) {
        if (taken[s] || !worth[s]) continue;
        engine::Vec3 destination = centres[s];
        engine::NavPath path = graph->FindPath(cars[c]->Position(), destination);
        if (!path.error && !path.vectorPath.empty() &&
            glm::distance(path.vectorPath.back(), destination) <= kArrivalTolerance)
          moves.push_back({static_cast<int>(c), static_cast<int>(s), std::move(path.vectorPath)});
      }
    }
    SceneObjectExtensions::SetLayerRecursively(cars[c]->GetSceneObject(), Main::kCarLayer);
  }
  return moves;
}

MovePlan SuccessorModel::Plan(const Snapshot& state, const LegalMove& move) {
  MovePlan plan;
  const CarPose& from = state[static_cast<size_t>(move.car)];
  CarCore& car = *_session.Cars()[static_cast<size_t>(move.car)];
  Main::ParkingSpace& space = *_session.Spaces()[static_cast<size_t>(move.space)];
  if (move.path.size() < 2) {
    plan.why = "a path of fewer than two points";
    return plan;
  }
  engine::Vec3 forward = from.rotation * engine::kForward;
  float angle = engine::AngleBetween(move.path[1] - from.position, forward);
  if (std::abs(angle - 90.0f) < kReverseMargin) {
    plan.why = "a start square to the car (forwards or reversing?)";
    return plan;
  }
  engine::Vec3 axis = space.GetTransform().Forward();
  axis.y = 0;
  if (glm::length(axis) <= 1e-6f) {
    plan.why = "a space without a bay axis";
    return plan;
  }
  axis = glm::normalize(axis);
  // The line the drive's tween follows, as the mover sets it up: from where the car stands
  // through the path's points after its first. Only its geometry is needed, not the tween.
  engine::Transform& t = car.GetTransform();
  t.SetPosition(from.position);
  t.SetRotation(from.rotation);
  bool backwards = angle >= 90.0f;
  engine::Polyline line(t.Position(), std::span<const engine::Vec3>(move.path).subspan(1));
  int side = SquaredFacing(line, backwards, axis);
  if (side == 0) {
    plan.why = "a facing too close to call";
    return plan;
  }
  // Set down as the drive leaves it, read back through the car's own transform.
  t.SetPosition(space.CenterPosition());
  t.SetRotation(engine::LookRotation(side > 0 ? axis : -axis, engine::kUp));
  plan.result = state;
  CarPose& to = plan.result[static_cast<size_t>(move.car)];
  to = CarPose{};
  to.phase = CarPose::Phase::Space;
  to.space = move.space;
  to.position = t.Position();
  to.rotation = t.Rotation();
  t.SetPosition(from.position);
  t.SetRotation(from.rotation);

  // The queues this drive sets rolling: the one whose front car it was, or one the car stood
  // next to. A queue rolls up until something at rest stops it, however long the drive held it,
  // so its end depends only on the queue and what stands near the road.
  for (size_t road = 0; road < _roads.size(); ++road) {
    const RoadShape& shape = _roads[road];
    bool queued = std::any_of(shape.cars.begin(), shape.cars.end(),
                              [&](int c) { return state[static_cast<size_t>(c)].phase == CarPose::Phase::Road; });
    if (!queued) continue;
    int r = static_cast<int>(road);
    bool frontLeft = from.phase == CarPose::Phase::Waiting && RoadOf(move.car) == r;
    if (!frontLeft && !Near(r, move.car, from)) continue;
    if (Near(r, move.car, to)) {
      plan.why = "a queue rolls up next to where the car parks";
      plan.rolls.clear();
      return plan;
    }
    // The key names the car that leaves: it is left out of what stands near the road.
    MovePlan::Roll roll{r, {r, move.car}};
    auto add = [&](int c) {
      StateKey key = KeyOf({state[static_cast<size_t>(c)]});
      roll.key.push_back(c);
      roll.key.insert(roll.key.end(), key.begin(), key.end());
    };
    // The queue (with the car waiting at the road's end), then every other car that could stop it.
    auto onRoad = [&](size_t c) { return RoadOf(static_cast<int>(c)) == r && state[c].phase != CarPose::Phase::Space; };
    for (size_t c = 0; c < state.size(); ++c)
      if (onRoad(c)) add(static_cast<int>(c));
    roll.key.push_back(-1);
    for (size_t c = 0; c < state.size(); ++c)
      if (static_cast<int>(c) != move.car && !onRoad(c) && Near(r, static_cast<int>(c), state[c]))
        add(static_cast<int>(c));
    plan.rolls.push_back(std::move(roll));
  }
  if (plan.rolls.size() > 1) {
    plan.why = "two queues roll up at once";
    plan.rolls.clear();
    return plan;
  }
  plan.kind = MovePlan::Kind::Derived;
  for (const MovePlan::Roll& roll : plan.rolls) {
    auto it = _memo.find(roll.key);
    if (it == _memo.end()) {
      plan.kind = MovePlan::Kind::Learnable;
      plan.why = "a queue's roll not seen yet";
      continue;
    }
    const std::vector<int>& cars = _roads[static_cast<size_t>(roll.road)].cars;
    // Only the queue rolls; the road's other cars have left it and stand where they stood.
    for (size_t i = 0; i < cars.size(); ++i)
      if (state[static_cast<size_t>(cars[i])].phase == CarPose::Phase::Road)
        plan.result[static_cast<size_t>(cars[i])] = it->second[i];
  }
  plan.goal = true;
  for (size_t c = 0; c < plan.result.size(); ++c) {
    const CarPose& pose = plan.result[c];
    if (pose.phase != CarPose::Phase::Space ||
        _session.Spaces()[static_cast<size_t>(pose.space)]->GetParkingNo() != _session.Cars()[c]->GetParkingNo())
      plan.goal = false;
  }
  return plan;
}

void SuccessorModel::Learn(const MovePlan& plan, const Snapshot& after) {
  if (plan.kind != MovePlan::Kind::Learnable) return;
  for (const MovePlan::Roll& roll : plan.rolls) {
    std::vector<CarPose> poses;
    for (int c : _roads[static_cast<size_t>(roll.road)].cars) poses.push_back(after[static_cast<size_t>(c)]);
    _memo.emplace(roll.key, std::move(poses));
  }
}

}  // namespace Velmora::Tools
