// One-shot particle effects by name, without making and destroying objects for every play: each
// named effect has a pool of instances under its own root object ("Particles"); a play takes an
// instance (or makes one), places and plays it, and the instance goes back to its pool by
// itself when its particle system reports that it has stopped. The car emotions and other
// bursts are played through Instance().
#pragma once

#include "engine/core/world.h"
#include "game/kit/singleton_component.h"
#include "game/ui/particle_player.h"

#include <algorithm>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <unordered_map>
#include <vector>

namespace Wirra::Game {

// A stack of inactive instances with four steps supplied by its owner: create, hand out, take
// back, discard. At most maxSize inactive instances are kept; one given back beyond that is
// discarded. Instances are engine objects held weakly, so one destroyed behind the pool's back
// is simply forgotten.
template <class T>
class ObjectPool {
 public:
  struct Steps {
    std::function<T*()> create;
    std::function<void(T&)> handOut;
    std::function<void(T&)> takeBack;
    std::function<void(T&)> discard;
  };

  // collectionCheck: giving back an instance that is already in the pool throws std::logic_error.
  ObjectPool(Steps steps, bool collectionCheck, int defaultCapacity, int maxSize)
      : _steps(std::move(steps)), _collectionCheck(collectionCheck), _maxSize(maxSize) {
    if (maxSize <= 0) throw std::invalid_argument("an object pool needs a maximum size above zero");
    _inactive.reserve(static_cast<size_t>(std::max(0, defaultCapacity)));
  }

  // An inactive instance, or a new one when none is held.
  T* Get() {
    while (!_inactive.empty()) {
      engine::Ref<T> ref = std::move(_inactive.back());
      _inactive.pop_back();
      if (T* item = ref.Get()) {
        if (_steps.handOut) _steps.handOut(*item);
        return item;
      }
      --_countAll;
    }
    T* item = _steps.create();
    if (!item) throw std::logic_error("an object pool's create step made nothing");
    ++_countAll;
    if (_steps.handOut) _steps.handOut(*item);
    return item;
  }

  void Release(T& item) {
    if (_collectionCheck &&
        std::any_of(_inactive.begin(), _inactive.end(), [&](const engine::Ref<T>& held) { return held.Get() == &item; }))
      throw std::logic_error("an instance was given back to its pool twice");
    if (_steps.takeBack) _steps.takeBack(item);
    if (static_cast<int>(_inactive.size()) < _maxSize) {
      _inactive.emplace_back(&item);
    } else {
      --_countAll;
      if (_steps.discard) _steps.discard(item);
    }
  }

  int CountInactive() const { return static_cast<int>(_inactive.size()); }
  // Instances made and not yet discarded, in the pool or out.
  int CountAll() const { return _countAll; }
  int CountActive() const { return _countAll - CountInactive(); }
  int MaxSize() const { return _maxSize; }

 private:
  Steps _steps;
  bool _collectionCheck;
  int _maxSize;
  int _countAll = 0;
  std::vector<engine::Ref<T>> _inactive;
};

class ParticleProvider : public SingletonComponent<ParticleProvider> {
 public:
  // One authored effect: its name and the template of an instance (a root carrying a particle
  // system and a ParticlePlayer; the system must end by itself and notify when it stops).
  struct ParticleInfo {
    std::string key;
    engine::ObjectTemplate particle;
  };

  // The instances of one effect, kept under a root object of their own at the world origin.
  class ParticleObjectPool {
   public:
    ParticleObjectPool(engine::ObjectTemplate particleTemplate, int defaultCapacity, int maxSize,
                       const std::string& rootName, engine::World& world);
    ParticleObjectPool(const ParticleObjectPool&) = delete;
    ParticleObjectPool& operator=(const ParticleObjectPool&) = delete;

    // Active; new instances are made on demand.
    ParticlePlayer* Get() { return _pool.Get(); }
    void Release(ParticlePlayer& particlePlayer) { _pool.Release(particlePlayer); }
    // Builds the template as a child of `root`. Throws std::logic_error when the template's root
    // carries no ParticlePlayer.
    ParticlePlayer* CreateInstance(const engine::ObjectTemplate& particleTemplate, engine::Transform& root);

    engine::SceneObject* Root() const { return _root.Get(); }
    const ObjectPool<ParticlePlayer>& Pool() const { return _pool; }

   private:
    engine::Transform& RootTransform();

    engine::World& _world;
    engine::ObjectTemplate _template;
    std::string _rootName;
    engine::Ref<engine::SceneObject> _root;
    ObjectPool<ParticlePlayer> _pool;
  };

  static constexpr int kDefaultCapacity = 1;
  static constexpr int kMaxSize = 100;
  static constexpr const char* kRootName = "Particles";

  ParticleProvider() = default;
  explicit ParticleProvider(std::vector<ParticleInfo> particleInfos) : _particleInfos(std::move(particleInfos)) {}

  // Authoring: read once, when the component is created.
  void SetParticleInfos(std::vector<ParticleInfo> particleInfos) { _particleInfos = std::move(particleInfos); }

  // A key without a pool is ignored. The key-only form plays the instance wherever it was last
  // placed (a new one at the world origin); the others place it first.
  void PlayParticle(const std::string& key);
  void PlayParticle(const std::string& key, const engine::Vec3& position);
  void PlayParticle(const std::string& key, const engine::Vec3& position, const engine::Vec3& scale);
  void PlayParticle(const std::string& key, const engine::Vec3& position, const engine::Quat& rotation);

  // The pool of a key, or null.
  const ParticleObjectPool* FindPool(const std::string& key) const;

 protected:
  // Builds one pool per entry, in order. A key used twice throws std::invalid_argument at its
  // second entry, and the entries after it get no pool.
  void Awake() override;

 private:
  ParticlePlayer* Take(const std::string& key);
  void Play(ParticlePlayer& player, const std::string& key);

  std::vector<ParticleInfo> _particleInfos;
  std::unordered_map<std::string, std::unique_ptr<ParticleObjectPool>> _particleObjectPools;
};

}  // namespace Wirra::Game
