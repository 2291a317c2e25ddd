#include "game/ui/header_ui.h"

#include <string>

namespace Velmora::Main {

void HeaderUI::Initialize(int level) { _levelLabel->SetText("Level " + std::to_string(level)); }

}  // namespace Velmora::Main
