// The analytics user properties the start-up sets last, as kept for the analytics across sessions.
#include "data/KVDataManager.h"
#include "native/KVAnalyticsManager.h"
#include "tests/game/support/GZStartupFixture.h"

#include <gtest/gtest.h>

namespace korvane::test {
namespace {

TEST_F(StartupFixture, theStartTellsTheAnalyticsItsStoreAndItsBuild)
{
    launch();
    ASSERT_TRUE(runUntilLaunched());
    const data::Value properties =
        data::DataManager::getInstance()->getValue(native::AnalyticsManager::kDataKeyUserProperties);
    ASSERT_EQ(properties.getType(), data::Value::kMap);
    EXPECT_EQ(properties.at("store").asString(), "Google");
    EXPECT_EQ(properties.at("build").asString(), "Release");
}

} // namespace
} // namespace korvane::test
