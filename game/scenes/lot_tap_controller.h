// Turns taps on the lot into moves while the game's level loop is not in place yet: a tap on a
// waiting car selects it (a second tap deselects), a tap on a space sends the selected car
// there. It follows the same rules as the game's own tap handling.
#pragma once

#include "engine/ui/pointer_events.h"
#include "game/puzzle/car_core.h"
#include "game/puzzle/stage_provider.h"

namespace Velmora {

class LotTapController : public engine::Component {
 public:
  void SetStageProvider(Main::StageProvider* provider) { _provider = engine::Ref<Main::StageProvider>(provider); }
  void OnPointerDown(const engine::PointerEventData& event);

 private:
  engine::Ref<Main::StageProvider> _provider;
  engine::Ref<Main::CarCore> _selectedCar;
};

}  // namespace Velmora
