// The mark a parking space shows when a car could not reach it: a red cross over the bay that
// blinks for a moment and goes. Only presentation; the space's state does not change.
#pragma once

#include "engine/core/world.h"

namespace Velmora::Main {

class RefusalMark : public engine::Component {
 public:
  static constexpr double kSeconds = 1.1;

  // The object that blinks (a child, kept inactive while nothing is shown).
  void SetMark(engine::SceneObject* mark) { _mark = engine::Ref<engine::SceneObject>(mark); }
  void Show();
  bool IsShowing() const { return _left > 0; }

 protected:
  void Update() override;

 private:
  engine::Ref<engine::SceneObject> _mark;
  double _left = 0;
};

}  // namespace Velmora::Main
