// Building and removing the home screen's lot.
#include "game/progression/home_backdrop.h"

#include "game/progression/save_data.h"
#include "game/puzzle/road.h"

namespace Velmora::Main {

void HomeBackdrop::OnEnable() {
  if (_lot || !_levelMaster || _levelMaster->LevelMax() == 0) return;
  engine::SceneObject& lot = GetWorld().Instantiate(_levelMaster->Get(SaveData::Level()).Stage());
  lot.SetName("Home Backdrop");
  // The cars line up on their roads as they would in play; nothing else of the stage starts.
  for (Road* road : lot.GetComponentsInChildren<Road>()) road->Initialize();
  // A teaching level's hand belongs to play, not to the backdrop.
  if (engine::SceneObject* tutorial = lot.FindChild("Tutorial")) tutorial->SetActive(false);
  _lot = engine::Ref<engine::SceneObject>(&lot);
}

void HomeBackdrop::OnDisable() {
  if (engine::SceneObject* lot = _lot.Get()) GetWorld().Destroy(*lot);
  _lot.Reset();
}

}  // namespace Velmora::Main
