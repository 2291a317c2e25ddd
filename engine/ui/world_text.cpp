// World label measuring and registration.
#include "engine/ui/world_text.h"

#include "engine/core/camera.h"
#include "engine/core/scene_object.h"

#include <algorithm>

namespace engine {

// Measures labels by breaking their text into lines, and keeps the per-world list of enabled
// labels through the enable and disable hooks.
float WorldText::PreferredWidth() const {
  float widest = 0;
  for (const TextLine& line : BreakTextLines(GetFont(), text, size, 0)) widest = std::max(widest, line.width);
  return widest;
}

float WorldText::PreferredHeight() const {
  // Three lines at a line height of 0.6 give 1.8.
  return static_cast<float>(BreakTextLines(GetFont(), text, size, 0).size()) * GetFont().LineHeight(size);
}

// The offset is added along world axes, so turning the object doesn't swing it round.
Vec3 WorldText::AnchorPosition() const { return GetTransform().Position() + offset; }

Quat WorldText::DrawRotation(const Camera* camera) const {
  // Without a camera, a billboard falls back to its object's rotation.
  if (facing == WorldTextFacing::Camera && camera) return camera->GetTransform().Rotation();
  return GetTransform().Rotation();
}

const std::vector<WorldText*>& WorldText::ActiveLabels(World& world) { return world.GetSystem<WorldTextSet>().labels; }

void WorldText::OnEnable() {
  auto& labels = GetWorld().GetSystem<WorldTextSet>().labels;
  // A label is listed once even if enabled again.
  if (std::find(labels.begin(), labels.end(), this) == labels.end()) labels.push_back(this);
}

void WorldText::OnDisable() { std::erase(GetWorld().GetSystem<WorldTextSet>().labels, this); }

}  // namespace engine
