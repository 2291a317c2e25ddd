// Implemented by a component that wants to hear when the particle effect on its own object has
// stopped for good: emission over and the last particle (its child effects' too) gone. The pool
// of one-shot effects hands an instance back on this.
#pragma once

namespace engine {

class IParticleSystemStoppedListener {
 public:
  virtual void OnParticleSystemStopped() = 0;

 protected:
  ~IParticleSystemStoppedListener() = default;
};

}  // namespace engine
