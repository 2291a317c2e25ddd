// The teaching hand: on a teaching stage it locks every car and space, then unlocks the authored
// targets one at a time while a hand floats over the current one; once the last target has been
// selected the hand goes and everything is unlocked.
#pragma once

#include "engine/core/camera.h"
#include "engine/core/world.h"
#include "game/puzzle/selectable.h"

#include <string>
#include <vector>

namespace Velmora::Main {

class Tutorial : public engine::Component {
 public:
  // --- authoring ---
  void SetTargets(std::vector<engine::SceneObject*> targets);
  void SetHand(engine::SceneObject* hand) { _hand = engine::Ref<engine::SceneObject>(hand); }
  void SetMessage(engine::Component* message) { _message = engine::Ref<engine::Component>(message); }
  // The words shown beside the hand while it leads (empty: none).
  void SetMessageText(std::string text) { _messageText = std::move(text); }

  void Initialize();
  int CurrentIndex() const { return _index; }
  ISelectable* CurrentTarget() const { return _targetAlive ? _target : nullptr; }
  // The targets still to come, the current one first.
  std::vector<ISelectable*> RemainingTargets() const;
  engine::SceneObject* Hand() const { return _hand.Get(); }
  const std::string& MessageText() const { return _messageText; }
  // Started and past its last target: the hand is gone and everything is unlocked.
  bool IsFinished() const { return _finished; }

 protected:
  void Update() override;

 private:
  void ShowHand();
  void HideHand();

  std::vector<engine::Ref<engine::SceneObject>> _targets;
  engine::Ref<engine::SceneObject> _hand;
  engine::Ref<engine::Component> _message;
  engine::Ref<engine::Camera> _camera;
  std::string _messageText;
  bool _finished = false;
  int _index = 0;
  ISelectable* _target = nullptr;
  engine::Ref<engine::Component> _targetAlive;  // the target as a component, for the liveness test
};

}  // namespace Velmora::Main
