// What the tutorial needs of tappable things (cars and parking spaces): lock, unlock, where it
// is, and when it is selected.
#pragma once

#include "engine/core/math.h"
#include "engine/rx/observable.h"

namespace Velmora::Main {

class ISelectable {
 public:
  virtual ~ISelectable() = default;
  virtual bool IsLocked() const = 0;
  virtual engine::Vec3 Position() const = 0;
  virtual engine::Observable<engine::Unit> OnSelect() const = 0;
  virtual void Lock() = 0;
  virtual void Unlock() = 0;
};

}  // namespace Velmora::Main
