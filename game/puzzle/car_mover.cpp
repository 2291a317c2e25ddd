// Path search and drive.
#include "game/puzzle/car_mover.h"

#include "engine/nav/nav_graph.h"
#include "engine/tween/path_tween.h"
#include "engine/tween/tween_completion.h"
#include "engine/tween/tweens.h"
#include "game/kit/scene_object_extensions.h"
#include "game/puzzle/game_layers.h"
#include "game/puzzle/game_settings.h"
#include "game/puzzle/parking_space.h"
#include "game/puzzle/stage.h"

#include <cmath>
#include <memory>

namespace Velmora::Main {
namespace {

// A path that ends farther than this from the space's centre did not reach it.
constexpr float kArrivalTolerance = 0.3f;

}  // namespace

void CarMover::OnInitialize() {
  engine::SceneObject& car = GetSceneObject();
  _ai = engine::Ref<engine::PathAgent>(&car.GetOrAddComponent<engine::PathAgent>());
  _seeker = engine::Ref<engine::Seeker>(&_ai->GetSeeker());
  if (CarCore* core = Core())
    engine::AddTo(core->OnBeginMove().Subscribe([this](const engine::Unit&) { Move({}).Forget(); }), *this);
}

void CarMover::OnValidateCore() {
  CarCore* core = Core();
  ParkingSpace* space = core ? core->CurrentParkingSpace() : nullptr;
  if (!space) return;
  GetTransform().SetPosition(space->CenterPosition());
  GetTransform().SetRotation(space->GetTransform().Rotation());
}

void CarMover::SetCarLayer(int layer) { SceneObjectExtensions::SetLayerRecursively(GetSceneObject(), layer); }

engine::Task<> CarMover::Move(engine::CancellationToken ct) {
  CarCore* core = Core();
  if (!core || !core->CurrentParkingSpace()) co_return;
  engine::Ref<CarCore> alive(core);
  // The search waits for the car's turn (see MoveQueue); alone on a lot at rest it runs at once.
  engine::Ref<Stage> stage(GetSceneObject().GetComponentInParent<Stage>());
  if (stage) {
    stage->Moves().Join(*core);
    if (!stage->Moves().IsTurnOf(*core)) {
      engine::WaitUntil turn([alive, stage] { return !alive || !stage || stage->Moves().IsTurnOf(*alive); }, ct);
      co_await turn;
    }
  }
  if (!alive || !alive->CurrentParkingSpace()) co_return;
  bool arrived = false;
  try {
    ParkingSpace* space = alive->CurrentParkingSpace();
    arrived = co_await Move(space->CenterPosition(), ct, space->GetTransform().Forward());
  } catch (...) {
    // A failed drive must not hold up every car sent after it.
    if (stage && alive) stage->Moves().Leave(*alive);
    throw;
  }
  if (!alive) co_return;
  // The turn passes before the car reports, so a car sent from a listener of this report
  // searches on the lot as it now stands.
  if (stage) stage->Moves().Leave(*alive);
  if (arrived)
    alive->EndMove();
  else
    alive->MissTake();
}

engine::Task<> CarMover::Search(engine::Vec3 destination, engine::CancellationToken ct) {
  // Off the obstacle layers first, so the rescanned graph does not count the car against itself.
  SetCarLayer(kMovingCarLayer);
  _ai->destination = destination;
  if (CarCore* core = Core())
    if (Stage* stage = GetSceneObject().GetComponentInParent<Stage>()) stage->NoteLifted(*core);
  engine::NavGraph::ScanAll(GetWorld());
  _ai->SearchPath();
  engine::Ref<engine::PathAgent> agent(_ai);
  // A named awaiter: a capturing lambda written inside the co_await is destroyed twice by GCC 12.
  engine::WaitUntil searched([agent] { return !agent || !agent->PathPending(); }, ct);
  co_await searched;
}

namespace {

// The end of a drive, squared: over the last stretch the pose the path gives is blended into
// the bay's axis and onto its centre line, reaching both exactly at the end.
class Squaring {
 public:
  Squaring(engine::Transform& car, engine::Vec3 destination, engine::Vec3 pathEnd, engine::Vec3 axis)
      : _car(car), _destination(destination), _endError(destination - pathEnd) {
    axis.y = 0;
    _axis = glm::length(axis) > 1e-6f ? glm::normalize(axis) : engine::Vec3(0);
  }

  // `remaining`: how much of the path is left to drive.
  void Apply(float remaining, float stretch) {
    if (_axis == engine::Vec3(0) || remaining >= stretch) return;
    float s = glm::clamp(1 - remaining / stretch, 0.0f, 1.0f);
    s = s * s * (3 - 2 * s);
    if (!_faced) {
      // Facing in or out of the bay, whichever the car is nearer as it starts to turn.
      _facing = glm::dot(_car.Forward(), _axis) >= 0 ? _axis : -_axis;
      _faced = true;
    }
    engine::Vec3 p = _car.Position() + _endError * s;
    engine::Vec3 off = p - _destination;
    engine::Vec3 lateral = off - _axis * glm::dot(off, _axis);
    lateral.y = 0;
    _car.SetPosition(p - lateral * s);
    _car.SetRotation(glm::slerp(_car.Rotation(), engine::LookRotation(_facing, engine::kUp), s));
  }
  void Finish() {
    if (_axis == engine::Vec3(0)) return;
    if (!_faced) _facing = glm::dot(_car.Forward(), _axis) >= 0 ? _axis : -_axis;
    _car.SetPosition(_destination);
    _car.SetRotation(engine::LookRotation(_facing, engine::kUp));
  }

 private:
  engine::Transform& _car;
  engine::Vec3 _destination, _endError, _axis{0}, _facing{0};
  bool _faced = false;
};

}  // namespace

engine::Task<bool> CarMover::Move(engine::Vec3 destination, engine::CancellationToken ct, engine::Vec3 bayAxis) {
  engine::Ref<CarMover> self(this);
  co_await Search(destination, ct);
  if (!self) co_return false;
  const engine::NavPath* path = _seeker ? _seeker->LatestPath() : nullptr;
  if (!path || path->vectorPath.empty() || glm::distance(path->vectorPath.back(), destination) > kArrivalTolerance) {
    SetCarLayer(kCarLayer);
    co_return false;
  }
  std::vector<engine::Vec3> points = path->vectorPath;
  if (points.size() < 2) {
    SetCarLayer(kCarLayer);
    throw std::runtime_error("CarMover on '" + GetSceneObject().Name() + "': a path needs at least two points");
  }
  engine::Transform& transform = GetTransform();
  engine::Vec3 toFirst = points[1] - transform.Position();
  float angle = engine::AngleBetween(toFirst, transform.Forward());
  // The tween starts where the car stands; the first point is that very place.
  std::vector<engine::Vec3> waypoints(points.begin() + 1, points.end());
  engine::PathOptions options;
  options.orientToPath = true;
  options.lookAhead = 0.1f;
  options.backwards = angle >= 90.0f;
  auto tween = engine::Tweens::DoPath(transform, std::move(waypoints), GameSettings::CarSpeed, options);
  tween->SetSpeedBased(true);
  tween->SetEase(engine::Ease::Linear);
  tween->SetLink(GetSceneObject());
  auto squaring = std::make_shared<Squaring>(transform, destination, points.back(), bayAxis);
  std::weak_ptr<engine::Tween> weak = tween;
  tween->OnUpdate([squaring, weak] {
    auto* path = dynamic_cast<engine::PathTween*>(weak.lock().get());
    if (!path || path->Duration() <= 0) return;
    auto length = static_cast<float>(path->Length());
    auto remaining = static_cast<float>(path->Length() * (1 - path->Elapsed() / path->Duration()));
    squaring->Apply(remaining, std::min(kSquaringDistance, length * 0.6f));
  });
  _onDriveStart.OnNext();
  co_await engine::AwaitCompletion(tween, ct);
  if (!self) co_return false;
  squaring->Finish();
  SetCarLayer(kCarLayer);
  co_return true;
}

engine::Task<bool> CarMover::GetIsMovable(engine::Vec3 destination, engine::CancellationToken ct) {
  engine::Ref<CarMover> self(this);
  co_await Search(destination, ct);
  if (!self) co_return false;
  SetCarLayer(kCarLayer);
  const engine::NavPath* path = _seeker ? _seeker->LatestPath() : nullptr;
  co_return path && !path->vectorPath.empty() &&
      glm::distance(path->vectorPath.back(), destination) < kArrivalTolerance;
}

}  // namespace Velmora::Main
