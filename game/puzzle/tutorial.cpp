// Target after target.
#include "game/puzzle/tutorial.h"

#include "engine/rx/observable.h"
#include "game/kit/scene_object_extensions.h"

#include <algorithm>
#include <stdexcept>

namespace Velmora::Main {

// Leads the player through a list of targets, moved on by the selections themselves. Initialize
// locks every selectable and calls ShowHand, which unlocks the current target and waits for its
// selection; that callback raises _index and calls ShowHand again until the list runs out and
// HideHand unlocks everything. Targets must be set before Initialize, as an empty list finishes at
// once.
void Tutorial::SetTargets(std::vector<engine::SceneObject*> targets) {
  _targets.clear();
  for (engine::SceneObject* t : targets) _targets.emplace_back(t);
}

// Targets that are gone or have no ISelectable are left out here, whereas ShowHand throws on them.
std::vector<ISelectable*> Tutorial::RemainingTargets() const {
  std::vector<ISelectable*> remaining;
  for (size_t i = static_cast<size_t>(std::max(_index, 0)); i < _targets.size(); ++i)
    if (engine::SceneObject* object = _targets[i].Get())
      if (auto* target = object->GetComponent<ISelectable>()) remaining.push_back(target);
  return remaining;
}

// Locking comes first: done after ShowHand, it would lock the first target again.
void Tutorial::Initialize() {
  _camera = engine::Ref<engine::Camera>(engine::Camera::Main());
  for (ISelectable* selectable : SceneObjectExtensions::FindObjectsOfInterface<ISelectable>()) selectable->Lock();
  ShowHand();
}

void Tutorial::ShowHand() {
  if (_index >= static_cast<int>(_targets.size())) {
    HideHand();
    return;
  }
  engine::SceneObject* object = _targets[static_cast<size_t>(_index)].Get();
  ISelectable* target = object ? object->GetComponent<ISelectable>() : nullptr;
  if (!target)
    throw std::logic_error("tutorial target " + std::to_string(_index) + " has no car or parking space on it");
  _target = target;
  _targetAlive = engine::Ref<engine::Component>(dynamic_cast<engine::Component*>(target));
  // First() lets one selection count once, so selecting the same target again cannot skip a step.
  // AddTo ties the subscription to this component, which the callback uses.
  engine::AddTo(target->OnSelect().First().Subscribe([this](const engine::Unit&) {
    _target = nullptr;
    _targetAlive.Reset();
    ++_index;
    ShowHand();
  }),
                *this);
  target->Unlock();
}

void Tutorial::HideHand() {
  _finished = true;
  if (engine::SceneObject* hand = _hand.Get()) GetWorld().Destroy(*hand);
  for (ISelectable* selectable : SceneObjectExtensions::FindObjectsOfInterface<ISelectable>()) selectable->Unlock();
}

void Tutorial::Update() {
  ISelectable* target = CurrentTarget();
  engine::SceneObject* hand = _hand.Get();
  if (!target || !hand) return;
  // Raised a little and nudged towards the bottom of the screen, then half a unit towards the
  // camera so the hand floats in front of the target.
  engine::Vec3 p = target->Position() + engine::Vec3(0, 0.3f, -0.1f);
  engine::Camera* camera = _camera.Get();
  if (!camera) {
    hand->GetTransform().SetPosition(p);
    return;
  }
  engine::Vec3 v = p - camera->GetTransform().Position();
  float d = glm::length(v);
  // A target point 10 units from the camera puts the hand at 9.5; at almost no distance the
  // division is avoided.
  hand->GetTransform().SetPosition(d > 0.00001f ? p - (v / d) * 0.5f : p);
}

}  // namespace Velmora::Main
