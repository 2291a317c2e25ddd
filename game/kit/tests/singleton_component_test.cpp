// The singleton accessor of screen components.
#include "game/kit/singleton_component.h"

#include "engine/app/headless_runner.h"
#include "engine/core/log.h"

#include <gtest/gtest.h>

using namespace engine;

namespace Wirra::Game {
// Checks how Instance() finds a component and caches it, using SampleCanvas as a minimal singleton
// type. Both tests share that type, and with it any cached instance, but each builds its own
// world.
class SampleCanvas : public SingletonComponent<SampleCanvas> {};
}  // namespace Wirra::Game

namespace {

using Wirra::Game::SampleCanvas;

TEST(SingletonComponentTest, FindsTheNewInstanceAfterTheCachedOneIsDestroyed) {
  HeadlessRunner runner;
  World& world = runner.GetWorld();
  auto& first = world.CreateObject("first").AddComponent<SampleCanvas>();
  // This call fills the cache. Without it the destroyed component would not have been the cached
  // one, and the lookup after it would prove nothing about a stale entry.
  EXPECT_EQ(SampleCanvas::Instance(), &first);
  world.DestroyImmediate(first.GetSceneObject());
  auto& second = world.CreateObject("second").AddComponent<SampleCanvas>();
  EXPECT_EQ(SampleCanvas::Instance(), &second);
}

TEST(SingletonComponentTest, OnlyAnInactiveInstanceLogsAndReturnsNull) {
  HeadlessRunner runner;
  World& world = runner.GetWorld();
  auto& object = world.CreateObject("hidden");
  object.AddComponent<SampleCanvas>();
  object.SetActive(false);
  LogCapture log;
  EXPECT_EQ(SampleCanvas::Instance(), nullptr);
  ASSERT_EQ(log.Count(LogSeverity::Warning), 1);
  EXPECT_EQ(log.Entries()[0].text, "Wirra::Game::SampleCanvasis nothing");
}

}  // namespace
