/*
 * Tests how AnalyticsManager keeps user properties: nothing is saved until configure() receives a
 * valid token, and from then on each update goes into one map in the DataManager. The tests read
 * that map directly, under kDataKeyUserProperties, including after a restart of the store and
 * after starting from a damaged value.
 */
#include "data/KVDataManager.h"
#include "native/KVAnalyticsManager.h"
#include "tests/native/KVNativeTestStore.h"

#include <gtest/gtest.h>

using namespace korvane;
using data::Value;
using native::AnalyticsManager;

namespace
{

TEST(AnalyticsManagerTest, keepsNothingBeforeConfigureAndEveryPropertyAfterARestart)
{
    test::TemporaryStore store;
    data::DataManager* data = data::DataManager::getInstance();
    {
        // The block ends the first manager before the restart, so what the second one knows can
        // come only from the store.
        AnalyticsManager analytics;
        analytics.updateUserProperty("store", "Google");
        EXPECT_FALSE(data->hasValue(AnalyticsManager::kDataKeyUserProperties));
        // An invalid token leaves the manager unconfigured, and updates are still dropped.
        analytics.configure(utility::ConfigToken<data::DataManager>::invalid());
        EXPECT_FALSE(analytics.isConfigured());
        analytics.updateUserProperty("store", "Google");
        EXPECT_FALSE(data->hasValue(AnalyticsManager::kDataKeyUserProperties));

        analytics.configure(utility::ConfigToken<data::DataManager>::valid());
        analytics.updateUserProperty("store", "Google");
        analytics.updateUserProperty("build", "Release");
        // The same name again replaces the value, so "Other" is what must survive.
        analytics.updateUserProperty("store", "Other");
    }
    auto token = store.restart();
    AnalyticsManager analytics;
    analytics.configure(token);
    // Adding one property must extend the saved map, not start a new one.
    analytics.updateUserProperty("level", "12");
    Value expected(Value::kMap);
    expected["store"] = Value("Other");
    expected["build"] = Value("Release");
    expected["level"] = Value("12");
    EXPECT_EQ(data->getValue(AnalyticsManager::kDataKeyUserProperties), expected);
}

TEST(AnalyticsManagerTest, aStoredValueThatIsNotAMapIsReplacedByAFreshOne)
{
    test::TemporaryStore store;
    data::DataManager* data = data::DataManager::getInstance();
    // A string where a map belongs; configure() must still succeed, and the first update must not
    // trip over it.
    data->setValue(AnalyticsManager::kDataKeyUserProperties, Value("garbage"));
    AnalyticsManager analytics;
    analytics.configure(utility::ConfigToken<data::DataManager>::valid());
    EXPECT_TRUE(analytics.isConfigured());
    analytics.updateUserProperty("store", "Google");
    Value expected(Value::kMap);
    expected["store"] = Value("Google");
    EXPECT_EQ(data->getValue(AnalyticsManager::kDataKeyUserProperties), expected);
}

} // namespace
