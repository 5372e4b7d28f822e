// The game's dialog factory: which dialog answers each request, on a running level, and a request
// whose dialog cannot be made.
#include "game/GZNodeReaders.h"
#include "game/Nodes/GZAssetManager.h"
#include "game/Nodes/GZModalFactory.h"
#include "platform/stage/Node.h"
#include "tests/game/Controllers/GZLevelControllerFixture.h"
#include "userinterface/Modals/Base/KVModal.h"
#include "userinterface/Modals/Base/KVModalQueue.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace korvane::test {
namespace {

// Builds on the running-level fixture with a factory of its own and a way to name what the factory
// returns. The tests compare class names as text, so one table can cover dialogs of unrelated
// types.
class GameModalFactoryTest : public GameLevelFixture
{
protected:
    GameModalFactoryTest()
    {
        glazons::NodeReaders::init();
        // The asset factory pointer is static and outlives each test, so it is filled only while
        // null; one that an earlier test or the base fixture installed is kept.
        if (userinterface::AssetManager::factory == nullptr)
            userinterface::AssetManager::factory = glazons::AssetManager::getFactory();
    }

    // Cross-casts the dialog to its node side to read the class name. A null dialog casts to null
    // and comes back as "<null>", so a request that made nothing shows as a readable mismatch
    // instead of a crash.
    static std::string classOf(userinterface::Modal* modal)
    {
        auto* node = dynamic_cast<stage::Node*>(modal);
        return node != nullptr ? node->className() : std::string("<null>");
    }

    glazons::ModalFactory factory;
};

TEST_F(GameModalFactoryTest, eachRequestGivesItsDialog)
{
    enter(level::LevelId(3, 1), gameLevelText(7, 7, kUnreachableGoal, 20));
    ASSERT_TRUE(waitForInput());
    levelnodes::LevelController* lc = controller();
    struct Row
    {
        const char* request;
        // The callables capture the controller and the fixture by reference, so the rows may be
        // run only inside this test body, while the level is up.
        std::function<userinterface::Modal*()> make;
        const char* dialog;
    };
    // The flag of the lost dialog does not change its class, so both of those rows expect the same
    // name. A "glazons::" prefix marks the game's own dialog; a plain name marks the framework's.
    const std::vector<Row> rows = {
        {"limit reached", [&] { return factory.createLevelLimitReachedModal(lc); }, "glazons::LevelLimitReachedModal"},
        {"goal reached", [&] { return factory.createLevelGoalReachedModal(lc); }, "glazons::LevelGoalReachedModal"},
        {"lost", [&] { return factory.createLevelLostModal(lc, false); }, "glazons::LevelLostModal"},
        {"lost, no reshuffle", [&] { return factory.createLevelLostModal(lc, true); }, "glazons::LevelLostModal"},
        {"pause", [&] { return factory.createLevelPauseModal(lc); }, "glazons::LevelPauseModal"},
        {"goal exclaim", [&] { return factory.createLevelGoalExclaimModal(lc); }, "glazons::LevelGoalExclaimModal"},
        {"video for powerups", [&] { return factory.createLevelVideoForPowerupsModal(lc); },
         "glazons::LevelVideoForPowerupsModal"},
        {"generic message", [&] { return factory.createGenericMessageModal("Oops!", "text", "OK"); },
         "glazons::GenericModal"},
        {"world locked", [&] { return factory.createWorldLockedModal(); }, "glazons::WorldLockedModal"},
        {"mystery boxes", [&] { return factory.createMysteryBoxesModal(); }, "glazons::MysteryBoxesModal"},
        {"buy more moves", [&] { return factory.createBuyMoreMovesModal(lc); }, "glazons::BuyMoreMovesModal"},
        {"cannot afford to play", [&] { return factory.createCannotAffordToPlayModal(); },
         "glazons::LevelOutOfLivesModal"},
        {"settings", [&] { return factory.createSettingsModal(); }, "glazons::SettingsModal"},
        {"world unlocked", [&] { return factory.createWorldUnlockedModal(2); }, "glazons::WorldUnlockedModal"},
        {"cannot afford a transaction", [&] { return factory.createCantAffordTransactionModal({}); },
         "glazons::GlazonShopModal"},
        {"last world", [&] { return factory.createLastWorldModal(); }, "glazons::LastWorldModal"},
        // The dialogs the game does not have yet, and the requests it leaves to the framework.
        {"level start", [&] { return factory.createLevelStartModal(lc); }, "LevelStartModal"},
        {"get more lives", [&] { return factory.createGetMoreLivesModal(); }, "GetMoreLivesModal"},
        {"buy powerup", [&] { return factory.createBuyPowerupModal(); }, "LevelBuyPowerupModal"},
        {"choose powerup", [&] { return factory.createChoosePowerupModal(nullptr, {}); }, "LevelChoosePowerupModal"},
        {"not enough resources", [&] { return factory.createNotEnoughResourcesModal({}); }, "NotEnoughResourcesModal"},
        {"tournament lobby", [&] { return factory.createTournamentLobbyModal(); }, "TournamentLobbyModal"},
    };
    // Every dialog stays alive until all rows have run. Were one disposed inside the loop, a later
    // dialog could be allocated at the same address and wrongly look like a repeat.
    std::vector<userinterface::Modal*> made;
    for (const Row& row : rows)
    {
        userinterface::Modal* modal = row.make();
        EXPECT_EQ(classOf(modal), row.dialog) << row.request;
        for (userinterface::Modal* earlier : made)
            EXPECT_NE(modal, earlier) << row.request << ": every request makes a new dialog";
        // A null result has already failed the name check; keeping it out of the list lets the
        // disposal loop call through each pointer.
        if (modal != nullptr)
            made.push_back(modal);
    }
    // None was queued: each gives up the reference it holds on itself.
    for (userinterface::Modal* modal : made)
        modal->onDispose();
}

TEST_F(GameModalFactoryTest, aDialogThatCannotBeMadeGivesNullAndTheQueueIgnoresIt)
{
    enter(level::LevelId(3, 1), gameLevelText(7, 7, kUnreachableGoal, 20));
    ASSERT_TRUE(waitForInput());
    userinterface::ModalQueue* queue = userinterface::ModalQueue::getInstance();
    // This is a copy taken before the attempt. The queue is shared and may already hold dialogs,
    // so the test asks for an unchanged list, not an empty one.
    const std::vector<userinterface::Modal*> pending = queue->getPendingModals();
    // Without the layouts the message box cannot be made.
    platform::files::setSearchRoots({sourceDir() + "/data/assets"});
    expectMissingAssets = true;
    userinterface::Modal* modal = factory.createGenericMessageModal("Oops!", "text", "OK");
    EXPECT_EQ(modal, nullptr);
    // The null goes in exactly as a caller that does not check the factory's result would pass it.
    // It must neither join the pending list nor bring anything up on the level scene.
    queue->enqueueModal(modal);
    EXPECT_EQ(queue->getPendingModals(), pending);
    EXPECT_TRUE(queue->getShownModals(levelScene.get()).empty());
}

} // namespace
} // namespace korvane::test
