// Recorded haptics.
#include "engine/platform/sdk/haptics_player.h"

namespace engine::sdk {
namespace {

// Appends each played preset to a list in call order, repeats included, unless the enabled flag is
// off or the preset is kNoPreset. Reset empties the list and enables playing again.
struct State {
  bool enabled = true;
  std::vector<int> played;
};

State& S() {
  static State state;
  return state;
}

}  // namespace

void HapticsPlayer::SetEnabled(bool enabled) { S().enabled = enabled; }
bool HapticsPlayer::IsEnabled() { return S().enabled; }
bool HapticsPlayer::IsSupported() { return true; }

void HapticsPlayer::PlayPreset(int preset) {
  if (!S().enabled || preset == kNoPreset) return;
  S().played.push_back(preset);
}

const std::vector<int>& HapticsPlayer::Played() { return S().played; }
void HapticsPlayer::Reset() { S() = State{}; }

}  // namespace engine::sdk
