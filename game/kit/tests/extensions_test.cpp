// Readable numbers, sequence utilities and tree-wide setters of the kit.
#include "engine/app/headless_runner.h"
#include "engine/core/log.h"
#include "game/kit/double_extensions.h"
#include "game/kit/scene_object_extensions.h"
#include "game/kit/sequence_extensions.h"
#include "game/kit/transform_extensions.h"
#include "game/kit/vector2_extensions.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numeric>
#include <set>

using namespace engine;

namespace {

// Pins down the edge results of the kit's small helpers, where a change in rounding, laziness or
// recursion would show first. The number and sequence tests call the helpers on plain values, and
// those that draw random numbers seed the generator beforehand so that a run can be repeated. The
// scene tests each build their own HeadlessRunner world, arrange a small parent and child tree in
// it and read the result back from the objects.
TEST(DoubleExtensionsTest, ReadableStrings) {
  struct Case {
    double value;
    const char* text;
  };
  // Below 1000 the fraction is cut off, so 999.9 gives 999, and exactly 1000 still has no suffix.
  // Above that, three significant digits remain: 12345 becomes 12.3k, while 999999 rounds up to
  // 1000k and therefore moves on to 1M. The last row is 170 times 10^306, and 306 / 3 is level
  // 102, "ct".
  for (Case c : {Case{0, "0"}, Case{-5, "0"}, Case{0.5, "0"}, Case{999.9, "999"}, Case{1000, "1000"},
                 Case{1000.4, "1k"}, Case{1234, "1.23k"}, Case{12345, "12.3k"}, Case{123456, "123k"},
                 Case{999999, "1M"}, Case{1.5e6, "1.5M"}, Case{2.5e9, "2.5G"}, Case{1e27, "1a"}, Case{1.5e30, "1.5b"},
                 Case{1.7e308, "170ct"}}) {
    EXPECT_EQ(DoubleExtensions::ToReadableString(c.value), c.text) << c.value;
  }
}

TEST(DoubleExtensionsTest, SuffixTableSkipsKAndEndsAtLy) {
  struct Case {
    int level;
    const char* suffix;
  };
  // Levels 9 to 33 are the 25 single letters without k, which is why 18 is j and 19 is l. Pairs
  // start at 34 and their first letter changes every 25 levels: 59 is ba, and 307 - 34 = 273 = 10
  // * 25 + 23 gives l and y.
  for (Case c : {Case{0, ""}, Case{1, "k"}, Case{8, "Y"}, Case{9, "a"}, Case{17, "i"}, Case{18, "j"}, Case{19, "l"}, Case{33, "z"},
                 Case{34, "aa"}, Case{59, "ba"}, Case{102, "ct"}, Case{307, "ly"}}) {
    EXPECT_EQ(DoubleExtensions::LevelToSuffix(c.level), c.suffix) << c.level;
  }
  EXPECT_THROW(DoubleExtensions::LevelToSuffix(308), std::out_of_range);
  EXPECT_THROW(DoubleExtensions::LevelToSuffix(-1), std::out_of_range);
}

TEST(SequenceExtensionsTest, ChunksAreLazyAndTheLastMayBeShorter) {
  std::vector<int> seven{1, 2, 3, 4, 5, 6, 7};
  std::vector<size_t> sizes;
  for (auto piece : SequenceExtensions::Chunk(seven, 3)) sizes.push_back(piece.size());
  EXPECT_EQ(sizes, (std::vector<size_t>{3, 3, 1}));

  LogCapture log;
  auto bad = SequenceExtensions::Chunk(seven, 0);
  EXPECT_EQ(log.Count(LogSeverity::Error), 0) << "nothing happens before enumeration";
  int pieces = 0;
  // The added 1 makes even an empty piece count, so a total of 0 proves that no piece came out at
  // all.
  for (auto piece : bad) pieces += static_cast<int>(piece.size()) + 1;
  EXPECT_EQ(pieces, 0);
  EXPECT_TRUE(log.Contains("Chunk size <= 0 !!!"));
  for (auto piece : SequenceExtensions::Chunk(std::vector<int>{}, 2)) pieces += static_cast<int>(piece.size()) + 1;
  EXPECT_EQ(pieces, 0);
}

TEST(SequenceExtensionsTest, SafeIndexingRandomPicksAndAverages) {
  std::vector<int> items{10, 20, 30};
  EXPECT_EQ(SequenceExtensions::ElementAtOrDefault(items, -1, 99), 99);
  EXPECT_EQ(SequenceExtensions::ElementAtOrDefault(items, 3, 99), 99);
  EXPECT_EQ(SequenceExtensions::ElementAtOrDefault(items, 2, 99), 30);
  EXPECT_EQ(SequenceExtensions::RandomAt(std::vector<int>{}), 0);
  // With a fixed seed the draws repeat, and 200 draws over three items leave practically no chance
  // of missing one.
  Random::Seed(7);
  std::set<int> drawn;
  for (int i = 0; i < 200; ++i) drawn.insert(SequenceExtensions::RandomAt(items));
  EXPECT_EQ(drawn, (std::set<int>{10, 20, 30}));
  // An empty list has to give zero instead of a division by its count.
  EXPECT_EQ(SequenceExtensions::Average(std::vector<Vec3>{}), Vec3(0));
  EXPECT_EQ(SequenceExtensions::Average(std::vector<Vec3>{{0, 0, 0}, {2, 4, 6}}), Vec3(1, 2, 3));
}

TEST(SequenceExtensionsTest, ShufflesKeepTheElements) {
  Random::Seed(3);
  std::vector<int> items(20);
  std::iota(items.begin(), items.end(), 0);
  auto lazy = SequenceExtensions::Shuffle(items);
  auto first = lazy.Enumerate(), second = lazy.Enumerate();
  EXPECT_NE(first, second) << "every enumeration draws new keys";
  // Sorting undoes the shuffle, so equality with the ascending input shows that no element was
  // lost or doubled.
  std::sort(first.begin(), first.end());
  EXPECT_EQ(first, items);
  auto inPlace = items;
  ListExtensions::Shuffle(inPlace);
  EXPECT_NE(inPlace, items);
  std::sort(inPlace.begin(), inPlace.end());
  EXPECT_EQ(inPlace, items);
}

// Not a Component itself: the search has to get from a component to an unrelated base class. The
// virtual destructor makes the type polymorphic, which a runtime cast of that kind requires.
struct Tappable {
  virtual ~Tappable() = default;
};
struct TappableThing : Component, Tappable {};

TEST(SceneObjectExtensionsTest, LayerAndTagReachInactiveGrandchildrenAndInterfacesAreFound) {
  HeadlessRunner runner;
  World& world = runner.GetWorld();
  auto& root = world.CreateObject("root");
  auto& child = world.CreateObject("child", &root);
  auto& grandchild = world.CreateObject("grandchild", &child);
  // Switching off the middle object also makes the grandchild inactive, so the setters below must
  // walk through inactive objects to reach it.
  child.SetActive(false);
  SceneObjectExtensions::SetLayerRecursively(root, 9);
  SceneObjectExtensions::SetTagRecursively(root, "Car");
  EXPECT_EQ(grandchild.Layer(), 9);
  EXPECT_EQ(grandchild.Tag(), "Car");

  auto& visible = root.AddComponent<TappableThing>();
  grandchild.AddComponent<TappableThing>();  // inactive: not found
  EXPECT_EQ(SceneObjectExtensions::FindObjectOfInterface<Tappable>(), &visible);
  EXPECT_EQ(SceneObjectExtensions::FindObjectsOfInterface<Tappable>().size(), 1u);
}

TEST(TransformExtensionsTest, OneCoordinateSetters) {
  HeadlessRunner runner;
  auto& parent = runner.GetWorld().CreateObject("parent");
  // The parent's offset keeps world and local coordinates apart. World y becomes 2 + 5 = 7, and a
  // local x of 0 later reads as world x 10.
  parent.GetTransform().SetPosition({10, 0, 0});
  auto& child = runner.GetWorld().CreateObject("child", &parent);
  Transform& t = child.GetTransform();
  TransformExtensions::SetPos(t, 1, 2, 3);
  TransformExtensions::AddPosY(t, 5);
  TransformExtensions::SetPosZ(t, -1);
  EXPECT_EQ(t.Position(), Vec3(1, 7, -1));
  TransformExtensions::SetLocalPosX(t, 0);
  EXPECT_EQ(t.Position(), Vec3(10, 7, -1));
  // Each component is divided on its own: 1 / 2 is 0.5, and 1 / 0 is infinity by floating-point
  // rules, not an error.
  Vec2 q = Vector2Extensions::Division({1, 1}, {2, 0});
  EXPECT_EQ(q.x, 0.5f);
  EXPECT_TRUE(std::isinf(q.y));
}

}  // namespace
