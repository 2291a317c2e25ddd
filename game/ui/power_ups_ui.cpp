/*
 * Runs one power-up button: its owned count, price tag, tap cool-down and lock. Awake checks the
 * authored fields and publishes the button's position, Start fills the labels and subscribes to
 * the inventory, and Update counts the cool-down and keeps the price tag current. OnStartGame is
 * separate from these and has to be called for the lock to follow the saved level.
 */
#include "game/ui/power_ups_ui.h"

#include "engine/core/scene_object.h"
#include "engine/core/world.h"
#include "engine/rx/frame_streams.h"
#include "game/progression/inventory_manager.h"
#include "game/progression/save_data.h"

#include <fmt/format.h>

#include <stdexcept>

namespace Velmora::Main {

void PowerUpsUI::Awake() {
  if (!_powerUpData)
    throw std::logic_error("PowerUpsUI \"" + GetSceneObject().Name() + "\" has no power-up definition");
  engine::LayoutRect* rect = rectTransform();
  if (!rect) throw std::logic_error("PowerUpsUI \"" + GetSceneObject().Name() + "\" needs a LayoutRect");
  // PowerUpsTutorialUI::ShowTutorial reads this position from the definition to place its bubble,
  // so it has to be published before a tutorial is shown.
  _powerUpData->SetButtonPosition(rect->AnchoredPosition());
}

void PowerUpsUI::Start() {
  ItemId itemId = _powerUpData->GetItemID();
  _levelText->SetText(fmt::format("LVL {0}", _powerUpData->UnlockLevel()));
  // Set puts the first count up directly; later changes go through Play and are animated.
  _animCounter->Set(InventoryManager::Get(itemId));
  _button->onClick.AddListener([this] { OnButtonClicked(); });
  Own(engine::EveryValueChanged<int>([itemId] { return InventoryManager::Get(itemId); },
                                     engine::Ref<engine::Object>(this))
          .Subscribe([this](const int& count) {
            if (_animCounter) _animCounter->Play(count);
          }));
}

void PowerUpsUI::Update() {
  if (_coolTime > 0) _coolTime -= GetWorld().DeltaTime();
  // Run out of an unlocked power-up that is for sale: its price stands on the button.
  if (engine::SceneObject* tag = _priceTag.Get(); tag && _powerUpData) {
    const int price = _powerUpData->Price();
    // A price of zero or less means not for sale, so the tag stays hidden even at a count of zero.
    const bool offered = price > 0 && SaveData::Level() >= _powerUpData->UnlockLevel() &&
                         InventoryManager::Get(_powerUpData->GetItemID()) == 0;
    // This runs every frame, so the tag and its text are written only when they differ from what
    // is already there.
    if (tag->ActiveSelf() != offered) tag->SetActive(offered);
    if (offered && _priceText && _priceText->GetText() != std::to_string(price))
      _priceText->SetText(std::to_string(price));
  }
}

void PowerUpsUI::OnButtonClicked() {
  // Frame times are float steps: thirty frames of 1/30 s must count as the full second.
  if (_coolTime > 1e-4f) return;
  // Started before the callback, so a tap arriving while OnClick runs is already refused.
  _coolTime = ClickDuration;
  if (OnClick) OnClick();
}

void PowerUpsUI::OnStartGame() {
  int unlock = _powerUpData->UnlockLevel();
  int level = SaveData::Level();
  // The button and the lock skin are exact opposites: with an unlock level of 5, level 4 shows the
  // lock, and level 5 shows the button.
  _button->GetSceneObject().SetActive(level >= unlock);
  _lockSkin->SetActive(level < unlock);
  if (unlock == level)
    GetTransform().SetAsLastSibling();
  else
    GetTransform().SetAsFirstSibling();
}

}  // namespace Velmora::Main
