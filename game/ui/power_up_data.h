// One power-up's authored definition: which power-up, the level that unlocks its button, the
// count handed out at that level and the tutorial text. The button and the tutorial bubble hold
// the same object, so the position the button writes at start-up reaches the bubble.
#pragma once

#include "engine/core/math.h"
#include "engine/platform/json_asset.h"
#include "game/progression/inventory_manager.h"
#include "game/ui/power_ups_type.h"

#include <string>

namespace Velmora {

class PowerUpData {
 public:
  PowerUpData() = default;
  PowerUpData(Main::PowerUpsType type, std::string tutorialText, int unlockLevel, int defaultQty, std::string icon = {},
              int price = 0)
      : _powerUpsType(type),
        _tutorialText(std::move(tutorialText)),
        _unlockLevel(unlockLevel),
        _defaultQty(defaultQty),
        _icon(std::move(icon)),
        _price(price) {}

  Main::PowerUpsType PowerUpsType() const { return _powerUpsType; }
  const std::string& TutorialText() const { return _tutorialText; }
  int UnlockLevel() const { return _unlockLevel; }
  int DefaultQty() const { return _defaultQty; }
  const std::string& Icon() const { return _icon; }
  // Coins for one more charge once none is left; 0: not for sale.
  int Price() const { return _price; }
  // The anchored position of this power-up's button in its parent; known once the button exists.
  engine::Vec2 ButtonPosition() const { return _buttonPosition; }
  void SetButtonPosition(engine::Vec2 position) { _buttonPosition = position; }

  // The inventory item counting this power-up. Throws std::out_of_range for an unknown type.
  Main::ItemId GetItemID() const;

  // { "type": "Teleport" | "Fly", "tutorialText": ..., "unlockLevel": >= 1, "defaultQty": >= 0,
  //   "icon": ... (optional), "price": coins >= 0 (optional, 0: not for sale) }
  static PowerUpData FromJson(engine::JsonReader& json);

 private:
  Main::PowerUpsType _powerUpsType = Main::PowerUpsType::Teleport;
  std::string _tutorialText;
  int _unlockLevel = 1;
  int _defaultQty = 0;
  std::string _icon;  // a sprite name; the buttons draw their own glyph
  int _price = 0;
  engine::Vec2 _buttonPosition{0};
};

}  // namespace Velmora
