// Camera matrices and the conversions between screen points and the world.
#include "engine/core/camera.h"

#include "engine/core/scene_object.h"
#include "engine/core/world.h"

#include <cmath>
#include <glm/gtc/matrix_transform.hpp>

namespace engine {

Camera* Camera::Main() {
  // Taps ask for the main camera every time; the search over the whole scene is only repeated
  // once the camera found last stops qualifying (destroyed, disabled, re-tagged, another world).
  static Ref<Camera> found;
  static const World* foundIn = nullptr;
  World& world = World::Current();
  auto qualifies = [](Camera& camera) {
    return camera.IsActiveAndEnabled() && camera.GetSceneObject().CompareTag("MainCamera");
  };
  if (Camera* cached = found.Get(); cached && foundIn == &world && qualifies(*cached)) return cached;
  found.Reset();
  foundIn = &world;
  for (Camera* camera : world.FindObjectsOfType<Camera>())
    if (qualifies(*camera)) {
      found = Ref<Camera>(camera);
      return camera;
    }
  return nullptr;
}

Mat4 Camera::ViewMatrix() const {
  // World to camera space, where +X is right, +Y up and +Z the viewing direction.
  const Transform& t = GetTransform();
  Mat4 cameraToWorld = glm::translate(Mat4(1), t.Position()) * glm::mat4_cast(t.Rotation());
  return glm::inverse(cameraToWorld);
}

Mat4 Camera::ProjectionMatrix() const {
  // Left-handed: camera space already looks down +Z, which is into the screen in clip space.
  if (orthographic) {
    float h = orthographicSize, w = h * Aspect();
    return glm::orthoLH_NO(-w, w, -h, h, nearClipPlane, farClipPlane);
  }
  return glm::perspectiveLH_NO(glm::radians(fieldOfView), Aspect(), nearClipPlane, farClipPlane);
}

Ray Camera::ScreenPointToRay(Vec2 p) const {
  const Transform& t = GetTransform();
  float nx = 2 * p.x / static_cast<float>(Screen::Width()) - 1;
  float ny = 2 * p.y / static_cast<float>(Screen::Height()) - 1;
  Quat rotation = t.Rotation();
  if (orthographic) {
    float h = orthographicSize, w = h * Aspect();
    Vec3 origin = t.Position() + rotation * Vec3(nx * w, ny * h, nearClipPlane);
    return {origin, glm::normalize(rotation * kForward)};
  }
  float tanHalf = std::tan(glm::radians(fieldOfView) / 2);
  Vec3 local(nx * tanHalf * Aspect(), ny * tanHalf, 1);
  Vec3 direction = glm::normalize(rotation * local);
  return {t.Position() + direction * (nearClipPlane / glm::dot(direction, rotation * kForward)), direction};
}

Vec3 Camera::WorldToScreenPoint(const Vec3& world) const {
  Vec4 clip = ViewProjection() * Vec4(world, 1);
  Vec3 cameraSpace = Vec3(ViewMatrix() * Vec4(world, 1));
  if (std::abs(clip.w) < 1e-9f) return {0, 0, cameraSpace.z};
  Vec3 ndc = Vec3(clip) / clip.w;
  return {(ndc.x + 1) / 2 * static_cast<float>(Screen::Width()), (ndc.y + 1) / 2 * static_cast<float>(Screen::Height()),
          cameraSpace.z};
}

}  // namespace engine
