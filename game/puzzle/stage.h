// A level's stage: it gathers the cars and roads under it, initialises them, and is complete
// once every car stands in the space of its own number. Completion is decided only when a car
// ends a move.
#pragma once

#include "game/puzzle/car_core.h"
#include "game/puzzle/move_queue.h"

#include <string>
#include <vector>

namespace Velmora::Main {

class Tutorial;

class Stage : public engine::Component {
 public:
  // --- authoring ---
  void SetTutorial(Tutorial* tutorial);
  std::string Info;  // a free-text note authored with the stage

  void Initialize();
  bool IsCompleted() const { return _isCompleted; }
  const std::vector<engine::Ref<CarCore>>& Cars() const { return _cars; }
  Tutorial* GetTutorial() const;
  // The turn order of the cars sent to spaces.
  MoveQueue& Moves() { return _moves; }
  // The car the lot's graph was last scanned without (lifted for a search or a stuck check): a
  // scan without it once more changes no tile, so the stuck check tries it first.
  void NoteLifted(CarCore& car) { _lastLifted = engine::Ref<CarCore>(&car); }
  CarCore* LastLifted() const { return _lastLifted.Get(); }

  // The awake stages of every world, in the order they woke: the lot camera asks for the stage
  // every frame, which must not cost a search of the whole scene.
  static const std::vector<Stage*>& All() { return Registered(); }

 protected:
  void Awake() override { Registered().push_back(this); }
  void OnDestroy() override { std::erase(Registered(), this); }

 private:
  static std::vector<Stage*>& Registered() {
    static std::vector<Stage*> stages;
    return stages;
  }
  void CheckCompletion();

  engine::Ref<Tutorial> _tutorial;
  engine::Ref<CarCore> _lastLifted;
  std::vector<engine::Ref<CarCore>> _cars;
  bool _isCompleted = false;
  MoveQueue _moves;
};

}  // namespace Velmora::Main
