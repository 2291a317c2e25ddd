// Draws the testers' options panel (engine/platform/debug_panel.h) over the game with Dear ImGui.
// F1 opens and closes it once the panel has been initialised. The ImGui context, its font atlas
// and its GL objects are only created the first time the panel opens, so a start-up that never
// opens it pays nothing for it.
#pragma once

namespace engine {

class WindowDebugPanel {
 public:
  WindowDebugPanel(void* sdlWindow, void* glContext) : _window(sdlWindow), _glContext(glContext) {}
  ~WindowDebugPanel();
  WindowDebugPanel(const WindowDebugPanel&) = delete;
  WindowDebugPanel& operator=(const WindowDebugPanel&) = delete;

  // Takes one SDL event: F1 toggles the panel; while it is open, events the panel wants (the
  // pointer over it, typing into a field) are consumed and true is returned, so the game does
  // not see them.
  bool HandleEvent(const void* sdlEvent);
  // Draws the panel into the current frame when it is open.
  void Draw();
  bool IsActive() const;

 private:
  void EnsureContext();

  void* _window;
  void* _glContext;
  bool _created = false;
};

}  // namespace engine
