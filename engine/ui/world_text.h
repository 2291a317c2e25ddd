// WorldText: a text label placed in the 3D scene (the numbers on the cars' roofs). The renderer
// draws every active label with the shared Font; this component only says what and where.
//
// The label is centred on its object's position plus `offset` (per `alignment`), `size` is the
// em size in world units, and `facing` says which way it is turned:
//   Camera  always turned to the camera (a billboard), upright on the screen
//   Object  lying in the object's local X-Y plane, read looking along the object's forward (+Z);
//           turn the object to lay the label flat on a roof
#pragma once

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/world.h"
#include "engine/ui/font.h"
#include "engine/ui/text_layout.h"

#include <string>
#include <vector>

namespace engine {

class Camera;

enum class WorldTextFacing { Camera, Object };

class WorldText : public Component {
 public:
  // Editor-set fields.
  std::string text;
  Vec4 color{1.0f};
  float size = 0.5f;
  TextAnchor alignment = TextAnchor::MiddleCenter;
  FontStyle fontStyle = FontStyle::Normal;
  WorldTextFacing facing = WorldTextFacing::Camera;
  Vec3 offset{0.0f};

  const Font& GetFont() const { return Font::Default(fontStyle); }
  // Widest line in world units.
  float PreferredWidth() const;
  float PreferredHeight() const;
  // The world point the alignment refers to.
  Vec3 AnchorPosition() const;
  // The rotation to draw with: the camera's for a billboard, else the object's.
  Quat DrawRotation(const Camera* camera) const;

  // Every enabled label on an active object, in the order they were enabled.
  static const std::vector<WorldText*>& ActiveLabels(World& world);

 protected:
  void OnEnable() override;
  void OnDisable() override;
};

// The world's list of active labels, kept by the labels themselves.
class WorldTextSet : public WorldSystem {
 public:
  static constexpr int kOrder = 21;
  explicit WorldTextSet(World&) {}
  std::vector<WorldText*> labels;
  void OnShutdown() override { labels.clear(); }
};

}  // namespace engine
