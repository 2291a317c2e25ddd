// Keeps the whole lot in view: whenever a new stage appears or the screen changes shape, the
// camera (its tilt and field of view kept) moves so that every car, road end, space, painted bay
// number and obstacle projects inside the part of the screen the header and the bottom buttons leave
// free, as close as that allows, centred in it. Works for any portrait or landscape shape.
#pragma once

#include "engine/core/camera.h"
#include "engine/core/screen.h"
#include "engine/ui/canvas.h"
#include "game/puzzle/stage.h"

#include <vector>

namespace Velmora {

// Screen margins in canvas units (the UI's reference units), measured from the safe area.
struct ScreenInsets {
  float top = 0, bottom = 0, side = 0;
};

class LotFraming : public engine::Component {
 public:
  // Editor-set: what the screen's furniture covers, and the canvas whose scale turns canvas
  // units into pixels (none: the insets are pixels).
  ScreenInsets insets;
  engine::Ref<engine::Canvas> canvas;

  // The free part of the screen, in pixels (origin bottom-left).
  engine::Rect FreeArea() const;
  // Everything of the stage that must be on screen, in world space.
  static std::vector<engine::Vec3> PointsToShow(Main::Stage& stage);
  // Moves the camera for these points and this free area now; false when nothing fits (no
  // points, or a free area with no room).
  static bool Frame(engine::Camera& camera, const std::vector<engine::Vec3>& points, const engine::Rect& freeArea);

  // The earlier way, kept so benchmarks can set the two side by side: every frame searches the
  // whole scene for the stage.
  static void SetSearchEveryFrame(bool every) { s_searchEveryFrame = every; }

 protected:
  void LateUpdate() override;

 private:
  Main::Stage* FindStage();

  static inline bool s_searchEveryFrame = false;
  engine::Ref<engine::Camera> _camera;
  engine::Ref<Main::Stage> _framed;
  int _width = 0, _height = 0;
  engine::Rect _safeArea;
};

}  // namespace Velmora
