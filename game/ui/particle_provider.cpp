// Pools of one-shot effects and playing them.
#include "game/ui/particle_provider.h"

namespace Wirra::Game {

using ParticleObjectPool = ParticleProvider::ParticleObjectPool;

// The four steps are create, hand out, take back and discard. They capture this, so the object
// must stay at one address; the `true` turns on the check that throws when an instance is given
// back while it is already held.
ParticleObjectPool::ParticleObjectPool(engine::ObjectTemplate particleTemplate, int defaultCapacity, int maxSize,
                                       const std::string& rootName, engine::World& world)
    : _world(world),
      _template(std::move(particleTemplate)),
      _rootName(rootName),
      _pool(ObjectPool<ParticlePlayer>::Steps{
                [this] { return CreateInstance(_template, RootTransform()); },
                [](ParticlePlayer& p) { p.GetSceneObject().SetActive(true); },
                [](ParticlePlayer& p) { p.GetSceneObject().SetActive(false); },
                [](ParticlePlayer& p) { p.GetWorld().Destroy(p.GetSceneObject()); },
            },
            true, defaultCapacity, maxSize) {
  // Makes the root now, so Root() is set before the first play rather than after it.
  RootTransform();
}

engine::Transform& ParticleObjectPool::RootTransform() {
  // A root destroyed from outside (its scene went away under a provider that stays) is made
  // again rather than leaving new instances loose at the top of the scene.
  if (!_root) {
    engine::SceneObject& root = _world.CreateObject(_rootName);
    root.GetTransform().SetPosition(engine::Vec3(0));
    root.GetTransform().SetRotation(engine::IdentityRotation());
    _root = engine::Ref<engine::SceneObject>(&root);
  }
  return _root->GetTransform();
}

ParticlePlayer* ParticleObjectPool::CreateInstance(const engine::ObjectTemplate& particleTemplate, engine::Transform& root) {
  engine::SceneObject& object = _world.Instantiate(particleTemplate, &root.Owner());
  auto* player = object.GetComponent<ParticlePlayer>();
  if (!player) {
    // The object is already built under the root, so it is removed before the throw; otherwise
    // each failed attempt would leave a stray child there.
    _world.DestroyImmediate(object);
    throw std::logic_error("the effect template '" + particleTemplate.name + "' has no ParticlePlayer on its root");
  }
  return player;
}

void ParticleProvider::Awake() {
  for (const ParticleInfo& info : _particleInfos) {
    // Without this check emplace would keep the first pool and silently drop the second entry's
    // template.
    if (_particleObjectPools.contains(info.key))
      throw std::invalid_argument("ParticleProvider: the effect key \"" + info.key + "\" is used by two entries");
    _particleObjectPools.emplace(
        info.key, std::make_unique<ParticleObjectPool>(info.particle, kDefaultCapacity, kMaxSize, kRootName, GetWorld()));
  }
}

const ParticleObjectPool* ParticleProvider::FindPool(const std::string& key) const {
  auto it = _particleObjectPools.find(key);
  return it == _particleObjectPools.end() ? nullptr : it->second.get();
}

// Null for a key without a pool, which is how the PlayParticle forms come to ignore it. Otherwise
// the instance comes back already activated by the hand-out step, before the caller places it.
ParticlePlayer* ParticleProvider::Take(const std::string& key) {
  auto it = _particleObjectPools.find(key);
  return it == _particleObjectPools.end() ? nullptr : it->second->Get();
}

// The stop callback can run long after this call, so it holds the provider weakly and finds the
// pool again by key instead of keeping pointers to either.
void ParticleProvider::Play(ParticlePlayer& player, const std::string& key) {
  player.Play([self = engine::Ref<ParticleProvider>(this), key](ParticlePlayer& stopped) {
    if (ParticleProvider* provider = self.Get()) {
      auto it = provider->_particleObjectPools.find(key);
      if (it != provider->_particleObjectPools.end()) {
        // Deactivates the instance and keeps it for the next play; when kMaxSize (100) inactive
        // ones are already held, it is destroyed instead.
        it->second->Release(stopped);
        return;
      }
    }
    // The provider has gone: nobody will play this instance again.
    stopped.GetWorld().Destroy(stopped.GetSceneObject());
  });
}

void ParticleProvider::PlayParticle(const std::string& key) {
  if (ParticlePlayer* player = Take(key)) Play(*player, key);
}

void ParticleProvider::PlayParticle(const std::string& key, const engine::Vec3& position) {
  ParticlePlayer* player = Take(key);
  if (!player) return;
  // Placed before Play, because the effects that simulate in world space leave their particles
  // where they were emitted.
  player->GetTransform().SetPosition(position);
  Play(*player, key);
}

void ParticleProvider::PlayParticle(const std::string& key, const engine::Vec3& position, const engine::Vec3& scale) {
  ParticlePlayer* player = Take(key);
  if (!player) return;
  player->GetTransform().SetPosition(position);
  player->GetTransform().SetLocalScale(scale);
  Play(*player, key);
}

void ParticleProvider::PlayParticle(const std::string& key, const engine::Vec3& position, const engine::Quat& rotation) {
  ParticlePlayer* player = Take(key);
  if (!player) return;
  player->GetTransform().SetPosition(position);
  player->GetTransform().SetRotation(rotation);
  Play(*player, key);
}

}  // namespace Wirra::Game
