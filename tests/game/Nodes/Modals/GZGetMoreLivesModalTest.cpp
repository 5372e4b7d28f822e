// The game's lives refill: the transaction it prices the refill with, and the end of the wait for
// the next life once lives were refilled.
#include "collapse/KVResources.h"
#include "economy/KVEconomy.h"
#include "economy/Transactions/KVTransactionDatabase.h"
#include "game/GZEconomy.h"
#include "game/GZResourceProducers.h"
#include "game/GZResources.h"
#include "game/Nodes/Modals/GZGetMoreLivesModal.h"
#include "garden/KVGarden.h"
#include "platform/stage/FileUtilities.h"
#include "tests/economy/KVEconomyTestSupport.h"
#include "userinterface/Utility/KVAssetConfig.h"
#include "utility/KVSha1ContentProtector.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

namespace korvane::test {
namespace {

namespace fs = std::filesystem;
using economy::ResourceAmount;
using glazons::GetMoreLivesModal;
using glazons::ResourceProducers;

// The value itself does not matter. It only has to be the same for locking the file and for the
// asset configuration that checks it.
constexpr const char* kSalt = "get-more-lives-test-salt";
constexpr const char* kProducers = R"({"lives": "04:10", "worldKeys": ["1:00:00"], "unlimited_lives": {}})";

class GetMoreLivesModalTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        RecordingDataManager* store = recordingDataManager();
        ASSERT_NE(store, nullptr);
        // Stored data would otherwise carry over from one test to the next through the shared
        // store.
        store->clear();
        garden::Garden::init([](std::function<void(float)>) {}, [] {});
        economy::Economy::init();
        collapse::Resources::init();
        glazons::Resources::init();
    }

    void TearDown() override
    {
        // Only one test starts the producers, so they are looked for without being created. They
        // go first, before the economy and the garden that were set up ahead of them.
        if (ResourceProducers::peekInstance() != nullptr)
            ResourceProducers::destroy();
        economy::Economy::destroy();
        garden::Garden::destroy();
        // The salt sits in a shared object, so the test's own one must not stay behind for later
        // tests.
        userinterface::AssetConfig::getInstance()->setContentProtectedSalt("");
    }

    // The producers read their timings from a protected file of their own folder.
    static void startProducers()
    {
        // The process id keeps test runs going on at the same time from writing to, or deleting,
        // each other's folder.
        const fs::path root = fs::path(testing::TempDir()) / ("gz_get_more_lives_" + std::to_string(::getpid()));
        fs::create_directories(root);
        std::string content = kProducers;
        // Locking changes the string in place, so it has to come before the write; the producers
        // expect a protected file.
        utility::Sha1ContentProtector(kSalt).lock(content);
        // The stream is a temporary that closes at the end of the statement, so the file is
        // complete before init() reads it.
        std::ofstream(root / "resourceProducers.json", std::ios::binary) << content;
        userinterface::AssetConfig::getInstance()->setContentProtectedSalt(kSalt);
        stage::FileUtilities& files = stage::FileUtilities::getInstance();
        const std::vector<std::string> saved = files.getAssetRoots();
        // The test's folder becomes the only root, so no other timings file can be picked up. The
        // saved roots return right after init(), and the folder is deleted only then.
        files.setAssetRoots({root.string()});
        ResourceProducers::init();
        files.setAssetRoots(saved);
        fs::remove_all(root);
    }
};

TEST_F(GetMoreLivesModalTest, theRefillIsPricedByTheBuyLivesTransactionAndNothingWithoutIt)
{
    // The same object is asked before the transaction exists, after it is added and after the
    // economy is gone. It must look the transaction up each time and not keep an earlier answer.
    const GetMoreLivesModal refill;
    EXPECT_EQ(refill.getTransaction(), nullptr) << "not registered yet";

    economy::TransactionDatabase* database = economy::Economy::getInstance()->getTransactionDatabase().get();
    // A second transaction with another price, 3 instead of 12, shows that the lookup goes by id
    // and does not take the first entry.
    database->addTransaction("worldKey", "a key", {ResourceAmount(glazons::Resources::s_goldenGlazons, 3)},
                             {ResourceAmount(glazons::Resources::s_worldKey, 1)}, economy::TransactionType::Exchange);
    database->addTransaction(glazons::Economy::s_levelBuyLivesTransactionId, "buy lives",
                             {ResourceAmount(glazons::Resources::s_goldenGlazons, 12)},
                             {ResourceAmount(collapse::Resources::s_lives, 5)}, economy::TransactionType::Exchange);
    const auto transaction = refill.getTransaction();
    ASSERT_NE(transaction, nullptr);
    // The id is written out here, so a change to the constant's value fails the test instead of
    // passing unnoticed.
    EXPECT_EQ(transaction, database->getTransaction("levelBuyLives"));
    ASSERT_EQ(transaction->getIncome().size(), 1u);
    // Resources are compared by address: the price has to name the very same resource object, not
    // one that looks like it.
    EXPECT_EQ(&transaction->getIncome().front().getResource(), &glazons::Resources::s_goldenGlazons);
    EXPECT_EQ(transaction->getIncome().front().getAmount(), 12u);
    ASSERT_EQ(transaction->getOutcome().size(), 1u);
    EXPECT_EQ(&transaction->getOutcome().front().getResource(), &collapse::Resources::s_lives);
    EXPECT_EQ(transaction->getOutcome().front().getAmount(), 5u);

    // The database pointer from above dangles from here on and must not be used again.
    economy::Economy::destroy();
    EXPECT_EQ(refill.getTransaction(), nullptr) << "no economy";
    // TearDown destroys the economy without asking whether there is one, so it has to exist again
    // by then.
    economy::Economy::init();
}

TEST_F(GetMoreLivesModalTest, aRefillEndsTheWaitForTheNextLife)
{
    GetMoreLivesModal refill;
    refill.onLivesRefill(); // before the producers exist: nothing to stop

    startProducers();
    ResourceProducers* producers = ResourceProducers::getInstance();
    producers->startProducingLives();
    // Makes sure that a wait is running, or the check after the refill would hold without anything
    // having been stopped.
    ASSERT_TRUE(producers->isProducingLives());
    refill.onLivesRefill();
    EXPECT_FALSE(producers->isProducingLives());
    // A second refill with nothing in production must leave it stopped and not start it again.
    refill.onLivesRefill();
    EXPECT_FALSE(producers->isProducingLives());
}

} // namespace
} // namespace korvane::test
