// The player's item counts (coins, stars, the two power-ups), kept in the save data's inventory
// map: read for every query, written back after every change, announced on one change stream.
#pragma once

#include "engine/rx/subject.h"

namespace Velmora::Main {

enum class ItemId : int32_t { Coin = 1, Teleport = 2, Fly = 3, Star = 4 };

class InventoryManager {
 public:
  static int Get(ItemId itemId) { return Get(static_cast<int>(itemId)); }
  static int Get(int itemId);
  static void Set(ItemId itemId, int amount) { Set(static_cast<int>(itemId), amount); }
  static void Set(int itemId, int amount);
  // Adds `amount` (lowers the count when negative); the count stops at the largest or smallest int.
  static void Add(ItemId itemId, int amount);
  // Takes `amount` when there is that much; otherwise changes nothing and answers false.
  static bool Reduce(ItemId itemId, int amount);
  static engine::Observable<engine::Unit> OnChangedAsStream();

  static void Initialize();
  static void RegisterInitializer();

 private:
  static bool IsExists(int itemId);
};

}  // namespace Velmora::Main
