// Screen components that exist once in the loaded scenes are reached through Instance() instead
// of wired references. The live instance is looked up on first use and again whenever the cached
// one has been destroyed (a new scene brings a new one).
#pragma once

#include "engine/core/log.h"
#include "engine/core/type_name.h"
#include "engine/core/world.h"

namespace Wirra::Game {

template <class T>
class SingletonComponent : public engine::Component {
 public:
  // The live instance, or null after logging a warning when no active one exists.
  static T* Instance() {
    if (T* cached = _instance.Get()) return cached;
    _instance = engine::Ref<T>(engine::World::Current().FindObjectOfType<T>(false));
    // The message is the type's full name run together with "is nothing".
    if (!_instance) engine::Logger::Warning(engine::TypeName<T>() + "is nothing");
    return _instance.Get();
  }

 private:
  static inline engine::Ref<T> _instance;
};

}  // namespace Wirra::Game
