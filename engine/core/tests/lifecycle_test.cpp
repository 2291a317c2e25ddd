// The lifecycle order and liveness rules that the game's components rely on.
#include "engine/app/headless_runner.h"
#include "engine/core/log.h"
#include "engine/core/world.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace engine;
using ::testing::ElementsAre;

namespace {

// Runs a World frame by frame through HeadlessRunner and checks which hooks fire, in what order
// and in which frame. Recorder components write each hook to the vector behind g_journal, which
// the LifecycleTest fixture points at its own journal for the length of one test. The tests change
// objects between frames or from inside an Update callback, then compare the journal with the
// expected entries. The systems further down check the stages of a frame and what happens when one
// system creates another.
std::vector<std::string>* g_journal = nullptr;

// Writes "<name>.<hook>@<frame>" for every hook it receives.
class Recorder : public Component {
 public:
  explicit Recorder(std::string name) : _name(std::move(name)) {}
  std::function<void()> onUpdate;

 protected:
  void Awake() override { Note("Awake"); }
  void OnEnable() override { Note("OnEnable"); }
  void Start() override { Note("Start"); }
  void Update() override {
    Note("Update");
    // Runs after the note, so whatever the callback causes is journaled behind this component's
    // own Update entry.
    if (onUpdate) onUpdate();
  }
  void LateUpdate() override { Note("LateUpdate"); }
  void OnDisable() override { Note("OnDisable"); }
  void OnDestroy() override { Note("OnDestroy"); }

 private:
  void Note(const char* hook) {
    if (g_journal) g_journal->push_back(_name + "." + hook + "@" + std::to_string(GetWorld().FrameCount()));
  }
  std::string _name;
};

class LifecycleTest : public ::testing::Test {
 protected:
  LifecycleTest() { g_journal = &journal; }
  // The body runs before the members are destroyed, so a hook called while the runner goes away
  // finds null and writes nothing.
  ~LifecycleTest() override { g_journal = nullptr; }
  std::vector<std::string> journal;
  HeadlessRunner runner;
  World& world = runner.GetWorld();
};

TEST_F(LifecycleTest, CreatedDuringAFrameAwakesAtOnceAndStartsNextFrameBeforeItsFirstUpdate) {
  auto& spawner = world.CreateObject("spawner").AddComponent<Recorder>("spawner");
  runner.RunFrames(1);
  journal.clear();
  bool spawned = false;
  spawner.onUpdate = [&] {
    // Without this guard the second frame would spawn another object and add entries of its own.
    if (spawned) return;
    spawned = true;
    world.CreateObject("late").AddComponent<Recorder>("late");
  };
  runner.RunFrames(2);
  // Awake and OnEnable come inside AddComponent, between the spawner's Update and LateUpdate of
  // frame 2. The newcomer gets no Update or LateUpdate in that frame; its Start in frame 3 runs
  // ahead of everyone's Update.
  EXPECT_THAT(journal, ElementsAre("spawner.Update@2", "late.Awake@2", "late.OnEnable@2", "spawner.LateUpdate@2",
                                   "late.Start@3", "spawner.Update@3", "late.Update@3", "spawner.LateUpdate@3",
                                   "late.LateUpdate@3"));
}

TEST_F(LifecycleTest, InactiveObjectDefersAwakeUntilActivation) {
  auto& object = world.CreateObject("sleeper");
  object.SetActive(false);
  object.AddComponent<Recorder>("r");
  runner.RunFrames(2);
  EXPECT_TRUE(journal.empty());
  object.SetActive(true);
  runner.RunFrames(1);
  object.SetActive(false);
  // The two idle frames leave the count at 2, so hooks run by SetActive between frames carry @2.
  // Start has to wait for frame 3, and switching off after that frame is still stamped @3.
  EXPECT_THAT(journal, ElementsAre("r.Awake@2", "r.OnEnable@2", "r.Start@3", "r.Update@3", "r.LateUpdate@3",
                                   "r.OnDisable@3"));
}

TEST_F(LifecycleTest, DisabledComponentAwakesButNeitherStartsNorUpdates) {
  auto& object = world.CreateObject("o");
  object.SetActive(false);
  auto& r = object.AddComponent<Recorder>("r");
  // Switched off while the object is still inactive, so the component is already disabled when its
  // first activation comes.
  r.SetEnabled(false);
  object.SetActive(true);
  runner.RunFrames(2);
  // Awake needs only an active object, while OnEnable, Start and the updates need the enabled flag
  // too. The stamp is 0 because no frame has run yet.
  EXPECT_THAT(journal, ElementsAre("r.Awake@0"));
}

TEST_F(LifecycleTest, ParentDeactivationReachesChildren) {
  auto& parent = world.CreateObject("parent");
  auto& child = world.CreateObject("child", &parent);
  child.AddComponent<Recorder>("c");
  parent.SetActive(false);
  EXPECT_FALSE(child.ActiveInHierarchy());
  EXPECT_TRUE(child.ActiveSelf());
  parent.SetActive(true);
  // Awake happens once in a component's life, so the second activation brings only OnEnable. No
  // frame runs here, hence no Start.
  EXPECT_THAT(journal, ElementsAre("c.Awake@0", "c.OnEnable@0", "c.OnDisable@0", "c.OnEnable@0"));
}

// Whether an object is active in the hierarchy is remembered between changes; every kind of
// change must still be seen at once: a parent switched off, a move under an inactive parent, a
// detach to the root, destruction. A component that could not start under an inactive parent
// starts once a move makes it active.
TEST_F(LifecycleTest, ActiveInTheHierarchyFollowsEveryChangeAndLateStartsFollow) {
  auto& off = world.CreateObject("off");
  off.SetActive(false);
  auto& on = world.CreateObject("on");
  auto& child = world.CreateObject("child", &off);
  child.AddComponent<Recorder>("c");
  runner.RunFrames(2);
  EXPECT_FALSE(child.ActiveInHierarchy());
  EXPECT_THAT(journal, ::testing::IsEmpty()) << "nothing wakes under an inactive parent";

  child.SetParent(&on);
  EXPECT_TRUE(child.ActiveInHierarchy());
  runner.RunFrames(1);
  // Matches the prefix only, so the test does not depend on the frame in which Start comes.
  EXPECT_THAT(journal, ::testing::Contains(::testing::StartsWith("c.Start@"))) << "started once the move made it active";

  child.SetParent(&off);
  EXPECT_FALSE(child.ActiveInHierarchy());
  child.SetParent(nullptr);
  EXPECT_TRUE(child.ActiveInHierarchy());
  // The child sits at the root here and is not touched by this switch; it turns inactive only
  // through the move on the next line.
  on.SetActive(false);
  child.SetParent(&on);
  EXPECT_FALSE(child.ActiveInHierarchy());
  on.SetActive(true);
  EXPECT_TRUE(child.ActiveInHierarchy());
  world.DestroyImmediate(child);
  // ActiveInHierarchy begins with IsAlive, so a destroyed object counts as inactive even though it
  // was last placed under an active parent.
  EXPECT_FALSE(child.ActiveInHierarchy());
}

// The update pass remembers who was active between frames; a switch made by an update must
// still count for the rest of the same pass, and quiet frames after it must keep to the new state.
TEST_F(LifecycleTest, SwitchesMadeByAnUpdateCountForTheRestOfThatPass) {
  auto& switcher = world.CreateObject("s").AddComponent<Recorder>("s");
  auto& sleeper = world.CreateObject("z").AddComponent<Recorder>("z");
  auto& dropped = world.CreateObject("d").AddComponent<Recorder>("d");
  auto& muted = world.CreateObject("m").AddComponent<Recorder>("m");
  // Matters for the sleeper: a component that has not started would wait for the next frame, while
  // a started one can update in the very pass that wakes it.
  runner.RunFrames(2);  // all started
  sleeper.GetSceneObject().SetActive(false);
  runner.RunFrames(2);  // quiet frames without the sleeper
  journal.clear();
  int frame = 0, first = 0;
  switcher.onUpdate = [&] {
    ++frame;
    if (frame == 1) {
      // Four frames have run by now, so this is frame 5 and the checks below cover frames 5 to 9.
      first = static_cast<int>(world.FrameCount());
      // The switcher was created first and updates first, so both switches land before the pass
      // reaches the objects concerned.
      sleeper.GetSceneObject().SetActive(true);
      dropped.GetSceneObject().SetActive(false);
    } else if (frame == 2) {
      muted.SetEnabled(false);
    } else if (frame == 4) {
      muted.SetEnabled(true);
    }
  };
  runner.RunFrames(5);
  auto updates = [&](int f) {
    std::vector<std::string> seen;
    // The dot in front of Update keeps LateUpdate entries out: "s.LateUpdate@5" does not end with
    // ".Update@5". The name is what stands before the first dot, so "s.Update@5" gives "s".
    for (const std::string& entry : journal)
      if (entry.ends_with(".Update@" + std::to_string(f))) seen.push_back(entry.substr(0, entry.find('.')));
    return seen;
  };
  // The sleeper is back and the dropped object is already missing in the same pass that switched
  // them.
  EXPECT_THAT(updates(first), ElementsAre("s", "z", "m"));
  EXPECT_THAT(updates(first + 1), ElementsAre("s", "z"));
  // A quiet frame: nothing is switched, and the muted component must stay out without a new change
  // to remind the pass.
  EXPECT_THAT(updates(first + 2), ElementsAre("s", "z"));
  EXPECT_THAT(updates(first + 3), ElementsAre("s", "z", "m"));
  EXPECT_THAT(updates(first + 4), ElementsAre("s", "z", "m"));
}

TEST_F(LifecycleTest, DestroyWaitsForEndOfFrameWhileDestroyImmediateActsAtOnce) {
  auto& a = world.CreateObject("a");
  auto& b = world.CreateObject("b");
  a.AddComponent<Recorder>("a");
  b.AddComponent<Recorder>("b");
  runner.RunFrames(1);
  journal.clear();
  Ref<SceneObject> refA(a), refB(b);

  world.Destroy(a);
  EXPECT_TRUE(refA);  // still there until the frame ends
  world.DestroyImmediate(b);
  EXPECT_FALSE(refB);
  runner.RunFrames(1);
  EXPECT_FALSE(refA);
  // The object b is torn down between frames and stamped @1. The object a was only marked, so it
  // still gets a full Update and LateUpdate in frame 2 before its own teardown.
  EXPECT_THAT(journal, ElementsAre("b.OnDisable@1", "b.OnDestroy@1", "a.Update@2", "a.LateUpdate@2",
                                   "a.OnDisable@2", "a.OnDestroy@2"));
}

TEST_F(LifecycleTest, RemovalCancelsTheDestroyTokenAndDisposesOwnedSubscriptions) {
  auto& object = world.CreateObject("o");
  auto& parentRecorder = object.AddComponent<Recorder>("p");
  auto& child = world.CreateObject("child", &object);
  auto& childRecorder = child.AddComponent<Recorder>("c");
  CancellationToken token = childRecorder.GetCancellationTokenOnDestroy();
  bool disposed = false;
  parentRecorder.Own(Disposable([&] { disposed = true; }));
  Ref<Component> refChild(childRecorder);

  // Only the parent is named, yet the child's token must be cancelled and its handle must read as
  // none, so the teardown has to reach the whole subtree.
  world.Destroy(object);
  runner.RunFrames(1);
  EXPECT_TRUE(token.IsCancellationRequested());
  EXPECT_TRUE(disposed);
  EXPECT_FALSE(refChild);
  // Inactive objects are included, so an empty answer means the recorders are gone and not merely
  // switched off.
  EXPECT_EQ(world.FindObjectOfType<Recorder>(true), nullptr);
}

TEST_F(LifecycleTest, DestroyingOneComponentLeavesItsObject) {
  auto& object = world.CreateObject("o");
  auto& r = object.AddComponent<Recorder>("r");
  world.Destroy(r);
  runner.RunFrames(1);
  // The lookup skips destroyed components, and the handle below shows that the object itself is
  // still alive.
  EXPECT_EQ(object.GetComponent<Recorder>(), nullptr);
  EXPECT_TRUE(Ref<SceneObject>(object));
}

TEST_F(LifecycleTest, AThrowingHookIsLoggedAndTheFrameGoesOn) {
  auto& bad = world.CreateObject("bad").AddComponent<Recorder>("bad");
  world.CreateObject("good").AddComponent<Recorder>("good");
  bad.onUpdate = [] { throw std::runtime_error("boom"); };
  LogCapture log;
  runner.RunFrames(1);
  EXPECT_TRUE(log.Contains("boom"));
  // The good recorder was created second and updates after the bad one, so its entry proves that
  // the pass went on past the exception.
  EXPECT_NE(std::find(journal.begin(), journal.end(), "good.Update@1"), journal.end());
}

TEST_F(LifecycleTest, TemplateInstantiationAwakensAfterTheWholeHierarchyIsBuilt) {
  // Copies the value at the moment of Awake. If Awake ran inside AddComponent, before the recipe
  // assigns the field, seenValue would be 0; if it never ran, it would stay -1.
  struct Wired : Component {
    int seenValue = -1;
    int value = 0;
    void Awake() override { seenValue = value; }
  };
  ObjectTemplate recipe{"car", [](World& w) -> SceneObject& {
                          auto& root = w.CreateObject("car");
                          root.AddComponent<Wired>().value = 7;  // set like an editor field
                          w.CreateObject("body", &root).AddComponent<Wired>().value = 8;
                          return root;
                        }};
  // The recipe sets 7 on the root and 8 on the body, and both must be visible to Awake, which
  // therefore waits until the recipe has returned.
  auto& car = world.Instantiate(recipe, Vec3(1, 2, 3), IdentityRotation());
  EXPECT_EQ(car.GetComponent<Wired>()->seenValue, 7);
  EXPECT_EQ(car.Child(0).GetComponent<Wired>()->seenValue, 8);
  EXPECT_EQ(car.GetTransform().Position(), Vec3(1, 2, 3));
}

}  // namespace

namespace {

// Notes each stage of the frame it is called at.
struct StageRecorder : WorldSystem {
  static constexpr int kOrder = 50;
  explicit StageRecorder(World&) {}
  void OnInput() override { g_journal->push_back("input"); }
  void OnUpdateTasks() override { g_journal->push_back("tasks"); }
  void OnAdvance() override { g_journal->push_back("advance"); }
  void OnAfterLateUpdate() override { g_journal->push_back("late-tasks"); }
  void OnEndOfFrame() override { g_journal->push_back("end"); }
};

TEST_F(LifecycleTest, FrameRunsItsStagesInOrder) {
  World::RegisterScene("LifecycleTest.Next", [](World&) { g_journal->push_back("scene built"); });
  auto& doomed = world.CreateObject("doomed");
  auto& r = doomed.AddComponent<Recorder>("r");
  // Asking for the system is what creates it, so it has to happen before the frame under test.
  world.GetSystem<StageRecorder>();
  runner.RunFrames(1);
  journal.clear();
  // Both requests are made in the middle of the update pass, and both must wait for the end of the
  // frame.
  r.onUpdate = [&] {
    world.Destroy(doomed);
    world.LoadScene("LifecycleTest.Next");
  };
  runner.RunFrames(1);
  // The doomed object still gets its LateUpdate. Its teardown follows the late tasks, the new
  // scene is built after that, and the end-of-frame stage already sees the new scene.
  EXPECT_THAT(journal, ElementsAre("input", "r.Update@2", "tasks", "advance", "r.LateUpdate@2", "late-tasks",
                                   "r.OnDisable@2", "r.OnDestroy@2", "scene built", "end"));
}

}  // namespace

namespace {

int g_laterRuns = 0;
struct LaterSystem : WorldSystem {
  static constexpr int kOrder = 1;  // sorts before the one that creates it
  explicit LaterSystem(World&) {}
  void OnUpdateTasks() override { ++g_laterRuns; }
};
struct CreatingSystem : WorldSystem {
  static constexpr int kOrder = 60;
  explicit CreatingSystem(World& w) : world(w) {}
  void OnUpdateTasks() override {
    ++runs;
    // Creates the other system on the first run and finds the same one on later runs.
    world.GetSystem<LaterSystem>();
  }
  World& world;
  int runs = 0;
};

TEST(WorldSystemTest, ASystemCreatedDuringAWalkJoinsAfterIt) {
  HeadlessRunner runner;
  auto& creator = runner.GetWorld().GetSystem<CreatingSystem>();
  // The counter is global and outlives a test, so it is cleared before counting.
  g_laterRuns = 0;
  runner.RunFrames(1);
  EXPECT_EQ(creator.runs, 1);
  // The new system's order of 1 sorts before the creator's 60, so its place in this walk has
  // already passed and it must not run yet.
  EXPECT_EQ(g_laterRuns, 0);
  runner.RunFrames(1);
  EXPECT_EQ(creator.runs, 2);
  // One run in the second frame, in its sorted place, while the creator is neither skipped nor run
  // twice.
  EXPECT_EQ(g_laterRuns, 1);
}

}  // namespace
