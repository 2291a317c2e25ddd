// Blinking the refusal cross.
#include "game/puzzle/refusal_mark.h"

#include <cmath>

namespace Velmora::Main {

// Show starts a countdown that Update turns into blinks, each cycle of about 0.37 seconds lit for
// its first 0.24; calling Show again restarts it.
void RefusalMark::Show() {
  _left = kSeconds;
  if (engine::SceneObject* mark = _mark.Get()) mark->SetActive(true);
}

void RefusalMark::Update() {
  engine::SceneObject* mark = _mark.Get();
  if (!mark || _left <= 0) return;
  _left -= GetWorld().DeltaTime();
  // Three blinks, then gone.
  bool on = _left > 0 && std::fmod(kSeconds - _left, kSeconds / 3) < kSeconds / 4.5;
  if (mark->ActiveSelf() != on) mark->SetActive(on);
}

}  // namespace Velmora::Main
