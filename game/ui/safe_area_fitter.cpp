#include "game/ui/safe_area_fitter.h"

#include "engine/core/screen.h"

namespace Wirra::Game {

void SafeAreaFitter::Refresh() {
  if (!safeAreaContent) return;
  engine::Rect area = engine::Screen::SafeArea();
  if (area == lastSafeArea) return;
  float w = static_cast<float>(engine::Screen::Width());
  float h = static_cast<float>(engine::Screen::Height());
  // The offsets are left alone: a panel with zero offsets fills the safe area exactly.
  safeAreaContent->SetAnchors({area.x / w, area.y / h}, {(area.x + area.width) / w, (area.y + area.height) / h});
  lastSafeArea = area;
}

}  // namespace Wirra::Game
