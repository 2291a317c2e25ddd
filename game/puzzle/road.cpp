// Lining up, queueing and handing over.
#include "game/puzzle/road.h"

#include <cmath>
#include <vector>

#include "game/puzzle/game_settings.h"

namespace Velmora::Main {

void Road::Initialize() {
  _pathBase = engine::Ref<engine::SmoothPath>(GetSceneObject().GetComponent<engine::SmoothPath>());
  _carDollyCarts.clear();
  for (CarDollyCart* cart : GetSceneObject().GetComponentsInChildren<CarDollyCart>(false))
    _carDollyCarts.emplace_back(cart);
  if (_pathBase) Alignment(*_pathBase, _carDollyCarts);
}

namespace {

// A car's body on the path, as its collider stands: for telling whether two queued cars cut
// into each other where the path bends.
struct Body {
  engine::Vec3 center, axes[3];
  engine::Vec3 half;
};

Body BodyAt(const engine::SmoothPath& path, float position, float length) {
  engine::Quat q = path.EvaluateOrientation(position, engine::PathUnits::Distance);
  engine::Vec3 p = path.EvaluatePosition(position, engine::PathUnits::Distance);
  return {p + q * engine::Vec3(0, 0.35f, 0),
          {q * engine::kRight, q * engine::kUp, q * engine::kForward},
          {0.45f, 0.35f, 0.46f * length}};
}

bool Overlap(const Body& a, const Body& b) {
  std::vector<engine::Vec3> axes(a.axes, a.axes + 3);
  axes.insert(axes.end(), b.axes, b.axes + 3);
  for (const engine::Vec3& u : a.axes)
    for (const engine::Vec3& v : b.axes) axes.push_back(glm::cross(u, v));
  engine::Vec3 d = b.center - a.center;
  for (const engine::Vec3& axis : axes) {
    if (glm::dot(axis, axis) < 1e-10f) continue;
    float ra = 0, rb = 0;
    for (int i = 0; i < 3; ++i) {
      ra += a.half[i] * std::abs(glm::dot(a.axes[i], axis));
      rb += b.half[i] * std::abs(glm::dot(b.axes[i], axis));
    }
    if (std::abs(glm::dot(d, axis)) >= ra + rb) return false;
  }
  return true;
}

}  // namespace

void Road::Alignment(engine::SmoothPath& pathBase, const std::vector<engine::Ref<CarDollyCart>>& dollyCarts) {
  // The front car's centre stands exactly at the path's end, so it reaches the parking area on
  // the first frame; each following car stands bumper to bumper behind the one before. Where the
  // path bends (a loop), straight bodies spaced by distance along the curve would cut into each
  // other, so a car there stands back just far enough to clear the one before.
  float p = 0, previous = 0, previousLength = 0;
  for (size_t i = 0; i < dollyCarts.size(); ++i) {
    CarDollyCart* cart = dollyCarts[i].Get();
    if (!cart) continue;
    float length = cart->Length();
    if (i == 0) {
      p = pathBase.PathLength();
    } else {
      p -= 0.5f * length;
      Body ahead = BodyAt(pathBase, previous, previousLength);
      for (int step = 0; step < 200 && p > 0 && Overlap(ahead, BodyAt(pathBase, p, length)); ++step) p -= 0.05f;
    }
    cart->SetPosition(p);
    previous = p;
    previousLength = length;
    p -= 0.5f * length;
  }
}

bool Road::IsAtRest() const {
  for (const auto& ref : _carDollyCarts) {
    const engine::DollyCart* cart = ref ? ref->GetDollyCart() : nullptr;
    if (cart && cart->Enabled() && cart->speed != 0.0f) return false;
  }
  return true;
}

void Road::Update() {
  if (_carDollyCarts.empty() || !_pathBase) return;
  // The probe looks at one point ahead on the path; on a bend a straight body can cut into the
  // car ahead before that point reaches it, so a car also holds when its next step would.
  const float step = GameSettings::CarSpeed * GetWorld().DeltaTime();
  CarDollyCart* ahead = nullptr;
  for (auto& ref : _carDollyCarts) {
    CarDollyCart* cart = ref.Get();
    if (!cart) continue;
    bool blocked = cart->CollisionDetection();
    if (!blocked && ahead)
      blocked = Overlap(BodyAt(*_pathBase, ahead->Position(), ahead->Length()),
                        BodyAt(*_pathBase, cart->Position() + step, cart->Length()));
    cart->SetSpeed(blocked ? 0.0f : GameSettings::CarSpeed);
    ahead = cart;
  }
  // The dolly cart clamps exactly at the path's length, so equality is the end-of-road test.
  float length = _pathBase->PathLength();
  for (size_t i = _carDollyCarts.size(); i-- > 0;) {
    CarDollyCart* cart = _carDollyCarts[i].Get();
    if (!cart) {
      _carDollyCarts.erase(_carDollyCarts.begin() + static_cast<std::ptrdiff_t>(i));
      continue;
    }
    if (cart->Position() == length) {
      cart->OnEndPosition();
      _carDollyCarts.erase(_carDollyCarts.begin() + static_cast<std::ptrdiff_t>(i));
    }
  }
}

}  // namespace Velmora::Main
