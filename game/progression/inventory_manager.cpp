// Item counts over the save data.
#include "game/progression/inventory_manager.h"

#include "engine/core/world.h"
#include "engine/platform/application_events.h"
#include "engine/platform/data_folder.h"
#include "engine/platform/save_store.h"
#include "game/kit/saturating_math.h"
#include "game/progression/save_data.h"

#include <memory>

namespace Velmora::Main {
namespace {

// Null until Initialize creates the subject, so each user tests it first.
std::unique_ptr<engine::Subject<engine::Unit>>& Changed() {
  static std::unique_ptr<engine::Subject<engine::Unit>> changed;
  return changed;
}

// Holds the quit subscription so that a repeated Initialize can drop the previous one.
engine::Disposable& QuitHook() {
  static engine::Disposable hook;
  return hook;
}

// Counters and power-up buttons read their counts every frame; the decoded inventory is kept
// until the save store or the data folder changes.
const std::map<int, int>& CurrentInventory() {
  static std::map<int, int> inventory;
  // Starting at the largest value makes the first call load the inventory instead of returning the
  // empty map.
  static uint64_t revision = ~0ull, folder = ~0ull;
  if (revision != engine::SaveStore::Revision() || folder != engine::DataFolderGeneration()) {
    inventory = SaveData::Inventory();  // may create the empty entry, which moves the revision
    // Read after loading: a revision taken earlier would already be stale if the load created the
    // entry, and the next call would decode again.
    revision = engine::SaveStore::Revision();
    folder = engine::DataFolderGeneration();
  }
  // The reference is to the shared map, which a later reload overwrites.
  return inventory;
}

}  // namespace

int InventoryManager::Get(int itemId) {
  const auto& inventory = CurrentInventory();
  auto it = inventory.find(itemId);
  // An item without an entry counts as 0.
  return it == inventory.end() ? 0 : it->second;
}

bool InventoryManager::IsExists(int itemId) { return CurrentInventory().count(itemId) > 0; }

void InventoryManager::Set(int itemId, int amount) {
  // Edits a copy of the saved map. The cache is left alone and catches up through the store's
  // revision.
  auto inventory = SaveData::Inventory();
  inventory[itemId] = amount;
  SaveData::SetInventory(inventory);
  // Announced after saving, so a subscriber that reads the count sees the new one.
  if (auto& changed = Changed()) changed->OnNext();
}

void InventoryManager::Add(ItemId itemId, int amount) {
  Set(itemId, OstrelKit::Common::SaturatingAdd(Get(itemId), amount));
}

bool InventoryManager::Reduce(ItemId itemId, int amount) {
  int count = Get(itemId);
  // With 3 owned and 5 asked for, nothing is saved or announced.
  if (count < amount) return false;
  Set(itemId, OstrelKit::Common::SaturatingSubtract(count, amount));
  return true;
}

engine::Observable<engine::Unit> InventoryManager::OnChangedAsStream() {
  if (!Changed()) Initialize();
  return Changed()->AsObservable();
}

void InventoryManager::Initialize() {
  Changed() = std::make_unique<engine::Subject<engine::Unit>>();
  QuitHook().Dispose();
  // Without a current world there is no quit event to hook, and the stream works without
  // completing at quit.
  if (engine::World::HasCurrent())
    QuitHook() = engine::ApplicationEvents::Current().OnQuit().Subscribe([](const engine::Unit&) {
      // Looks the subject up at quit time, so it completes whichever one is current then.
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
