// What the player sees of a car: its roof number and colours, the outline while selected, the
// emotions over it and the hints on the lot, plus the coin pickup and the authoring gizmo.
#include "engine/app/headless_runner.h"
#include "engine/core/random.h"
#include "engine/fx/particle_system.h"
#include "engine/tween/tweens.h"
#include "engine/ui/layout_rect.h"
#include "game/puzzle/car_gizmos.h"
#include "game/puzzle/car_materials.h"
#include "game/puzzle/car_outline.h"
#include "game/puzzle/car_particle_player.h"
#include "game/puzzle/car_renderer.h"
#include "game/puzzle/money.h"
#include "game/puzzle/parking_space.h"
#include "game/ui/particle_effects.h"
#include "game/ui/particle_provider.h"

#include <gtest/gtest.h>

#include <map>

using namespace engine;
using namespace Velmora::Main;
using Velmora::CarMaterials;
using Wirra::Game::ParticleProvider;

namespace {

// Label colours that differ from both test materials, so a check on the label cannot pass by
// picking up a body colour, or the other way round.
const Vec4 kAchievedColor{1, 1, 0, 1};
const Vec4 kPendingColor{1, 1, 1, 1};

// Borrowed pointers into components that the world owns. They are good only while the car's object
// lives, so none may be used after the object is destroyed.
struct TestCar {
  CarCore* core;
  MeshRenderer* body;
  MeshRenderer* cabin;
  WorldText* label;
};

// A move that ends in the space, and one that is refused, as the mover reports them.
void Drive(CarCore& car, ParkingSpace& space) {
  // No path is driven here: the pair only reports a start and an arrival, so the car's transform
  // stays where the test put it and no frame has to run.
  car.BeginMove(space);
  car.EndMove();
}
void Refuse(CarCore& car, ParkingSpace& space) {
  car.BeginMove(space);
  car.MissTake();
}

class CarPresentationTest : public ::testing::Test {
 protected:
  CarPresentationTest() {
    // Seeded before anything draws a random emotion, so a run can be repeated with the same picks.
    Random::Seed(20240611);
    // The order matters: index 0 is the achieved material and index 1 the pending one, and the
    // checks below index the set that way.
    materials = std::make_shared<CarMaterials>(
        std::vector<Material>{{"Achieved", {0, 1, 0, 1}, ""}, {"Pending", {1, 0, 0, 1}, ""}});
    provider = &world.CreateObject("Particle Provider")
                    .AddComponent<ParticleProvider>(Velmora::ParticleEffects::EmotionParticleInfos());
  }

  // Builds a space with its hint as a child object. The hint object is inactive while its particle
  // system is added and given settings, so by the time it goes active the settings are already in
  // place.
  ParkingSpace& Space(ParkingNo number, Vec3 position) {
    auto& object = world.CreateObject("Space " + ToString(number));
    object.GetTransform().SetPosition(position);
    auto& space = object.AddComponent<ParkingSpace>();
    space.SetParkingNo(number);
    auto& hintObject = world.CreateObject("Hint", &object);
    hintObject.SetActive(false);
    auto& hint = hintObject.AddComponent<ParticleSystem>();
    hint.settings = Velmora::ParticleEffects::Hint();
    hintObject.SetActive(true);
    space.SetHintParticle(&hint);
    return space;
  }
  // Relies on the hint child that Space() adds; a space built without one must not be passed here,
  // since the result is dereferenced unchecked.
  static ParticleSystem& Hint(ParkingSpace& space) {
    return *space.GetSceneObject().GetComponentInChildren<ParticleSystem>(true);
  }

  // The car as the stage builder assembles it; initialised on the next frame.
  TestCar Car(ParkingNo number, Vec3 position = Vec3(0), ParkingSpace* parkedIn = nullptr) {
    auto& object = world.CreateObject("Car " + ToString(number));
    object.GetTransform().SetPosition(position);
    auto& core = object.AddComponent<CarCore>();
    core.SetParkingNo(number);
    core.SetLength(2.0f);
    // Set before the first frame, so that initialisation already finds the car in its space. With
    // no space given, the setter is not called at all.
    if (parkedIn) core.SetCurrentParkingSpace(parkedIn);
    // Two meshes, of which only the body is handed to the renderer below. The cabin is there to
    // show which effects reach the whole car and which stop at the body.
    auto& body = MakeMesh(object, "Body");
    auto& cabin = MakeMesh(object, "Cabin");
    auto& labelObject = world.CreateObject("Number", &object);
    labelObject.GetTransform().SetLocalPosition({0, 0.8f, 0});
    auto& label = labelObject.AddComponent<WorldText>();
    label.facing = WorldTextFacing::Object;
    auto& outline = object.AddComponent<CarOutline>();
    auto& renderer = object.AddComponent<CarRenderer>();
    renderer.SetOutline(&outline);
    renderer.SetMeshRenderer(&body);
    renderer.SetCarMaterials(materials);
    renderer.SetNumberLabel(&label);
    renderer.SetAchievedColor(kAchievedColor);
    renderer.SetPendingColor(kPendingColor);
    object.AddComponent<CarParticlePlayer>();
    object.AddComponent<CarGizmos>();
    return {&core, &body, &cabin, &label};
  }
  MeshRenderer& MakeMesh(SceneObject& car, const char* name) {
    return world.CreateObject(name, &car).AddComponent<MeshRenderer>();
  }

  // Emotion instances made so far, by key (plays within one frame each make their own).
  std::map<std::string, int> EmotionCounts() const {
    // Emotions with no instance are left out, so the map holds just the keys that were really
    // shown.
    std::map<std::string, int> counts;
    for (const std::string& key : Velmora::ParticleEffects::EmotionKeys())
      if (int n = provider->FindPool(key)->Pool().CountAll()) counts[key] = n;
    return counts;
  }

  // Must stay declared above the world reference: members are initialised in declaration order,
  // and the reference is bound by calling the runner.
  HeadlessRunner runner;
  World& world = runner.GetWorld();
  std::shared_ptr<CarMaterials> materials;
  // Owned by the world through its scene object; the fixture only keeps it to read the pools.
  ParticleProvider* provider = nullptr;
};

// ---------------------------------------------------------------------------------------------
// Renderer

TEST_F(CarPresentationTest, TheRoofShowsTheNumberAndTheColoursFollowTheGoal) {
  ParkingSpace& own = Space(ParkingNo::B3, {2, 0, 0});
  ParkingSpace& other = Space(ParkingNo::C1, {-2, 0, 0});
  TestCar car = Car(ParkingNo::B3);
  // The label text and the first look are set during this frame, so nothing about them can be
  // checked before it.
  runner.RunFrames(1);
  EXPECT_EQ(car.label->text, "B3");
  // Checks label and body together, so a change that reaches only one of the two fails. The trace
  // names the step, as the same two lines serve every call.
  auto expectLook = [&](bool achieved, const char* when) {
    SCOPED_TRACE(when);
    EXPECT_EQ(car.label->color, achieved ? kAchievedColor : kPendingColor);
    EXPECT_EQ(car.body->material, (*materials)[achieved ? 0 : 1]);
  };
  expectLook(false, "waiting");
  Drive(*car.core, own);
  expectLook(true, "parked in its own space");
  // The refused move starts from the car's own space. Beginning it must not cost the car its
  // achieved look, although the target bears another number.
  Refuse(*car.core, other);
  expectLook(true, "a refused move changes nothing");
  Drive(*car.core, other);
  expectLook(false, "sent on to another number's space");
  EXPECT_EQ(car.cabin->material, Material{}) << "only the body's material is swapped";
}

// Covers the number that reads as a word, the usual letter and digit, and a number changed after
// start.
TEST_F(CarPresentationTest, LabelTextForEveryKindOfNumberAndAfterAnEdit) {
  TestCar free = Car(ParkingNo::Free);
  TestCar first = Car(ParkingNo::A1);
  runner.RunFrames(1);
  EXPECT_EQ(free.label->text, "Free");
  EXPECT_EQ(first.label->text, "A1");
  first.core->SetParkingNo(ParkingNo::F5);
  // Stands in for an edit in the authoring tools. No frame runs before the check, so this call
  // itself has to rewrite the label.
  first.core->GetSceneObject().GetComponent<CarRenderer>()->OnValidateCore();
  EXPECT_EQ(first.label->text, "F5");
}

// No move is reported here: the achieved look has to come from the space the car was given before
// its first frame.
TEST_F(CarPresentationTest, ACarThatStartsInItsOwnSpaceStartsWithTheAchievedLook) {
  ParkingSpace& own = Space(ParkingNo::D2, {0, 0, 3});
  TestCar car = Car(ParkingNo::D2, {0, 0, 3}, &own);
  runner.RunFrames(1);
  EXPECT_EQ(car.label->color, kAchievedColor);
  EXPECT_EQ(car.body->material, (*materials)[0]);
}

// The flags are read straight after each call with no frame between, so selection has to switch
// the outline at once. The renderer was given only the body, hence the separate checks on the
// cabin.
TEST_F(CarPresentationTest, TheOutlineIsOnExactlyWhileSelected) {
  TestCar car = Car(ParkingNo::A2);
  runner.RunFrames(1);
  EXPECT_FALSE(car.body->outline) << "off from the start";
  EXPECT_FALSE(car.cabin->outline);
  car.core->Select();
  EXPECT_TRUE(car.body->outline);
  EXPECT_TRUE(car.cabin->outline) << "the whole car is outlined";
  car.core->Unselect();
  EXPECT_FALSE(car.body->outline);
  EXPECT_FALSE(car.cabin->outline);
}

TEST_F(CarPresentationTest, TheLabelStaysFlatWhileTheCarTurnsAndReverses) {
  TestCar car = Car(ParkingNo::E4);
  runner.RunFrames(1);
  Transform& transform = car.core->GetTransform();
  // Turning and moving run at the same time, so the label has to hold its world orientation while
  // its parent changes in both ways.
  Tweens::DoRotate(transform, {0, 170, 0}, 0.5)->SetEase(Ease::Linear);
  Tweens::DoMove(transform, {0, 0, -3}, 0.5);
  const Quat flat = EulerToQuat(CarRenderer::LabelEulerAngles);
  // These 20 frames have to cover the whole half-second tween, or the closing check on 170 degrees
  // fails.
  for (int frame = 0; frame < 20; ++frame) {
    runner.RunFrames(1);
    SCOPED_TRACE(frame);
    // The absolute value is needed because a quaternion and its negative are the same rotation.
    // The dot product is the cosine of half the angle between the two, so 1e-5 of slack allows
    // about half a degree.
    EXPECT_NEAR(std::abs(glm::dot(car.label->GetTransform().Rotation(), flat)), 1.0f, 1e-5f);
  }
  EXPECT_NEAR(transform.EulerAngles().y, 170.0f, 0.01f) << "the car did turn";
}

// Puts the car in four fixed poses and checks three things: the label does not cut into the roof,
// its text still runs along world x, and off the ramps it has its usual flat orientation.
TEST_F(CarPresentationTest, OnARampTheLabelLiesOnThePlateAndReadsTheSameWayFromAbove) {
  TestCar car = Car(ParkingNo::C1);
  car.label->text = "C1";
  // The size feeds the preferred width and height, from which the corners are worked out below.
  car.label->size = 0.4f;
  Transform& transform = car.core->GetTransform();
  const Vec3 rest(0, 0.8f, 0);  // the label's place on the roof, in the car's frame
  // Pitched up a ramp, rolled on a banked one, level, and upside down at the top of a loop.
  for (Vec3 pose : {Vec3(-25, 30, 0), Vec3(0, 0, 20), Vec3(0, 90, 0), Vec3(0, 0, 180)}) {
    SCOPED_TRACE(::testing::PrintToString(pose));
    transform.SetEulerAngles(pose);
    // The pose is set directly, and the label is brought into line with it during this frame.
    runner.RunFrames(1);
    const Transform& label = car.label->GetTransform();
    const Vec3 roof = transform.TransformPoint(rest), up = transform.Rotation() * kUp;
    // True for the first two poses only. A pitch of 25 degrees gives up.y of about 0.91 and a roll
    // of 20 about 0.94; the level car gives 1, and the one on its back gives -1, which the second
    // test rules out.
    const bool leaning = std::abs(up.y) < 0.999f && up.y > 0;
    // Becomes the lowest corner's height above the roof, measured along the roof's normal rather
    // than world up, so a tilted roof is judged in its own plane.
    float lowest = 1e9f;
    for (float x : {-0.5f, 0.5f})
      for (float y : {-0.5f, 0.5f}) {
        // Half the preferred size to each side of the label's origin, taken to world space: the
        // text is treated as centred on its place on the roof.
        Vec3 corner = label.TransformPoint(Vec3(x * car.label->PreferredWidth(), y * car.label->PreferredHeight(), 0));
        lowest = std::min(lowest, glm::dot(corner - roof, up));
      }
    // Skipped for the pose on its back, where the label keeps its level orientation, as checked
    // below, and is not laid on the plate.
    if (up.y > 0) {
      EXPECT_GE(lowest, -1e-4f) << "a corner of the label sinks into the roof";
    }
    // Its reading direction, seen from above, is the level label's (world x) within a few degrees.
    Vec3 reading = label.Rotation() * kRight;
    // The direction is flattened to the ground and normalised, so the slope itself does not count.
    // What remains may turn at most 5 degrees from world x, a cosine of about 0.996.
    EXPECT_GT(glm::normalize(Vec3(reading.x, 0, reading.z)).x, std::cos(glm::radians(5.0f)));
    if (!leaning) {
      EXPECT_NEAR(std::abs(glm::dot(label.Rotation(), EulerToQuat(CarRenderer::LabelEulerAngles))), 1.0f, 1e-5f)
          << "level as ever off the ramps";
    }
  }
}

// ---------------------------------------------------------------------------------------------
// Particles

// Without the fixture: each case gets a world of its own with the only particle pool in it.
TEST(CarParticlePlayerTest, EmotionsAreDrawnEvenlyFromTheRightSet) {
  // Without the fixture the seed has to be set here, or the spread over the emotions would differ
  // from run to run.
  Random::Seed(20240611);
  struct Case {
    const char* name;
    bool matched;  // ends in its own space, else is refused
    std::vector<std::string> keys;
  };
  const Case cases[] = {
      {"end of move in its own space", true, {"Cool", "Drool", "Happy"}},
      {"refused move", false, {"Angry", "Cry", "Mad", "Scared"}},
  };
  constexpr int kPlays = 600;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    HeadlessRunner fresh;  // new pools for each case
    World& w = fresh.GetWorld();
    auto& pools = w.CreateObject("Particle Provider")
                      .AddComponent<ParticleProvider>(Velmora::ParticleEffects::EmotionParticleInfos());
    auto& spaceObject = w.CreateObject("Space");
    auto& space = spaceObject.AddComponent<ParkingSpace>();
    space.SetParkingNo(ParkingNo::C3);
    auto& carObject = w.CreateObject("Car");
    // Away from the origin, so that an emotion left at a default position cannot pass the position
    // check.
    carObject.GetTransform().SetPosition({1, 0, 2});
    auto& core = carObject.AddComponent<CarCore>();
    core.SetParkingNo(ParkingNo::C3);
    carObject.AddComponent<CarParticlePlayer>();
    // One frame to initialise the components. After it no frame runs until the counting is done,
    // so no instance is handed back for reuse and each play adds one to its pool's count.
    fresh.RunFrames(1);
    for (int i = 0; i < kPlays; ++i) {
      if (c.matched)
        Drive(core, space);
      else
        Refuse(core, space);
    }
    std::map<std::string, int> counts;
    int total = 0;
    for (const std::string& key : Velmora::ParticleEffects::EmotionKeys()) {
      const auto* pool = pools.FindPool(key);
      if (int n = pool->Pool().CountAll()) {
        counts[key] = n;
        total += n;
        EXPECT_EQ(pool->Root()->Child(0).GetTransform().Position(), Vec3(1, 1, 2))
            << key << " shows one unit above the car";
      }
    }
    EXPECT_EQ(total, kPlays);
    // Has to stop the test on a mismatch: the lookup below would insert a missing key with a zero.
    // Equal sizes, with every expected key well above zero, also prove that no emotion from the
    // other set was shown.
    ASSERT_EQ(counts.size(), c.keys.size());
    // 600 plays over three emotions give 200 each, and over four 150. With a quarter of slack, a
    // count may lie between 150 and 250, or between 112.5 and 187.5.
    const double expected = static_cast<double>(kPlays) / static_cast<double>(c.keys.size());
    for (const std::string& key : c.keys) EXPECT_NEAR(counts[key], expected, expected * 0.25) << key;
  }
}

TEST_F(CarPresentationTest, ACarThatStartsParkedShowsAnEmotionAtEachOfItsTwoReports) {
  ParkingSpace& own = Space(ParkingNo::A4, {0, 0, 0});
  TestCar car = Car(ParkingNo::A4, {0, 0, 0}, &own);
  car.core->Initialize();  // the stage's own call, before the car's first frame repeats it
  runner.RunFrames(1);
  // Summed over the keys, because both draws may pick the same emotion; the number of keys could
  // then be one.
  int shown = 0;
  for (auto& [key, n] : EmotionCounts()) {
    EXPECT_TRUE(key == "Cool" || key == "Happy" || key == "Drool") << key;
    shown += n;
  }
  EXPECT_EQ(shown, 2);
}

// Hints are lit by matching numbers among the spaces active at the moment of selection, and go out
// again when the car is unselected.
TEST_F(CarPresentationTest, SelectingLightsTheHintsOfTheSpacesOfItsNumber) {
  ParkingSpace& b3a = Space(ParkingNo::B3, {-2, 0, 2});
  ParkingSpace& b3b = Space(ParkingNo::B3, {2, 0, 2});
  ParkingSpace& c1 = Space(ParkingNo::C1, {0, 0, 2});
  ParkingSpace& hidden = Space(ParkingNo::B3, {0, 0, 4});
  // Bears the car's own number, so only its being inactive can keep its hint dark.
  hidden.GetSceneObject().SetActive(false);
  TestCar car = Car(ParkingNo::B3);
  TestCar lonely = Car(ParkingNo::F1, {3, 0, 0});
  runner.RunFrames(1);

  car.core->Select();
  EXPECT_TRUE(Hint(b3a).IsPlaying());
  EXPECT_TRUE(Hint(b3b).IsPlaying()) << "both spaces of the number light up";
  EXPECT_FALSE(Hint(c1).IsPlaying());
  // Made active just for this check, to tell a hint that was never started from one that is merely
  // hidden, then put back so the rest runs as before.
  hidden.GetSceneObject().SetActive(true);
  EXPECT_FALSE(Hint(hidden).IsPlaying()) << "a space that was inactive at the selection is not lit";
  hidden.GetSceneObject().SetActive(false);
  // Gives the lit hint time to put out particles, which shows that it really emits and is not only
  // marked as playing.
  runner.RunFrames(3);
  EXPECT_GT(Hint(b3a).ParticleCount(), 0);

  car.core->Unselect();
  // Asks about emission, not playing, since particles already in the air may outlive the moment
  // the hint is turned off.
  EXPECT_FALSE(Hint(b3a).IsEmitting());
  EXPECT_FALSE(Hint(b3b).IsEmitting());

  // A selection without a matching space must pass quietly, and must not light the hints left over
  // from the other car.
  lonely.core->Select();
  for (ParkingSpace* space : {&b3a, &b3b, &c1}) EXPECT_FALSE(Hint(*space).IsEmitting()) << "no space bears F1";
}

// ---------------------------------------------------------------------------------------------
// Gizmo

TEST_F(CarPresentationTest, TheGizmoColourTellsTheCarsState) {
  ParkingSpace& own = Space(ParkingNo::A1, {0, 0, 0});
  ParkingSpace& other = Space(ParkingNo::A2, {2, 0, 0});
  const Vec4 white{1, 1, 1, 1}, cyan{0, 1, 1, 1}, green{0, 1, 0, 1}, grey{0.5f, 0.5f, 0.5f, 1};
  // Each case takes a fresh car on its first frame's state and applies its steps in order; the
  // colour is then read without another frame.
  struct Case {
    const char* name;
    std::function<void(CarCore&)> make;
    Vec4 color;
  };
  // The table fixes which state wins: being selected shows over being locked, being locked hides
  // waiting, and a car parked under another number looks like one still waiting. The lambdas
  // capture the two spaces by reference, so the table must not outlive them.
  const Case cases[] = {
      {"on its road", [](CarCore&) {}, grey},
      {"waiting in the parking area", [](CarCore& c) { c.OnEntrance(); }, green},
      {"waiting but locked",
       [](CarCore& c) {
         c.OnEntrance();
         c.Lock();
       },
       grey},
      {"selected",
       [](CarCore& c) {
         c.OnEntrance();
         c.Select();
       },
       cyan},
      {"selected while locked",
       [](CarCore& c) {
         c.Lock();
         c.Select();
       },
       cyan},
      {"parked in its own space",
       [&](CarCore& c) {
         c.OnEntrance();
         c.Select();
         // No unselect is called before the check, so reaching its own space has to win over the
         // earlier selection.
         Drive(c, own);
       },
       white},
      {"parked elsewhere",
       [&](CarCore& c) {
         c.OnEntrance();
         Drive(c, other);
       },
       green},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TestCar car = Car(ParkingNo::A1, {0, 0, 0});
    runner.RunFrames(1);
    c.make(*car.core);
    EXPECT_EQ(CarGizmos::GizmoColor(*car.core), c.color);
    // Removes the car before the next case builds another with the same number in the same place.
    // The pointers in the TestCar are dead from here on.
    world.DestroyImmediate(car.core->GetSceneObject());
  }
}

#ifdef VELMORA_DEVELOPMENT_BUILD
TEST_F(CarPresentationTest, DevelopmentBuildsDrawTheSphereEveryFrame) {
  TestCar car = Car(ParkingNo::A1, {1, 0, 2});
  // Replaces the length of 2 set by the helper. The sphere's radius is half the length, so 3 gives
  // the 1.5 expected below.
  car.core->SetLength(3.0f);
  // Two frames, so that lines kept over from the first would double the count. A single frame's
  // sphere is three circles.
  runner.RunFrames(2);
  const auto& lines = DebugLines::Of(world).Lines();
  ASSERT_EQ(lines.size(), static_cast<size_t>(3 * DebugLines::kCircleSegments)) << "this frame's lines only";
  for (const DebugLine& line : lines) {
    EXPECT_NEAR(glm::distance(line.from, Vec3(1, 0, 2)), 1.5f, 1e-4f);
    // Grey, because this car has never entered the parking area and is neither selected nor
    // parked.
    EXPECT_EQ(line.color, Vec4(0.5f, 0.5f, 0.5f, 1));
  }
}
#endif

// ---------------------------------------------------------------------------------------------
// Coin pickup

TEST(MoneyTest, ShowsTheCoinUntilTakenThenTheBurstAndThePrice) {
  HeadlessRunner runner;
  World& world = runner.GetWorld();
  auto& object = world.CreateObject("Money");
  auto& money = object.AddComponent<Money>();
  auto& model = world.CreateObject("Coin", &object);
  auto& burstObject = world.CreateObject("Burst", &object);
  // The burst and the label canvas start inactive, as the pickup is authored; taking the coin is
  // what switches them on.
  burstObject.SetActive(false);
  auto& burst = burstObject.AddComponent<ParticleSystem>();
  burst.settings = Velmora::ParticleEffects::CoinBurst();
  auto& canvasObject = world.CreateObject("Label Canvas", &object);
  canvasObject.SetActive(false);
  auto& canvas = canvasObject.AddComponent<Canvas>();
  auto& labelObject = world.CreateObject("Label", &canvasObject);
  labelObject.AddComponent<LayoutRect>();
  auto& text = labelObject.AddComponent<Text>();
  money.SetPrice(25);
  money.SetModel(&model);
  money.SetParticle(&burst);
  money.SetCanvas(&canvas);
  money.SetText(&text);
  // The price is written to the label during this frame, while its canvas is still hidden, so the
  // text is ready before the coin is taken.
  runner.RunFrames(1);
  EXPECT_EQ(money.Price(), 25);
  EXPECT_EQ(text.GetText(), "+25");
  EXPECT_TRUE(model.ActiveSelf());
  EXPECT_FALSE(canvasObject.ActiveSelf());

  // All the changes below are checked without another frame, so they have to happen within this
  // call.
  money.Take();
  EXPECT_FALSE(model.ActiveSelf());
  EXPECT_TRUE(burstObject.ActiveSelf());
  EXPECT_TRUE(burst.IsPlaying());
  EXPECT_TRUE(canvasObject.ActiveSelf());
}

// ---------------------------------------------------------------------------------------------
// Materials asset

TEST(CarMaterialsTest, TheAuthoredAssetAndItsMistakes) {
  CarMaterials authored = CarMaterials::Load();
  EXPECT_EQ(authored.Count(), 2);
  EXPECT_NE(authored[0].color, authored[1].color) << "achieved and pending bodies look different";
  // With two materials, 2 is the first index past the end, and it must throw rather than return
  // something.
  EXPECT_THROW(authored[2], std::out_of_range);

  // The message is only a fragment that the error has to contain. For a faulty entry it is the
  // path to the fault: a three-part colour is named down to the field, while a missing name points
  // at the entry that lacks it.
  struct Case {
    const char* json;
    const char* message;
  };
  const Case cases[] = {
      {R"({"materials": [{"name": "Only", "color": [1, 1, 1, 1]}]})", "at least two materials"},
      {R"({"materials": [{"name": "A", "color": [1, 1, 1]}, {"name": "B", "color": [1, 1, 1, 1]}]})",
       "/materials/0/color"},
      {R"({"materials": [{"name": "A", "color": [1, 1, 1, 1]}, {"color": [1, 1, 1, 1]}]})", "/materials/1"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.json);
    // Parsed outside the try block, so that only errors from reading the materials are caught and
    // compared.
    nlohmann::json document = nlohmann::json::parse(c.json);
    try {
      JsonReader(document, "car_materials.json").As<CarMaterials>();
      // Reached only when the faulty document loads without an error, which would otherwise pass
      // unnoticed.
      ADD_FAILURE() << "loaded";
    } catch (const AssetError& error) {
      EXPECT_NE(std::string(error.what()).find(c.message), std::string::npos) << error.what();
    }
  }
}

}  // namespace
