// A per-world service that the frame loop calls at fixed points of every frame (the task
// scheduler, tweens, animators, the pointer-event system...). Core knows only this interface,
// so the modules above it can hook into the frame without core depending on them.
#pragma once

namespace engine {

class World;

class WorldSystem {
 public:
  virtual ~WorldSystem() = default;

  // Frame order: OnInput, (Starts), (Updates), OnUpdateTasks, OnAdvance, (LateUpdates),
  // OnAfterLateUpdate, (end of frame: destroys, scene load), OnEndOfFrame.
  virtual void OnInput() {}
  virtual void OnUpdateTasks() {}
  virtual void OnAdvance() {}
  virtual void OnAfterLateUpdate() {}
  virtual void OnEndOfFrame() {}
  // The world is going away: its objects are already destroyed (their memory is still there).
  virtual void OnShutdown() {}
};

}  // namespace engine
