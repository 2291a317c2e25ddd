// Framing the lot: a search on the camera's distance, the sideways placement solved exactly.
#include "game/scenes/lot_framing.h"

#include "engine/physics/box_collider.h"
#include "engine/ui/world_text.h"
#include "game/puzzle/car_core.h"
#include "game/puzzle/game_layers.h"
#include "game/puzzle/parking_space.h"
#include "game/puzzle/road.h"

#include <algorithm>
#include <cmath>

namespace Velmora {
namespace {

using engine::Vec3;

void AddBox(std::vector<Vec3>& out, const engine::Transform& t, Vec3 center, Vec3 size) {
  for (int i = 0; i < 8; ++i) {
    Vec3 corner = center + Vec3(i & 1 ? 0.5f : -0.5f, i & 2 ? 0.5f : -0.5f, i & 4 ? 0.5f : -0.5f) * size;
    out.push_back(t.TransformPoint(corner));
  }
}

}  // namespace

engine::Rect LotFraming::FreeArea() const {
  engine::Rect safe = engine::Screen::SafeArea();
  float scale = canvas ? canvas->ScaleFactor() : 1.0f;
  float left = safe.x + insets.side * scale, right = safe.x + safe.width - insets.side * scale;
  float bottom = safe.y + insets.bottom * scale, top = safe.y + safe.height - insets.top * scale;
  return {left, bottom, std::max(right - left, 0.0f), std::max(top - bottom, 0.0f)};
}

std::vector<Vec3> LotFraming::PointsToShow(Main::Stage& stage) {
  std::vector<Vec3> points;
  engine::SceneObject& root = stage.GetSceneObject();
  // A car: its body with the roof plate on it, a little longer and wider than its collider.
  for (Main::CarCore* car : root.GetComponentsInChildren<Main::CarCore>())
    AddBox(points, car->GetTransform(), {0, 0.4f, 0}, {1.0f, 0.8f, car->Length() + 0.1f});
  for (Main::ParkingSpace* space : root.GetComponentsInChildren<Main::ParkingSpace>()) {
    if (auto* box = space->GetSceneObject().GetComponent<engine::BoxCollider>())
      AddBox(points, space->GetTransform(), box->center, box->size);
    if (engine::SceneObject* number = space->GetSceneObject().FindChild("Painted Number"))
      AddBox(points, number->GetTransform(), Vec3(0), {0.55f, 0.4f, 0.02f});
  }
  // Cones, planters and blocks: a cone showing under a button reads as a thing to tap.
  for (engine::BoxCollider* box : root.GetComponentsInChildren<engine::BoxCollider>())
    if (box->GetSceneObject().Layer() == Main::kObstacleLayer && box->GetSceneObject().Name() == "Obstacle")
      AddBox(points, box->GetTransform(), box->center, box->size);
  for (Main::Road* road : root.GetComponentsInChildren<Main::Road>()) {
    engine::SmoothPath* path = road->Path();
    if (!path) path = road->GetSceneObject().GetComponent<engine::SmoothPath>();
    if (!path) continue;
    float end = path->PathLength();
    Vec3 at = path->EvaluatePosition(end, engine::PathUnits::Distance);
    Vec3 across = path->EvaluateOrientation(end, engine::PathUnits::Distance) * engine::kRight * 0.6f;
    points.push_back(at + across);
    points.push_back(at - across);
  }
  return points;
}

bool LotFraming::Frame(engine::Camera& camera, const std::vector<Vec3>& points, const engine::Rect& free) {
  float width = static_cast<float>(engine::Screen::Width()), height = static_cast<float>(engine::Screen::Height());
  if (points.empty() || free.width < 1 || free.height < 1 || width < 1 || height < 1) return false;
  engine::Transform& t = camera.GetTransform();
  const Vec3 right = t.Rotation() * engine::kRight, up = t.Rotation() * engine::kUp,
             forward = t.Rotation() * engine::kForward;
  // The free area in normalised device coordinates, times the half-extent of the view at unit
  // depth: a point at depth z shows inside when its sideways offset lies within [lo, hi] * z.
  const float tanY = std::tan(glm::radians(camera.fieldOfView) / 2), tanX = tanY * width / height;
  const float xLo = (free.x / width * 2 - 1) * tanX, xHi = ((free.x + free.width) / width * 2 - 1) * tanX;
  const float yLo = (free.y / height * 2 - 1) * tanY, yHi = ((free.y + free.height) / height * 2 - 1) * tanY;
  float nearest = 1e9f;
  for (const Vec3& p : points) nearest = std::min(nearest, glm::dot(p, forward));
  // With the camera at u * right + v * up + w * forward, a point's depth is (p . forward) - w;
  // for a given w the admissible u and v form intervals. Farther back always fits more.
  struct Placement {
    bool fits = false;
    float u = 0, v = 0;
  };
  auto place = [&](float w) {
    float uMin = -1e9f, uMax = 1e9f, vMin = -1e9f, vMax = 1e9f;
    for (const Vec3& p : points) {
      float depth = glm::dot(p, forward) - w, pr = glm::dot(p, right), pu = glm::dot(p, up);
      uMin = std::max(uMin, pr - xHi * depth);
      uMax = std::min(uMax, pr - xLo * depth);
      vMin = std::max(vMin, pu - yHi * depth);
      vMax = std::min(vMax, pu - yLo * depth);
    }
    return Placement{uMin <= uMax && vMin <= vMax, (uMin + uMax) / 2, (vMin + vMax) / 2};
  };
  float closest = nearest - camera.nearClipPlane - 0.5f, farthest = closest - 10;
  for (int i = 0; i < 40 && !place(farthest).fits; ++i) farthest = closest - (closest - farthest) * 2;
  if (!place(farthest).fits) return false;
  for (int i = 0; i < 40; ++i) {
    float middle = (closest + farthest) / 2;
    (place(middle).fits ? farthest : closest) = middle;
  }
  Placement best = place(farthest);
  t.SetPosition(right * best.u + up * best.v + forward * farthest);
  return true;
}

Main::Stage* LotFraming::FindStage() {
  // A search over the whole scene every frame would cost more than the rest of a level's frame:
  // the awake stages are few, and one is almost always the only one standing. Only with two
  // (the home's lot and the level's, for a moment) does the search decide, as it would alone.
  engine::World& world = GetWorld();
  if (s_searchEveryFrame) return world.FindObjectOfType<Main::Stage>();
  Main::Stage* standing = nullptr;
  for (Main::Stage* stage : Main::Stage::All()) {
    if (&stage->GetWorld() != &world || !stage->IsAlive() || !stage->GetSceneObject().IsAlive() ||
        !stage->GetSceneObject().ActiveInHierarchy())
      continue;
    if (standing) return world.FindObjectOfType<Main::Stage>();
    standing = stage;
  }
  return standing;
}

void LotFraming::LateUpdate() {
  if (!_camera) _camera = engine::Ref<engine::Camera>(GetSceneObject().GetComponent<engine::Camera>());
  engine::Camera* camera = _camera.Get();
  if (!camera) return;
  Main::Stage* stage = FindStage();
  engine::Rect safe = engine::Screen::SafeArea();
  if (!stage || (stage == _framed.Get() && _width == engine::Screen::Width() && _height == engine::Screen::Height() &&
                 _safeArea == safe))
    return;
  if (!Frame(*camera, PointsToShow(*stage), FreeArea())) return;
  _framed = engine::Ref<Main::Stage>(stage);
  _width = engine::Screen::Width();
  _height = engine::Screen::Height();
  _safeArea = safe;
}

}  // namespace Velmora
