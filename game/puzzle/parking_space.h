// A parking space: a number, a hint effect for the selected car of the same number, and a
// selection event. It keeps no record of the car standing in it: the path search treats parked
// cars as obstacles, so a second car cannot reach a taken space.
#pragma once

#include "engine/core/world.h"
#include "engine/fx/particle_system.h"
#include "engine/rx/subject.h"
#include "game/puzzle/parking_no.h"
#include "game/puzzle/selectable.h"

#include <vector>

namespace Velmora::Main {

class ParkingSpace : public engine::Component, public ISelectable {
 public:
  // --- authoring ---
  void SetParkingNo(ParkingNo number) { _parkingNo = number; }
  void SetHintParticle(engine::ParticleSystem* particle) { _particleSystem = engine::Ref<engine::ParticleSystem>(particle); }

  ParkingNo GetParkingNo() const { return _parkingNo; }
  // The point a car drives to.
  engine::Vec3 CenterPosition() const { return GetTransform().Position(); }
  engine::Vec3 Position() const override { return CenterPosition(); }
  bool IsLocked() const override { return _isLocked; }
  engine::Observable<engine::Unit> OnSelect() const override { return _onSelect.AsObservable(); }

  void Select() { _onSelect.OnNext(); }
  void Lock() override { _isLocked = true; }
  void Unlock() override { _isLocked = false; }
  void PlayHintParticle();
  void StopHintParticle();

  // The awake spaces of every world, in the order they woke: a selection lights the hints of its
  // number's spaces, which must not cost a search of the whole scene.
  static const std::vector<ParkingSpace*>& All() { return Registered(); }

 protected:
  void Awake() override { Registered().push_back(this); }
  void OnDestroy() override { std::erase(Registered(), this); }

 private:
  static std::vector<ParkingSpace*>& Registered() {
    static std::vector<ParkingSpace*> spaces;
    return spaces;
  }

  ParkingNo _parkingNo = ParkingNo::Free;
  engine::Ref<engine::ParticleSystem> _particleSystem;
  bool _isLocked = false;
  engine::Subject<engine::Unit> _onSelect;
};

}  // namespace Velmora::Main
