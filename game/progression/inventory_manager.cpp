// Item counts over the save data.
#include "game/progression/inventory_manager.h"

#include "engine/core/world.h"
#include "engine/platform/application_events.h"
#include "game/progression/save_data.h"

#include <memory>

namespace Velmora::Main {
namespace {

std::unique_ptr<engine::Subject<engine::Unit>>& Changed() {
  static std::unique_ptr<engine::Subject<engine::Unit>> changed;
  return changed;
}

engine::Disposable& QuitHook() {
  static engine::Disposable hook;
  return hook;
}

}  // namespace

int InventoryManager::Get(int itemId) {
  auto inventory = SaveData::Inventory();
  auto it = inventory.find(itemId);
  return it == inventory.end() ? 0 : it->second;
}

bool InventoryManager::IsExists(int itemId) { return SaveData::Inventory().count(itemId) > 0; }

void InventoryManager::Set(int itemId, int amount) {
  auto inventory = SaveData::Inventory();
  inventory[itemId] = amount;
  SaveData::SetInventory(inventory);
  if (auto& changed = Changed()) changed->OnNext();
}

bool InventoryManager::Reduce(ItemId itemId, int amount) {
  int count = Get(itemId);
  if (count < amount) return false;
  Set(itemId, count - amount);
  return true;
}

engine::Observable<engine::Unit> InventoryManager::OnChangedAsStream() {
  if (!Changed()) Initialize();
  return Changed()->AsObservable();
}

void InventoryManager::Initialize() {
  Changed() = std::make_unique<engine::Subject<engine::Unit>>();
  QuitHook().Dispose();
  if (engine::World::HasCurrent())
    QuitHook() = engine::ApplicationEvents::Current().OnQuit().Subscribe([](const engine::Unit&) {
      if (auto& changed = Changed()) changed->OnCompleted();
    });
}

void InventoryManager::RegisterInitializer() {
  static bool registered = false;
  if (registered) return;
  registered = true;
  engine::World::AddBeforeFirstSceneLoad(Initialize);
}

}  // namespace Velmora::Main
