// The frame loop, object lifetimes and scene loading.
#include "engine/core/world.h"

#include "engine/core/log.h"
#include "engine/core/type_name.h"

#include <algorithm>
#include <stdexcept>

namespace engine {
namespace {

// Every live world in the order they were made; the last is the current one. A world leaves the
// list when it is destroyed, in whatever order that happens, so no entry ever outlives its world.
std::vector<World*>& LiveWorlds() {
  // Built on the first call, so a World constructed while other globals are still being
  // initialised finds the list ready.
  static std::vector<World*> worlds;
  return worlds;
}

// Shared by all worlds. PerformSceneLoad reads the two hook lists without emptying them.
struct SceneRegistry {
  std::map<std::string, SceneBuilder> builders;
  std::vector<std::function<void()>> beforeFirst;
  std::vector<std::function<void()>> afterFirst;
};

SceneRegistry& Registry() {
  static SceneRegistry registry;
  return registry;
}

// A hook that throws must not take the frame down with it: log it with its component's type.
template <class F>
void Guarded(Component& component, const char* hook, F&& call) {
  // Callers set their flags before coming here, so a hook that throws counts as done: a component
  // whose Awake fails keeps _awoken and is not woken again.
  try {
    call();
  } catch (const std::exception& error) {
    Logger::Error(fmt::format("{} in {}.{} on '{}': {}", DemangledName(typeid(error)), DemangledName(typeid(component)),
                              hook, component.GetSceneObject().Name(), error.what()));
  } catch (...) {
    Logger::Error(fmt::format("unknown error in {}.{}", DemangledName(typeid(component)), hook));
  }
}

}  // namespace

World::World() { LiveWorlds().push_back(this); }

// The order matters: objects die first, then systems shut down from the highest order to the
// lowest, and the graveyard is freed last.
World::~World() {
  _shuttingDown = true;
  _pendingScene.reset();
  // DestroyImmediate takes each root out of _roots, so the loop walks a snapshot instead.
  for (SceneObject* root : RootsSnapshot()) DestroyImmediate(*root);
  // Systems see the world emptied but the memory still there, so cancelled coroutines can unwind.
  AdmitPendingSystems();
  for (auto it = _systems.rbegin(); it != _systems.rend(); ++it) it->second->OnShutdown();
  while (!_systems.empty()) _systems.pop_back();
  _systemIndex.clear();
  FlushGraveyard(true);
  // Done last, so hooks that run during the teardown still get this world from Current() if it is
  // the newest.
  std::erase(LiveWorlds(), this);
}

// With worlds A, B and C made in that order, ending B leaves C current, and ending C then makes A
// current. Without a live world it throws, so ask HasCurrent() first where there may be none.
World& World::Current() {
  if (LiveWorlds().empty()) throw std::logic_error("no World is running");
  return *LiveWorlds().back();
}

bool World::HasCurrent() { return !LiveWorlds().empty(); }

// ---------------------------------------------------------------------------------------------
// Objects

SceneObject& World::CreateObject(std::string name, SceneObject* parent) {
  auto object = std::make_unique<SceneObject>(*this, std::move(name));
  SceneObject& ref = *object;
  // Objects and components draw from one rising counter, so everything made after a given moment
  // has a sequence at or above the value noted then. InstantiateAt and PerformSceneLoad rely on
  // this.
  ref._sequence = _nextSequence++;
  ref._sceneId = _activeSceneId;
  _objects.push_back(std::move(object));
  // The object is new and in no list yet, so the links are written directly; SetParent would first
  // try to take it out of the root list.
  if (parent) {
    parent->GetTransform()._children.push_back(&ref.GetTransform());
    ref.GetTransform()._parent = &parent->GetTransform();
  } else {
    _roots.push_back(&ref);
  }
  return ref;
}

SceneObject& World::Instantiate(const ObjectTemplate& recipe, SceneObject* parent) {
  return InstantiateAt(recipe, nullptr, nullptr, parent);
}

SceneObject& World::Instantiate(const ObjectTemplate& recipe, const Vec3& position, const Quat& rotation,
                                SceneObject* parent) {
  return InstantiateAt(recipe, &position, &rotation, parent);
}

// Null position or rotation keeps what the recipe set. Waking is left to the outermost build: a
// recipe that instantiates another raises _buildDepth to 2, the inner call returns without waking
// its objects, and the outer one wakes its tree once the depth is back at 0. Inside a scene
// builder the depth is already 1, so PerformSceneLoad does the waking.
SceneObject& World::InstantiateAt(const ObjectTemplate& recipe, const Vec3* position, const Quat* rotation,
                                  SceneObject* parent) {
  uint64_t firstSequence = _nextSequence;
  ++_buildDepth;
  SceneObject* root = nullptr;
  try {
    root = &recipe.build(*this);
    // Parenting comes before placement because SetPosition converts from world to local space
    // through the parent. Under an unrotated, unscaled parent at x = 10, a position of x = 12 is
    // stored as local x = 2.
    if (parent) root->SetParent(parent, false);
    if (position) root->GetTransform().SetPosition(*position);
    if (rotation) root->GetTransform().SetRotation(*rotation);
  } catch (...) {
    // The depth must also drop on failure; left raised, it would keep later calls from ever waking
    // what they build.
    --_buildDepth;
    // Nothing half-built survives a failed recipe.
    for (SceneObject* r : RootsSnapshot())
      if (r->_sequence >= firstSequence) DestroyImmediate(*r);
    throw;
  }
  --_buildDepth;
  if (_buildDepth == 0) {
    Ref<SceneObject> keep(root);
    root->Walk(false, [&](SceneObject& o) {
      // Awake may add or remove components on this object, so the loop uses copied pointers. One
      // destroyed meanwhile is still in the graveyard, which keeps its _destroyed flag readable.
      std::vector<Component*> components;
      for (auto& c : o._components) components.push_back(c.get());
      for (Component* c : components)
        if (!c->_destroyed && o.ActiveInHierarchy()) ActivateComponent(*c);
      return true;
    });
  }
  return *root;
}

// Only queues the object; ProcessEndOfFrame destroys it. The flag keeps a second call in the same
// frame from queuing it twice.
void World::Destroy(SceneObject& object) {
  if (!object.IsAlive() || object._pendingDestroy) return;
  object._pendingDestroy = true;
  _pendingDestroy.emplace_back(&object);
}

void World::Destroy(Component& component) {
  if (component._destroyed || component._pendingDestroy) return;
  component._pendingDestroy = true;
  _pendingDestroy.emplace_back(&component);
}

void World::DestroyImmediate(SceneObject& object) {
  if (!object.IsAlive()) return;
  // Collected before any hook runs, since OnDisable and OnDestroy may alter the hierarchy being
  // walked.
  std::vector<SceneObject*> subtree;
  object.Walk(true, [&](SceneObject& o) {
    subtree.push_back(&o);
    return true;
  });
  // A separate pass, so OnDisable has run across the whole subtree before the first OnDestroy.
  for (SceneObject* o : subtree)
    for (auto& c : o->_components)
      if (!c->_destroyed) DeactivateComponent(*c);
  for (SceneObject* o : subtree) {
    // Goes by index and reads the size again each time, because an OnDestroy that adds a component
    // may reallocate the vector.
    for (size_t i = 0; i < o->_components.size(); ++i) KillComponent(*o->_components[i]);
    o->MarkDead();
    o->_destroyedFrame = _frame;
  }
  ++SceneObject::s_activationChanges;  // dead objects are not active in the hierarchy
  // Only the top of the subtree is unlinked; the objects below keep their parent links and leave
  // together with it.
  Transform& transform = object.GetTransform();
  if (transform.Parent())
    transform.DetachFromParent();
  else
    RemoveRoot(object);
  _componentsDirty = true;
}

void World::DestroyImmediate(Component& component) {
  if (component._destroyed) return;
  DeactivateComponent(component);
  KillComponent(component);
  auto& list = component._object->_components;
  auto it = std::find_if(list.begin(), list.end(), [&](auto& c) { return c.get() == &component; });
  if (it != list.end()) {
    // Ownership moves to the graveyard before the emptied slot is erased, so pointers to the
    // component stay readable until a later flush.
    _graveyardComponents.emplace_back(_frame, std::move(*it));
    list.erase(it);
    component._object->_layoutSlot = {};
  }
}

void World::KillComponent(Component& c) {
  if (c._destroyed) return;
  // Set before the hook, so a destroy call made from inside OnDestroy returns at once.
  c._destroyed = true;
  if (c._awoken) Guarded(c, "OnDestroy", [&] { c.OnDestroy(); });
  if (c._destroySource) {
    try {
      c._destroySource->Cancel();
    } catch (const std::exception& error) {
      Logger::Error(fmt::format("error in a destroy-token callback of {}: {}", DemangledName(typeid(c)), error.what()));
    }
  }
  // Follows OnDestroy and the cancellation, so both can still use what the component owns.
  c._owned.Dispose();
  c.MarkDead();
  ++SceneObject::s_activationChanges;  // a dead component is not active and enabled
  _componentsDirty = true;
}

// Marks the root because PerformSceneLoad looks only at the scene ids of roots; marking a child
// therefore keeps its whole tree. A child later made a root of its own goes by its own id.
void World::MarkPersistent(SceneObject& object) {
  SceneObject& root = object.GetTransform().Root().Owner();
  root._sceneId = kPersistentSceneId;
}

void World::RemoveRoot(SceneObject& object) { std::erase(_roots, &object); }
void World::AddRoot(SceneObject& object) { _roots.push_back(&object); }

SceneObject* World::FindWithTag(std::string_view tag) {
  auto all = FindObjectsWithTag(tag);
  return all.empty() ? nullptr : all.front();
}

std::vector<SceneObject*> World::FindObjectsWithTag(std::string_view tag) {
  std::vector<SceneObject*> result;
  for (SceneObject* root : RootsSnapshot())
    root->Walk(false, [&](SceneObject& o) {
      if (o.CompareTag(tag)) result.push_back(&o);
      return true;
    });
  return result;
}

SceneObject* World::Find(std::string_view name) {
  SceneObject* found = nullptr;
  for (SceneObject* root : RootsSnapshot()) {
    root->Walk(false, [&](SceneObject& o) {
      if (o.Name() == name) found = &o;
      return found == nullptr;
    });
    if (found) break;
  }
  return found;
}

// ---------------------------------------------------------------------------------------------
// Lifecycle

void World::RegisterComponent(Component& component) {
  component._sequence = _nextSequence++;
  // RunStarts holds a component back while this equals the current frame: one made during frame 7
  // starts in frame 8 at the earliest.
  component._createdFrame = _frame;
  _components.push_back(&component);
  _pendingStart.push_back(&component);
}

void World::ActivateComponent(Component& c) {
  if (c._destroyed) return;
  if (!c._awoken) {
    c._awoken = true;
    Guarded(c, "Awake", [&] { c.Awake(); });
  }
  // Tested afresh after Awake, which may have destroyed, disabled or deactivated the component.
  // _enabledCalled pairs the hooks, so OnDisable runs only after an OnEnable.
  if (!c._destroyed && c._enabled && !c._enabledCalled && c._object->ActiveInHierarchy()) {
    c._enabledCalled = true;
    Guarded(c, "OnEnable", [&] { c.OnEnable(); });
  }
}

void World::DeactivateComponent(Component& c) {
  if (!c._enabledCalled) return;
  c._enabledCalled = false;
  Guarded(c, "OnDisable", [&] { c.OnDisable(); });
}

// Sorts components not yet started into three groups: too new or not awake (waiting), awake but
// inactive (dormant), and ready, which start now. The dormant are looked at again only when the
// activation count has moved, so many inactive objects cost nothing in a quiet frame.
void World::RunStarts() {
  const uint64_t activations = SceneObject::ActivationChangeCount();
  std::vector<Component*> batch;
  if (!_dormantStart.empty() && activations != _dormantSince) {
    batch = std::move(_dormantStart);
    _dormantStart.clear();
  }
  // The dormant go ahead of the newly pending ones.
  batch.insert(batch.end(), _pendingStart.begin(), _pendingStart.end());
  _pendingStart.clear();
  std::vector<Component*> waiting;
  for (Component* c : batch) {
    if (c->_destroyed) continue;
    if (c->_createdFrame >= _frame || !c->_awoken) {
      waiting.push_back(c);
    } else if (!c->IsActiveAndEnabled()) {
      _dormantStart.push_back(c);
    } else {
      c->_started = true;
      Guarded(*c, "Start", [&] { c->Start(); });
    }
  }
  // An activation made by one of these Starts counts as new, so the dormant are looked at again.
  _dormantSince = activations;
  // Components created by a Start wait for the next frame, after the older ones.
  waiting.insert(waiting.end(), _pendingStart.begin(), _pendingStart.end());
  _pendingStart = std::move(waiting);
}

// With 10 components listed and 12 present, only places 10 and 11 are appended; a stale list is
// rebuilt from 0. The new revision tells RunUpdates that its stored places no longer fit.
void World::RefreshUpdateLists() {
  if (!_updateListsStale && _listedComponents == _components.size()) return;
  // Components only ever join at the end, so unless some left or dropped out, append the new.
  size_t from = _updateListsStale ? 0 : _listedComponents;
  if (from == 0) {
    _updateList.clear();
    _lateUpdateList.clear();
  }
  for (size_t i = from; i < _components.size(); ++i) {
    Component* c = _components[i];
    if (!c->_noUpdate) _updateList.push_back(c);
    if (!c->_noLateUpdate) _lateUpdateList.push_back(c);
  }
  _listedComponents = _components.size();
  _updateListsStale = false;
  ++_updateListsRevision;
}

void World::RunUpdates(bool late) {
  // Built before the pass: components added during it have not started and wait for the next
  // frame anyway; destroyed ones stay in memory until the end of the frame and fail the test.
  RefreshUpdateLists();
  const std::vector<Component*>& list = late ? _lateUpdateList : _updateList;
  const size_t count = list.size();
  auto run = [&](Component* c) {
    if (late)
      Guarded(*c, "LateUpdate", [&] { c->LateUpdate(); });
    else
      Guarded(*c, "Update", [&] { c->Update(); });
    // Read after the call, since the hook itself may have set the flag; the next refresh then
    // drops the component from its list.
    if (late ? c->_noLateUpdate : c->_noUpdate) _updateListsStale = true;
  };
  auto idle = [late](const Component* c) { return (late ? c->_noLateUpdate : c->_noUpdate) || !c->_started; };

  ActiveUpdates& active = late ? _activeLateUpdates : _activeUpdates;
  const uint64_t activations = SceneObject::ActivationChangeCount();
  // Keeps the places of active components between frames. In a list of five where only places 1
  // and 3 are active, it holds {1, 3} until an activation or the list changes.
  if (active.activations != activations || active.lists != _updateListsRevision) {
    active.at.clear();
    for (size_t i = 0; i < count; ++i)
      if (list[i]->IsActiveAndEnabled()) active.at.push_back(i);
    active.activations = activations;
    active.lists = _updateListsRevision;
  }
  // While no activation changes, each listed component is as active as when the places were
  // taken; once one does (an update switched something on or off), the rest of the pass asks
  // every component after the last one run, as a pass over the whole list would.
  size_t next = 0;
  for (size_t k = 0; k < active.at.size(); ++k) {
    if (SceneObject::ActivationChangeCount() != activations) break;
    const size_t i = active.at[k];
    next = i + 1;
    Component* c = list[i];
    if (idle(c) || !c->_enabled || c->_destroyed) continue;
    run(c);
  }
  // Say places 1 and 3 are stored and the update at 1 switches on place 2: the loop above stops
  // with next = 2, and this one runs 2 and then 3. Something switched on at place 0 has been
  // passed and waits for the next frame.
  if (SceneObject::ActivationChangeCount() == activations) return;
  for (size_t i = next; i < count; ++i) {
    Component* c = list[i];
    if (idle(c) || !c->IsActiveAndEnabled()) continue;
    run(c);
  }
}

// ---------------------------------------------------------------------------------------------
// Frame

void World::Step(double unscaledDeltaSeconds) {
  _inFrame = true;
  // Raised before anything else, so components made between two steps count as older than this
  // frame and can start in it.
  ++_frame;
  _unscaledDeltaTime = unscaledDeltaSeconds;
  // Only the scaled clock follows _timeScale: at 0.5, a step of 0.02 s adds 0.01 to _time and 0.02
  // to _unscaledTime.
  _deltaTime = unscaledDeltaSeconds * _timeScale;
  _unscaledTime += _unscaledDeltaTime;
  _time += _deltaTime;

  ForEachSystem([](WorldSystem& s) { s.OnInput(); });
  RunStarts();
  RunUpdates(false);
  ForEachSystem([](WorldSystem& s) { s.OnUpdateTasks(); });
  ForEachSystem([](WorldSystem& s) { s.OnAdvance(); });
  RunUpdates(true);
  ForEachSystem([](WorldSystem& s) { s.OnAfterLateUpdate(); });
  ProcessEndOfFrame();
  ForEachSystem([](WorldSystem& s) { s.OnEndOfFrame(); });
  _inFrame = false;
}

void World::ProcessEndOfFrame() {
  // A destroy hook may destroy more; bounded so a hook that keeps destroying cannot hang us.
  for (int round = 0; round < 64 && !_pendingDestroy.empty(); ++round) {
    // Moved out first, so what a hook queues goes into the next round instead of changing the list
    // being walked. Anything left after 64 rounds stays queued for the next frame.
    auto batch = std::move(_pendingDestroy);
    _pendingDestroy.clear();
    for (auto& ref : batch) {
      Object* target = ref.Get();
      if (!target) continue;
      if (auto* object = dynamic_cast<SceneObject*>(target))
        DestroyImmediate(*object);
      else if (auto* component = dynamic_cast<Component*>(target))
        DestroyImmediate(*component);
    }
  }
  if (_pendingScene) {
    // Taken out before the load, so a LoadScene call made by the new scene is kept for the next
    // frame's end.
    std::string name = std::move(*_pendingScene);
    _pendingScene.reset();
    PerformSceneLoad(name);
  }
  FlushGraveyard(false);
}

void World::FlushGraveyard(bool everything) {
  if (_componentsDirty) {
    // These lists hold plain pointers, so the dead must leave them before their memory is freed.
    // _pendingStart is not swept here: the next RunStarts drops its dead, whose memory the extra
    // frame keeps readable.
    std::erase_if(_components, [](Component* c) { return c->_destroyed; });
    std::erase_if(_dormantStart, [](Component* c) { return c->_destroyed; });
    _updateListsStale = true;
    // Stable, so live objects stay in creation order.
    auto dead = std::stable_partition(_objects.begin(), _objects.end(), [](auto& o) { return o->IsAlive(); });
    for (auto it = dead; it != _objects.end(); ++it)
      _graveyardObjects.emplace_back((*it)->_destroyedFrame, std::move(*it));
    _objects.erase(dead, _objects.end());
    _componentsDirty = false;
  }
  // Memory of what died in this frame is kept one more frame (see the header).
  auto expired = [&](auto& entry) { return everything || entry.first < _frame; };
  // What died in frame 12 survives the flush of frame 12 (12 < 12 is false) and is freed by that
  // of frame 13.
  std::erase_if(_graveyardComponents, expired);
  std::erase_if(_graveyardObjects, expired);
}

void World::InsertSystem(std::unique_ptr<WorldSystem> system, int order) {
  // Inserting would shift _systems under the walk in progress, so the system waits in the pending
  // list.
  if (_walkingSystems > 0) {
    _pendingSystems.emplace_back(order, std::move(system));
    return;
  }
  // Systems of equal order keep their order of insertion: a new 10 among 0, 10, 10, 20 goes just
  // before the 20.
  auto it = std::upper_bound(_systems.begin(), _systems.end(), order,
                             [](int o, const auto& entry) { return o < entry.first; });
  _systems.emplace(it, order, std::move(system));
}

void World::AdmitPendingSystems() {
  auto pending = std::move(_pendingSystems);
  _pendingSystems.clear();
  for (auto& [order, system] : pending) InsertSystem(std::move(system), order);
}

// ---------------------------------------------------------------------------------------------
// Scenes

void World::RegisterScene(std::string name, SceneBuilder builder) {
  Registry().builders[std::move(name)] = std::move(builder);
}

bool World::IsSceneRegistered(const std::string& name) { return Registry().builders.count(name) > 0; }

void World::AddBeforeFirstSceneLoad(std::function<void()> initializer) {
  Registry().beforeFirst.push_back(std::move(initializer));
}

void World::AddAfterFirstSceneLoad(std::function<void()> initializer) {
  Registry().afterFirst.push_back(std::move(initializer));
}

// An unknown name throws here, at the caller. The load itself waits for the end of the frame, and
// a later call before then replaces the name.
void World::LoadScene(const std::string& name) {
  if (!IsSceneRegistered(name)) throw std::invalid_argument("LoadScene: no scene named '" + name + "' is registered");
  _pendingScene = name;
}

// Loads within the call: on return the objects of the old scene are already destroyed, except
// under persistent roots.
void World::LoadSceneNow(const std::string& name) {
  if (!IsSceneRegistered(name)) throw std::invalid_argument("LoadScene: no scene named '" + name + "' is registered");
  PerformSceneLoad(name);
}

void World::PerformSceneLoad(const std::string& name) {
  for (SceneObject* root : RootsSnapshot())
    if (root->IsAlive() && root->_sceneId != kPersistentSceneId) DestroyImmediate(*root);
  bool first = !_firstSceneLoaded;
  // Set before the hooks run, so a load started from one of them does not count as the first
  // again.
  _firstSceneLoaded = true;
  if (first)
    for (auto& init : Registry().beforeFirst) init();
  _activeScene = name;
  // Assigned before the builder runs, so that CreateObject stamps the new objects with this scene.
  _activeSceneId = _nextSceneId++;
  uint64_t firstSequence = _nextSequence;
  ++_buildDepth;
  try {
    Registry().builders.at(name)(*this);
  } catch (...) {
    --_buildDepth;
    throw;
  }
  --_buildDepth;
  // Awake everything the builder made, in hierarchy order, now that every field is set.
  for (SceneObject* root : RootsSnapshot())
    root->Walk(false, [&](SceneObject& o) {
      // Surviving persistent objects are walked too; the sequence test picks only components made
      // since the builder began.
      std::vector<Component*> components;
      for (auto& c : o._components)
        if (c->_sequence >= firstSequence) components.push_back(c.get());
      for (Component* c : components)
        if (o.ActiveInHierarchy()) ActivateComponent(*c);
      return true;
    });
  if (first)
    for (auto& init : Registry().afterFirst) init();
}

}  // namespace engine
