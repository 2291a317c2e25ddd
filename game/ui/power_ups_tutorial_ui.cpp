#include "game/ui/power_ups_tutorial_ui.h"

#include <memory>

#include "engine/platform/preference_store.h"
#include "engine/rx/frame_streams.h"
#include "game/kit/preference_serializer.h"
#include "game/progression/inventory_manager.h"
#include "game/progression/save_data.h"

namespace Velmora::Main {

void PowerUpsTutorialUI::Start() {
  for (const auto& definition : _powerUpsData) {
    ItemId itemId = definition->GetItemID();
    int defaultQty = definition->DefaultQty();
    Own(engine::EveryValueChanged<int>([itemId] { return InventoryManager::Get(itemId); },
                                       engine::Ref<engine::Object>(this))
            .Subscribe([this, defaultQty, type = definition->PowerUpsType(),
                        last = std::make_shared<int>(-1)](const int& count) {
              // A count that goes down has been spent: the player has used it and needs no more
              // teaching. (Going up is a hand-out or a purchase.)
              if (*last >= 0 && count < *last) MarkUsed(type);
              *last = count;
              if (count != defaultQty) Hide();
            }));
  }
}

void PowerUpsTutorialUI::ShowTutorial() {
  bool shown = false;
  for (const auto& definition : _powerUpsData) {
    if (definition->UnlockLevel() != SaveData::Level()) continue;
    // Overwritten whatever it was, so a replay of the unlock level grants it again; the lesson
    // itself is shown only until the power-up has been used.
    InventoryManager::Set(definition->GetItemID(), definition->DefaultQty());
    if (WasUsed(definition->PowerUpsType())) continue;
    Show(definition->ButtonPosition(), definition->TutorialText());
    shown = true;
  }
  if (!shown) Hide();
}

std::string PowerUpsTutorialUI::UsedKey(PowerUpsType type) {
  return std::string(UsedKeyPrefix) + (type == PowerUpsType::Teleport ? "Teleport" : "Fly");
}

bool PowerUpsTutorialUI::WasUsed(PowerUpsType type) { return engine::Preferences().GetInt(UsedKey(type), 0) != 0; }

void PowerUpsTutorialUI::MarkUsed(PowerUpsType type) {
  if (WasUsed(type)) return;
  engine::Preferences().SetInt(UsedKey(type), 1);
  OstrelKit::Common::PreferenceSerializer::Flush();
}

void PowerUpsTutorialUI::Show(engine::Vec2 position, const std::string& tutorialText) {
  _target->SetAnchoredPosition(position);
  if (engine::LayoutRect* bubble = _bubble.Get()) {
    // A button near a screen edge would push half the bubble off it: the bubble slides back in
    // (its tail stays on the button). Positions are relative to the target's anchor corner.
    const float half = 0.5f * bubble->SizeDelta().x, margin = 24;
    engine::SceneObject* holder = _target->GetSceneObject().Parent();
    engine::LayoutRect* area = holder ? engine::LayoutRect::Of(*holder) : nullptr;
    const float width = area ? area->Size().x : 0;
    const float anchorX = _target->AnchorMin().x * width;  // from the parent's left edge
    const float left = anchorX + position.x - half - margin, right = anchorX + position.x + half + margin;
    float shift = 0;
    if (width > 0 && right > width) shift = width - right;
    if (width > 0 && left + shift < 0) shift = -left;
    engine::Vec2 at = bubble->AnchoredPosition();
    bubble->SetAnchoredPosition({shift, at.y});
  }
  _text->SetText(tutorialText);
  _animator->Play("Show");
}

bool PowerUpsTutorialUI::IsShown() const { return _animator && _animator->GetCurrentStateInfo().IsName("Show"); }

void PowerUpsTutorialUI::Hide() {
  if (IsShown()) _animator->Play("Hide");
}

}  // namespace Velmora::Main
