#include "game/ui/coin_ui.h"

#include "engine/rx/frame_streams.h"
#include "game/progression/inventory_manager.h"

namespace Velmora::Main {

void CoinUI::Start() {
  _animCounter->Set(InventoryManager::Get(ItemId::Coin));
  // The first delivery is the value just shown, which Play ignores.
  Own(engine::EveryValueChanged<int>([] { return InventoryManager::Get(ItemId::Coin); }, engine::Ref<engine::Object>(this))
          .Subscribe([this](const int& coins) {
            if (_animCounter) _animCounter->Play(coins);
          }));
}

}  // namespace Velmora::Main
