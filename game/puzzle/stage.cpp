// Stage set-up and the completion rule.
#include "game/puzzle/stage.h"

#include "engine/rx/observable.h"
#include "game/puzzle/road.h"
#include "game/puzzle/tutorial.h"

#include <algorithm>

namespace Velmora::Main {

void Stage::SetTutorial(Tutorial* tutorial) { _tutorial = engine::Ref<Tutorial>(tutorial); }

Tutorial* Stage::GetTutorial() const { return _tutorial.Get(); }

// Notes its car's destruction to the stage.
class StageCarWatch : public engine::Component {
 public:
  std::function<void()> onDestroyed;

 protected:
  void OnDestroy() override {
    if (onDestroyed) onDestroyed();
  }
};

void Stage::Initialize() {
  _cars.clear();
  for (CarCore* car : GetSceneObject().GetComponentsInChildren<CarCore>(false)) _cars.emplace_back(car);
  std::vector<Road*> roads = GetSceneObject().GetComponentsInChildren<Road>(false);
  for (Road* road : roads) road->Initialize();
  _moves.SetRoads(std::move(roads));
  engine::Ref<Stage> self(this);
  for (auto& ref : std::vector<engine::Ref<CarCore>>(_cars)) {
    CarCore* car = ref.Get();
    if (!car) continue;
    // Cars initialise before the stage listens, so a parked car's first report goes unheard
    // here; its second one, on its own first frame, reaches the stage.
    car->Initialize();
    auto& watch = car->GetSceneObject().AddComponent<StageCarWatch>();
    engine::Ref<CarCore> carRef(car);
    watch.onDestroyed = [self, carRef] {
      if (Stage* stage = self.Get())
        std::erase_if(stage->_cars, [&](const engine::Ref<CarCore>& c) { return c.Get() == carRef.Get() || !c; });
    };
    engine::AddTo(car->OnEndMove().Subscribe([this](const engine::Unit&) { CheckCompletion(); }), *this);
  }
  if (Tutorial* tutorial = _tutorial.Get()) tutorial->Initialize();
}

void Stage::CheckCompletion() {
  std::erase_if(_cars, [](const engine::Ref<CarCore>& c) { return !c; });
  if (std::all_of(_cars.begin(), _cars.end(), [](const engine::Ref<CarCore>& c) { return c->GoalAchieved(); }))
    _isCompleted = true;
}

}  // namespace Velmora::Main
