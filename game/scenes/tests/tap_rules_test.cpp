// The game controller's tap rules, played by taps on the real scene "Main" at level 4, where two
// cars wait at the ends of their roads and a third queues behind one of them.
#include "game/scenes/tests/main_scene_fixture.h"

#include <functional>

using namespace Velmora;
using namespace Velmora::Main;
using namespace Velmora::Main::testing;

namespace {

// The members are public because the lambdas in the case table reach them through a TapRulesTest
// reference.
class TapRulesTest : public MainSceneTest {
 public:
  // An unknown number throws std::logic_error inside the player instead of returning null, so
  // callers can use the reference at once.
  CarCore& Car(const char* number) { return player->Car(number); }
  ParkingSpace& Space(const char* number) { return player->Space(number); }
  // The position is read at the moment of the call, so a driving car is aimed at where it is now.
  // Each tap runs two frames, one for the press and one for the release.
  void Tap(CarCore& car) { player->TapWorld(car.Position()); }
  void Tap(ParkingSpace& space) { player->TapWorld(space.CenterPosition()); }
  CarCore* Selected() { return player->Controller().SelectedCar(); }
};

// One scenario: `rule` labels its failures, `play` makes the taps, and `check` then looks at the
// same scene.
struct TapCase {
  const char* rule;
  std::function<void(TapRulesTest&)> play;
  std::function<void(TapRulesTest&)> check;
};

TEST_F(TapRulesTest, TapRules) {
  const TapCase cases[] = {
      {"a car still on its road cannot be selected", [](TapRulesTest& t) { t.Tap(t.Car("C1")); },
       [](TapRulesTest& t) { EXPECT_EQ(t.Selected(), nullptr); }},
      {"a locked car cannot be selected, and the selection stays",
       [](TapRulesTest& t) {
         // B1 is selected first so that the check can tell a refused tap from one that clears the
         // selection.
         t.Tap(t.Car("B1"));
         t.Car("B2").Lock();
         t.Tap(t.Car("B2"));
       },
       [](TapRulesTest& t) {
         EXPECT_EQ(t.Selected(), &t.Car("B1"));
         EXPECT_FALSE(t.Car("B2").IsSelected());
       }},
      {"a space with no car selected does nothing", [](TapRulesTest& t) { t.Tap(t.Space("B2")); },
       [](TapRulesTest& t) {
         EXPECT_FALSE(t.Car("B2").IsMoving());
         EXPECT_FALSE(t.Car("B1").IsMoving());
       }},
      {"a locked space keeps the selection and sends nothing",
       [](TapRulesTest& t) {
         t.Tap(t.Car("B2"));
         t.Space("B2").Lock();
         t.Tap(t.Space("B2"));
       },
       [](TapRulesTest& t) {
         EXPECT_EQ(t.Selected(), &t.Car("B2"));
         EXPECT_TRUE(t.Car("B2").IsSelected());
         EXPECT_FALSE(t.Car("B2").IsMoving());
       }},
      {"tapping the selected car again deselects it",
       [](TapRulesTest& t) {
         t.Tap(t.Car("B2"));
         t.Tap(t.Car("B2"));
       },
       [](TapRulesTest& t) {
         EXPECT_EQ(t.Selected(), nullptr);
         EXPECT_FALSE(t.Car("B2").IsSelected());
       }},
      {"tapping another waiting car moves the selection, the old car unselected first",
       [](TapRulesTest& t) {
         // Declared before the two subscriptions, whose handlers write to it by reference; locals
         // are destroyed in reverse order, so it outlives both handles.
         std::vector<std::string> order;
         engine::Disposable a =
             t.Car("B2").OnUnselect().Subscribe([&](const engine::Unit&) { order.push_back("B2 off"); });
         engine::Disposable b =
             t.Car("B1").OnSelect().Subscribe([&](const engine::Unit&) { order.push_back("B1 on"); });
         t.Tap(t.Car("B2"));
         t.Tap(t.Car("B1"));
         // Compared here and not in the check, because the list ends with this lambda. B2's own
         // selection leaves no entry, as only its unselect event is subscribed.
         EXPECT_EQ(order, (std::vector<std::string>{"B2 off", "B1 on"}));
       },
       [](TapRulesTest& t) {
         EXPECT_EQ(t.Selected(), &t.Car("B1"));
         EXPECT_FALSE(t.Car("B2").IsSelected());
       }},
      {"sending a car to a space ends with no selection",
       [](TapRulesTest& t) {
         t.Tap(t.Car("B1"));
         t.Tap(t.Space("B1"));
       },
       [](TapRulesTest& t) {
         EXPECT_TRUE(t.Car("B1").IsMoving());
         EXPECT_EQ(t.Selected(), nullptr);
         EXPECT_FALSE(t.Car("B1").IsSelected());
       }},
      {"a car that is driving cannot be selected",
       [](TapRulesTest& t) {
         t.Tap(t.Car("B1"));
         t.Tap(t.Space("B1"));
         // Lets the drive get going, so the next tap meets a car under way.
         t.runner->RunFrames(3);
         // A failed ASSERT leaves only this lambda; the case's check still runs.
         ASSERT_TRUE(t.Car("B1").IsMoving());
         t.Tap(t.Car("B1"));
       },
       [](TapRulesTest& t) {
         EXPECT_EQ(t.Selected(), nullptr);
         EXPECT_FALSE(t.Car("B1").IsSelected());
       }},
      {"after the stage reports completion taps do nothing",
       [](TapRulesTest& t) {
         // The list counts from zero, so index 3 is the fourth level, the one LaunchAtLevel(4)
         // opens.
         ASSERT_TRUE(t.player->PlaySolution(Levels()[3]));
         ASSERT_TRUE(t.Stage()->IsCompleted());
         t.Tap(t.Car("B1"));
       },
       [](TapRulesTest& t) {
         EXPECT_EQ(t.Selected(), nullptr);
         EXPECT_FALSE(t.Car("B1").IsSelected());
       }},
  };
  for (const TapCase& c : cases) {
    SCOPED_TRACE(c.rule);
    // Each case starts afresh, so locks, selections and parked cars from the one before don't
    // carry over.
    FreshStart();
    LaunchAtLevel(4);
    PressPlay();
    // Only B1 and B2 are waited for, within 60 frames; C1 is left out because the first case needs
    // it still on its road. A failure here ends the whole test, including the cases not yet run.
    ASSERT_TRUE(runner->RunUntil([&] { return Car("B1").IsSelectable() && Car("B2").IsSelectable(); }, 60));
    c.play(*this);
    c.check(*this);
  }
}

}  // namespace
