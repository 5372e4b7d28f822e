/*
 * Checks how products are registered with the process-wide store. Both tests go through
 * getInstance, so they share one object and its products. A registration pairs a product id with a
 * function that provides the content, and provideContent runs the function registered last. Bad
 * arguments raise an exception while the throwing scope is alive.
 */
#include "native/Store/KVStoreManager.h"
#include "tests/support/KVAssertGuard.h"
#include "utility/KVAssertException.h"

#include <gtest/gtest.h>

#include <string>

using namespace korvane;

TEST(StoreManagerTest, aLaterRegistrationOfTheSameProductReplacesTheEarlierOne)
{
    native::StoreManager* store = native::StoreManager::getInstance();
    EXPECT_EQ(native::StoreManager::getInstance(), store);
    int first = 0;
    int second = 0;
    store->registerProduct(
        0, "pack", [&]() { ++first; }, "Pack", "A pack", "$1");
    store->registerProduct(
        0, "pack", [&]() { ++second; }, "Pack", "A pack", "$1");
    store->provideContent("pack");
    EXPECT_EQ(first, 0);
    EXPECT_EQ(second, 1);
}

TEST(StoreManagerTest, checksTheProductIdAndTheContentWithTheirSourceLines)
{
    native::StoreManager* store = native::StoreManager::getInstance();
    test::AssertThrowingScope throwing;
    struct Case
    {
        std::string productId;
        bool withContent;
        const char* message;
    };
    // The texts include the position of each check in KVStoreManager.cpp, so moving a check means
    // updating them.
    const Case cases[] = {
        {"", true, "KVStoreManager.cpp(54): ProductId must not be empty"},
        {"pack", false, "KVStoreManager.cpp(55): provideContent must not be null"},
    };
    for (const Case& c : cases)
    {
        // Stays empty when the row has no content, which is what the second check refuses.
        native::StoreManager::ProvideContentFunction content;
        if (c.withContent)
            content = []() {};
        try
        {
            store->registerProduct(0, c.productId, content, "", "", "");
            ADD_FAILURE() << c.message;
        }
        catch (const utility::AssertException& exception)
        {
            EXPECT_NE(std::string(exception.what()).find(c.message), std::string::npos) << exception.what();
        }
    }
}
