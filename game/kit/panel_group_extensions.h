// Showing and hiding interface groups: at once, or as a fade that replaces any fade still
// running on the same group. Pointer input follows the target state at once.
#pragma once

#include "engine/ui/panel_group.h"

class PanelGroupExtensions {
 public:
  static void Show(engine::PanelGroup& group);
  static void Hide(engine::PanelGroup& group);
  static void Show(engine::PanelGroup& group, float duration);
  static void Hide(engine::PanelGroup& group, float duration);

 private:
  static void FadeTo(engine::PanelGroup& group, float alpha, float duration);
};
