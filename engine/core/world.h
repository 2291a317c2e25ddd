// The running game world: every scene object, the loaded scene, time, and the frame loop.
//
// One frame (Step):
//   1 input and pointer events      systems' OnInput
//   2 pending Starts                 components created in an earlier frame
//   3 Update                         in creation order
//   4 task continuations (update)    systems' OnUpdateTasks
//   5 tweens, carts, animators, fx   systems' OnAdvance
//   6 LateUpdate
//   7 task continuations (late)      systems' OnAfterLateUpdate
//   8 end of frame                   pending destroys, then a pending scene load
// Rendering (windowed only) happens after Step.
//
// Destroyed objects leave every list at once but their memory is kept until the end of the next
// frame, so a coroutine that wakes up cancelled can still unwind through its owner's members.
#pragma once

#include "engine/core/scene_object.h"
#include "engine/core/world_system.h"

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <typeindex>
#include <vector>

namespace engine {

// A recipe that builds a fresh object hierarchy and returns its root (for stages: from a level
// file). Awake of the built components waits until the whole hierarchy exists.
struct ObjectTemplate {
  std::string name;
  std::function<SceneObject&(World&)> build;
};

using SceneBuilder = std::function<void(World&)>;

class World {
 public:
  World();
  ~World();
  World(const World&) = delete;
  World& operator=(const World&) = delete;

  // The world the frame loop is running: the most recently created world still alive. Worlds may
  // end in any order; destroying one hands "current" back to the newest of those left.
  static World& Current();
  static bool HasCurrent();

  // --- objects ---
  SceneObject& CreateObject(std::string name, SceneObject* parent = nullptr);
  // Builds the recipe with the placement it gives its root (under `parent` when given).
  SceneObject& Instantiate(const ObjectTemplate& recipe, SceneObject* parent = nullptr);
  SceneObject& Instantiate(const ObjectTemplate& recipe, const Vec3& position, const Quat& rotation,
                           SceneObject* parent = nullptr);
  void Destroy(SceneObject& object);
  void Destroy(Component& component);
  void DestroyImmediate(SceneObject& object);
  void DestroyImmediate(Component& component);
  // Keeps a root object (the root of the given object) and its children across scene loads.
  void MarkPersistent(SceneObject& object);
  const std::vector<SceneObject*>& Roots() const { return _roots; }

  // --- finding (every loaded scene, persistent objects included, depth first) ---
  template <class T>
  T* FindObjectOfType(bool includeInactive = false) {
    for (SceneObject* root : RootsSnapshot())
      if (T* found = root->GetComponentInChildren<T>(includeInactive)) return found;
    return nullptr;
  }
  template <class T>
  std::vector<T*> FindObjectsOfType(bool includeInactive = false) {
    std::vector<T*> result;
    for (SceneObject* root : RootsSnapshot())
      for (T* t : root->GetComponentsInChildren<T>(includeInactive)) result.push_back(t);
    return result;
  }
  SceneObject* FindWithTag(std::string_view tag);
  std::vector<SceneObject*> FindObjectsWithTag(std::string_view tag);
  // Active object with this name anywhere in the loaded scenes.
  SceneObject* Find(std::string_view name);
  // Grows with every object and component created. With SceneObject::ActivationChangeCount (which
  // also counts destroys and re-parentings) it tells a cached search's answer still holds.
  uint64_t CreationCount() const { return _nextSequence; }

  // --- scenes ---
  static void RegisterScene(std::string name, SceneBuilder builder);
  static bool IsSceneRegistered(const std::string& name);
  // Process-wide initialisers, run by each world around its first scene load (order unspecified).
  static void AddBeforeFirstSceneLoad(std::function<void()> initializer);
  static void AddAfterFirstSceneLoad(std::function<void()> initializer);
  // Takes effect at the end of the current frame.
  void LoadScene(const std::string& name);
  // Loads at once; used to start the world outside a frame.
  void LoadSceneNow(const std::string& name);
  const std::string& ActiveSceneName() const { return _activeScene; }
  int ActiveSceneId() const { return _activeSceneId; }
  bool IsSceneLoadPending() const { return _pendingScene.has_value(); }

  // --- time ---
  void Step(double unscaledDeltaSeconds);
  uint64_t FrameCount() const { return _frame; }
  float DeltaTime() const { return static_cast<float>(_deltaTime); }
  float UnscaledDeltaTime() const { return static_cast<float>(_unscaledDeltaTime); }
  double DeltaTimeExact() const { return _deltaTime; }
  double UnscaledDeltaTimeExact() const { return _unscaledDeltaTime; }
  double Time() const { return _time; }
  double UnscaledTime() const { return _unscaledTime; }
  float TimeScale() const { return _timeScale; }
  void SetTimeScale(float scale) { _timeScale = scale < 0 ? 0 : scale; }
  int TargetFrameRate() const { return _targetFrameRate; }
  void SetTargetFrameRate(int fps) { _targetFrameRate = fps; }
  int VSyncCount() const { return _vSyncCount; }
  void SetVSyncCount(int count) { _vSyncCount = count; }
  bool IsInFrame() const { return _inFrame; }

  // --- systems ---
  template <class T>
  T& GetSystem() {
    auto key = std::type_index(typeid(T));
    if (auto it = _systemIndex.find(key); it != _systemIndex.end()) return static_cast<T&>(*it->second);
    auto system = std::make_unique<T>(*this);
    T& ref = *system;
    _systemIndex.emplace(key, system.get());
    InsertSystem(std::move(system), T::kOrder);
    return ref;
  }
  template <class T>
  T* FindSystem() const {
    auto it = _systemIndex.find(std::type_index(typeid(T)));
    return it == _systemIndex.end() ? nullptr : static_cast<T*>(it->second);
  }

 private:
  friend class SceneObject;
  friend class Component;
  friend class Transform;

  SceneObject& InstantiateAt(const ObjectTemplate& recipe, const Vec3* position, const Quat* rotation,
                             SceneObject* parent);
  void RegisterComponent(Component& component);
  void Awaken(Component& component);
  void ActivateComponent(Component& component);  // Awake if needed, OnEnable if enabled
  void DeactivateComponent(Component& component);
  void KillComponent(Component& component);
  void ProcessEndOfFrame();
  void RunStarts();
  void RunUpdates(bool late);
  void RefreshUpdateLists();
  void PerformSceneLoad(const std::string& name);
  void RemoveRoot(SceneObject& object);
  void AddRoot(SceneObject& object);
  std::vector<SceneObject*> RootsSnapshot() const { return _roots; }
  void FlushGraveyard(bool everything);
  void InsertSystem(std::unique_ptr<WorldSystem> system, int order);
  // A system created by a hook during the walk joins the list once the walk is over, so no
  // other system's hook runs twice or is skipped.
  template <class F>
  void ForEachSystem(F&& f) {
    ++_walkingSystems;
    for (size_t i = 0; i < _systems.size(); ++i) f(*_systems[i].second);
    if (--_walkingSystems == 0) AdmitPendingSystems();
  }
  void AdmitPendingSystems();

  std::vector<std::unique_ptr<SceneObject>> _objects;
  std::vector<SceneObject*> _roots;
  std::vector<Component*> _components;  // creation order; destroyed ones leave at the end of the frame
  std::vector<Component*> _pendingStart;
  // Components whose Start waits for their object to become active or for them to be enabled;
  // they are looked at again only once some activation has changed since _dormantSince.
  std::vector<Component*> _dormantStart;
  uint64_t _dormantSince = 0;
  std::vector<Ref<Object>> _pendingDestroy;
  bool _componentsDirty = false;
  // The components that may have per-frame work, in creation order: those whose type turned out
  // to have no Update (or LateUpdate) leave the list the next time it is rebuilt.
  std::vector<Component*> _updateList;
  std::vector<Component*> _lateUpdateList;
  size_t _listedComponents = 0;
  bool _updateListsStale = true;
  uint64_t _updateListsRevision = 0;  // grows whenever the lists above change
  // Where in each list the components stand that were active and enabled when it was taken:
  // most listed components sit on inactive objects (resting screens, pooled effects), and a
  // frame without activation changes need not look at them. Valid while the activation count
  // and the lists are as they were.
  struct ActiveUpdates {
    std::vector<size_t> at;
    uint64_t activations = ~uint64_t{0};
    uint64_t lists = ~uint64_t{0};
  };
  ActiveUpdates _activeUpdates, _activeLateUpdates;
  std::vector<std::pair<uint64_t, std::unique_ptr<SceneObject>>> _graveyardObjects;
  std::vector<std::pair<uint64_t, std::unique_ptr<Component>>> _graveyardComponents;
  int _buildDepth = 0;  // >0 while a template or scene is being built: Awake waits
  std::vector<Ref<SceneObject>> _builtRoots;

  std::optional<std::string> _pendingScene;
  std::string _activeScene;
  int _activeSceneId = 0;
  int _nextSceneId = 1;
  bool _firstSceneLoaded = false;

  uint64_t _frame = 0;
  uint64_t _nextSequence = 1;
  double _deltaTime = 0, _unscaledDeltaTime = 0, _time = 0, _unscaledTime = 0;
  float _timeScale = 1;
  int _targetFrameRate = 30;
  int _vSyncCount = 0;
  bool _inFrame = false;
  bool _shuttingDown = false;

  std::vector<std::pair<int, std::unique_ptr<WorldSystem>>> _systems;
  std::vector<std::pair<int, std::unique_ptr<WorldSystem>>> _pendingSystems;
  int _walkingSystems = 0;
  std::map<std::type_index, WorldSystem*> _systemIndex;
};

inline constexpr int kPersistentSceneId = -1;

}  // namespace engine
