// The build facts reach the code that asks for them.
#include "engine/platform/application_info.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace engine {
namespace {

TEST(ApplicationInfo, ReportsTheBuildsVersionAndKind) {
  EXPECT_THAT(ApplicationVersion(), ::testing::MatchesRegex("[0-9]+\\.[0-9]+\\.[0-9]+"));
#ifdef VELMORA_DEVELOPMENT_BUILD
  EXPECT_TRUE(IsDevelopmentBuild());
#else
  EXPECT_FALSE(IsDevelopmentBuild());
#endif
}

}  // namespace
}  // namespace engine
