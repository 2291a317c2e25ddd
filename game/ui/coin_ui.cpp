/*
 * Feeds the counter with the owned coins less _heldBack. Because that difference is what is
 * watched, a change in coins and a hold or release reach Play by one path.
 */
#include "game/ui/coin_ui.h"

#include "engine/rx/frame_streams.h"
#include "game/progression/inventory_manager.h"

#include <algorithm>

namespace Velmora::Main {

int CoinUI::Shown() const { return InventoryManager::Get(ItemId::Coin) - _heldBack; }

void CoinUI::Start() {
  _animCounter->Set(Shown());
  // The first delivery is the value just shown, which Play ignores.
  Own(engine::EveryValueChanged<int>([this] { return Shown(); }, engine::Ref<engine::Object>(this))
          .Subscribe([this](const int& coins) {
            if (_animCounter) _animCounter->Play(coins);
          }));
}

void CoinUI::HoldBack(int amount) {
  if (amount > 0) _heldBack += amount;
}

// Keeps _heldBack from going below zero: releasing 80 of 50 held leaves 0.
void CoinUI::Release(int amount) { _heldBack -= std::clamp(amount, 0, _heldBack); }

}  // namespace Velmora::Main
