#include "game/services/debug_options.h"

#include "engine/core/world.h"
#include "engine/platform/debug_panel.h"
#include "game/progression/inventory_manager.h"
#include "game/progression/save_data.h"

using Velmora::SaveData;
using Velmora::Main::InventoryManager;
using Velmora::Main::ItemId;

std::unique_ptr<DebugOptions>& DebugOptions::Instance() {
  static std::unique_ptr<DebugOptions> instance;
  return instance;
}

DebugOptions* DebugOptions::Current() { return Instance().get(); }

int DebugOptions::Level() const { return SaveData::Level(); }

void DebugOptions::SetLevel(int value) {
  SaveData::SetLevel(value);
  SaveData::SetCompletedLevel(value - 1);  // the save data keeps it at 1 or more
}

void DebugOptions::ReloadScene() {
  engine::World& world = engine::World::Current();
  world.LoadScene(world.ActiveSceneName());
}

void DebugOptions::ResetSaveData() {
  // The reload happens at the end of this frame, so the data cleared now is what the new scene
  // starts with.
  ReloadScene();
  SaveData::Clear();
}

void DebugOptions::AddCoin100() { InventoryManager::Add(ItemId::Coin, 100); }
void DebugOptions::AddSearch() { InventoryManager::Add(ItemId::Teleport, 10); }
void DebugOptions::AddUndo() { InventoryManager::Add(ItemId::Fly, 10); }
void DebugOptions::AddStar10() { InventoryManager::Add(ItemId::Star, 10); }

void DebugOptions::OnPropertyChanged(const std::string& propertyName) {
  for (auto& handler : _propertyChanged) handler(*this, propertyName);
  _notification.OnNext(propertyName);
}

void DebugOptions::OnStartup() {
  // One instance per process, whichever world loads first; its options go onto the panel
  // whenever the panel lacks them, so a panel that was reset gets them back.
  if (!Instance()) Instance() = std::make_unique<DebugOptions>();
  if (engine::DebugPanel::FindButton(GameCategory, "ReloadScene")) return;
  DebugOptions* options = Instance().get();
  engine::DebugPanel::AddInt({GameCategory, "Level", [options] { return options->Level(); },
                              [options](int value) { options->SetLevel(value); }});
  using Button = engine::DebugPanel::ButtonOption;
  engine::DebugPanel::AddButton(Button{GameCategory, "ReloadScene", [options] { options->ReloadScene(); }});
  engine::DebugPanel::AddButton(Button{GameCategory, "ResetSaveData", [options] { options->ResetSaveData(); }});
  engine::DebugPanel::AddButton(Button{GameCategory, "AddCoin100", [options] { options->AddCoin100(); }});
  engine::DebugPanel::AddButton(Button{GameCategory, "AddSearch", [options] { options->AddSearch(); }});
  engine::DebugPanel::AddButton(Button{GameCategory, "AddUndo", [options] { options->AddUndo(); }});
  engine::DebugPanel::AddButton(Button{GameCategory, "AddStar10", [options] { options->AddStar10(); }});
}

void DebugOptions::RegisterInitializer() {
  static bool registered = false;
  if (registered) return;
  registered = true;
  engine::World::AddAfterFirstSceneLoad(OnStartup);
}
