/*
 * Writes the saved level on the play button, or nothing without a label.
 */
#include "game/ui/play_button_ui.h"

#include "game/progression/save_data.h"

#include <fmt/format.h>

namespace Velmora::Main {

void PlayButtonUI::UpdateLabel() {
  if (_levelLabel) _levelLabel->SetText(fmt::format("Level {0}", SaveData::Level()));
}

}  // namespace Velmora::Main
