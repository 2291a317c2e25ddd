// Lining up, queueing and handing over.
#include "game/puzzle/road.h"

#include "game/puzzle/game_settings.h"

namespace Velmora::Main {

void Road::Initialize() {
  _pathBase = engine::Ref<engine::SmoothPath>(GetSceneObject().GetComponent<engine::SmoothPath>());
  _carDollyCarts.clear();
  for (CarDollyCart* cart : GetSceneObject().GetComponentsInChildren<CarDollyCart>(false))
    _carDollyCarts.emplace_back(cart);
  if (_pathBase) Alignment(*_pathBase, _carDollyCarts);
}

void Road::Alignment(engine::SmoothPath& pathBase, const std::vector<engine::Ref<CarDollyCart>>& dollyCarts) {
  // The front car's centre stands exactly at the path's end, so it reaches the parking area on
  // the first frame; each following car stands bumper to bumper behind the one before.
  float p = 0;
  for (size_t i = 0; i < dollyCarts.size(); ++i) {
    CarDollyCart* cart = dollyCarts[i].Get();
    if (!cart) continue;
    if (i == 0)
      p = pathBase.PathLength();
    else
      p -= 0.5f * cart->Length();
    cart->SetPosition(p);
    p -= 0.5f * cart->Length();
  }
}

bool Road::IsAtRest() const {
  for (const auto& ref : _carDollyCarts) {
    const engine::DollyCart* cart = ref ? ref->GetDollyCart() : nullptr;
    if (cart && cart->Enabled() && cart->speed != 0.0f) return false;
  }
  return true;
}

void Road::Update() {
  if (_carDollyCarts.empty() || !_pathBase) return;
  for (auto& ref : _carDollyCarts)
    if (CarDollyCart* cart = ref.Get()) cart->SetSpeed(cart->CollisionDetection() ? 0.0f : GameSettings::CarSpeed);
  // The dolly cart clamps exactly at the path's length, so equality is the end-of-road test.
  float length = _pathBase->PathLength();
  for (size_t i = _carDollyCarts.size(); i-- > 0;) {
    CarDollyCart* cart = _carDollyCarts[i].Get();
    if (!cart) {
      _carDollyCarts.erase(_carDollyCarts.begin() + static_cast<std::ptrdiff_t>(i));
      continue;
    }
    if (cart->Position() == length) {
      cart->OnEndPosition();
      _carDollyCarts.erase(_carDollyCarts.begin() + static_cast<std::ptrdiff_t>(i));
    }
  }
}

}  // namespace Velmora::Main
