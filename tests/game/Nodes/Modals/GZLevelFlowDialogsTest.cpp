// Whole levels on the game's level screen with the game's dialog factory: which dialogs a level
// shows, in order, from its start to its end.
#include "collapse/KVResources.h"
#include "economy/KVEconomy.h"
#include "economy/ResourceStorage/KVSimpleResourceStorage.h"
#include "economy/Transactions/KVTransactionDatabase.h"
#include "game/GZNodeReaders.h"
#include "game/GZResources.h"
#include "game/Controllers/GZSinglePlayModeController.h"
#include "game/Nodes/GZAssetManager.h"
#include "game/Nodes/GZModalFactory.h"
#include "game/Nodes/Modals/GZLevelGoalReachedModal.h"
#include "game/Nodes/Modals/GZLevelLostModal.h"
#include "game/Nodes/Modals/GZModalPattern.h"
#include "game/Nodes/Modals/GZMysteryBoxesModal.h"
#include "userinterface/Nodes/Base/KVButton.h"
#include "platform/stage/Button.h"
#include "platform/stage/Node.h"
#include "tests/support/GZLevelSceneFixture.h"
#include "userinterface/Modals/Base/KVModal.h"
#include "userinterface/Modals/Base/KVModalQueue.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace korvane::test {
namespace {

// The game's factory, noting the class of every dialog it makes for the level flow.
class RecordingGameFactory : public glazons::ModalFactory
{
public:
    using Modal = userinterface::Modal;
    using LC = levelnodes::LevelController;
    Modal* createLevelGoalExclaimModal(LC* lc) override { return note(ModalFactory::createLevelGoalExclaimModal(lc)); }
    Modal* createLevelGoalReachedModal(LC* lc) override { return note(ModalFactory::createLevelGoalReachedModal(lc)); }
    Modal* createLevelLimitReachedModal(LC* lc) override { return note(ModalFactory::createLevelLimitReachedModal(lc)); }
    Modal* createLevelLostModal(LC* lc, bool flag) override { return note(ModalFactory::createLevelLostModal(lc, flag)); }
    Modal* createBuyMoreMovesModal(LC* lc) override { return note(ModalFactory::createBuyMoreMovesModal(lc)); }
    Modal* createMysteryBoxesModal() override { return note(ModalFactory::createMysteryBoxesModal()); }

    std::vector<std::string> made;

private:
    Modal* note(Modal* modal)
    {
        auto* node = dynamic_cast<stage::Node*>(modal);
        made.push_back(node != nullptr ? node->className() : "<null>");
        return modal;
    }
};

// Single play as the world map starts it, noting every finished level.
class RecordingSinglePlay : public glazons::SinglePlayModeController
{
public:
    void levelEnded(level::LevelResult& result) override
    {
        results.push_back(result);
        glazons::SinglePlayModeController::levelEnded(result);
    }

    std::vector<level::LevelResult> results;
};

class LevelFlowDialogsTest : public GameLevelSceneFixture
{
protected:
    LevelFlowDialogsTest()
    {
        glazons::NodeReaders::init();
        if (userinterface::AssetManager::factory == nullptr)
            userinterface::AssetManager::factory = glazons::AssetManager::getFactory();
        userinterface::UserInterfaceServiceLocator::destroy();
        modals = nullptr;
        factory = new RecordingGameFactory();
        userinterface::UserInterfaceServiceLocator::init(factory, nullptr, nullptr, nullptr);
        // Single play takes a life to start a level; the box and the bought moves are paid from here.
        if (economy::Economy::isInitialized())
            economy::Economy::destroy();
        economy::Economy::init();
        storage = std::make_shared<economy::SimpleResourceStorage>();
        for (const economy::Resource* type : {&collapse::Resources::s_lives, &collapse::Resources::s_moves,
                                              &glazons::Resources::s_goldenGlazons, &glazons::Resources::s_mysteryBoxes,
                                              &glazons::Resources::s_characterCards})
            storage->addType(*type);
        storage->add(economy::ResourceAmount(collapse::Resources::s_lives, 5));
        economy::Economy::getInstance()->getResourceStorage()->addStorage(storage);
    }

    ~LevelFlowDialogsTest() override
    {
        // The dialogs and the level hold the economy's transactions.
        leaveLevel();
        stage::ReleasePool::instance().drain();
        userinterface::ModalQueue::getInstance()->reset();
        economy::Economy::destroy();
    }

    // A 7 x 7 level of plain cells whose first match is worth three stars, or whose goal is out of
    // reach.
    static std::string levelText(bool firstMatchWins, int moves)
    {
        std::string text = plainLevelText(7, 7, moves);
        const std::string thresholds = "[10000, 20000, 35000]";
        text.replace(text.find(thresholds), thresholds.size(),
                     firstMatchWins ? "[1, 2, 3]" : "[100000000, 200000000, 300000000]");
        const std::string bonus = "\"allow-bonus\": 1.0";
        text.replace(text.find(bonus), bonus.size(), "\"allow-bonus\": 0.05");
        return text;
    }

    bool runUntil(const std::function<bool()>& done, const std::string& what) { return advanceUntil(host, done, what); }

    void playAnyMove()
    {
        for (const auto& move : controller()->getBoardModel()->allMoves())
            if (auto swap = std::dynamic_pointer_cast<collapse::Swap>(move))
            {
                dragCells(swap->getFrom(), swap->getTo());
                return;
            }
        ADD_FAILURE() << "no move on the board";
    }

    // Moves until the last one has been played and its dialog is on screen, taking taps.
    void playUntilOutOfMoves()
    {
        for (int move = 0; move < 10 && !controller()->isLimitReached(); ++move)
        {
            playAnyMove();
            ASSERT_TRUE(settle("the move"));
        }
        ASSERT_TRUE(runUntil([this]() { return controller()->isLimitReached() && anyShown() && topModal()->isEnabled(); },
                             "the out-of-moves dialog"));
    }

    userinterface::Modal* topModal() const
    {
        const auto& shown = userinterface::ModalQueue::getInstance()->getShownModals(scene.get());
        return shown.empty() ? nullptr : shown.back();
    }
    stage::Node* top() const { return dynamic_cast<stage::Node*>(topModal()); }

    void tapCentre(stage::Node* node)
    {
        ASSERT_NE(node, nullptr);
        const stage::Size& size = node->getContentSize();
        host.tap(node->convertToWorld({size.width * 0.5f, size.height * 0.5f}));
    }

    bool anyShown() const { return !userinterface::ModalQueue::getInstance()->getShownModals(scene.get()).empty(); }

    RecordingGameFactory* factory = nullptr;
    std::shared_ptr<economy::SimpleResourceStorage> storage;
};

TEST_F(LevelFlowDialogsTest, aLevelWonAtThreeStarsOpensWithTheIntroAndEndsWithTheWonDialog)
{
    enterLevel(level::LevelId(3, 1), levelText(true, 20));
    playAnyMove();
    ASSERT_TRUE(runUntil([this]() { return controller()->isGoalReached() && anyShown(); }, "the won dialog"));
    EXPECT_EQ(factory->made,
              (std::vector<std::string>{"glazons::LevelGoalExclaimModal", "glazons::LevelGoalReachedModal"}));
    EXPECT_EQ(controller()->getLevelResult().getStarsAchieved(), 3);
}

TEST_F(LevelFlowDialogsTest, theLastMoveWithoutTheGoalOffersMoreMoves)
{
    enterLevel(level::LevelId(3, 1), levelText(false, 1));
    playUntilOutOfMoves();
    EXPECT_EQ(factory->made,
              (std::vector<std::string>{"glazons::LevelGoalExclaimModal", "glazons::LevelLimitReachedModal"}));
}

// The whole flow: the won dialog opens the mystery box and its continuation runs; moves are bought
// at rising tiers before the player gives up and loses.
TEST_F(LevelFlowDialogsTest, aThreeStarWinRunsTheBoxDialogAndItsContinuation)
{
    // The won dialog awards and opens a box in single play only.
    auto single = std::make_shared<RecordingSinglePlay>();
    scenePlayMode = single;
    enterLevel(level::LevelId(3, 1), levelText(true, 20));
    playAnyMove();
    // The moves left are spent in the celebration first; that alone takes most of a wait.
    ASSERT_TRUE(runUntil([this]() { return controller()->isGoalReached() && anyShown(); }, "the won dialog"));
    ASSERT_TRUE(runUntil(
        [this]() {
            auto* boxes = dynamic_cast<glazons::MysteryBoxesModal*>(top());
            return boxes != nullptr && boxes->getBoxButton() != nullptr && boxes->getBoxButton()->isEnabled();
        },
        "the box dialog to take a tap"));
    EXPECT_EQ(factory->made, (std::vector<std::string>{"glazons::LevelGoalExclaimModal", "glazons::LevelGoalReachedModal",
                                                        "glazons::MysteryBoxesModal"}));
    tapCentre(static_cast<glazons::MysteryBoxesModal*>(top())->getBoxButton());
    // A box of character cards goes on to the card reveal, whose cards turn on a tap.
    ASSERT_TRUE(runUntil(
        [this]() {
            for (int card = 0; card < 3; ++card)
                if (auto* button = dynamic_cast<stage::Button*>(
                        glazons::findNamedNode(top(), "characterButton_" + std::to_string(card))))
                    if (button->isVisible() && button->isEnabled())
                        tapCentre(button);
            auto* won = dynamic_cast<glazons::LevelGoalReachedModal*>(top());
            return won != nullptr && won->isEnabled();
        },
        "the box dialog to close and the won dialog to take the player on"));
    EXPECT_EQ(factory->made.size(), 3u);
    EXPECT_EQ(single->results.size(), 1u);
}

TEST_F(LevelFlowDialogsTest, movesBoughtAtRisingPricesThenQuittingEndsLost)
{
    auto single = std::make_shared<RecordingSinglePlay>();
    scenePlayMode = single;
    // Each purchase costs more and gives one move.
    auto database = economy::Economy::getInstance()->getTransactionDatabase();
    const uint64_t prices[] = {9, 14, 19};
    for (size_t tier = 0; tier < 3; ++tier)
        database->addTieredTransaction("levelBuyMoves", "levelBuyMoves_" + std::to_string(tier),
                                       {economy::ResourceAmount(glazons::Resources::s_goldenGlazons, prices[tier])},
                                       {economy::ResourceAmount(collapse::Resources::s_moves, 1)},
                                       economy::TransactionType::Consumption);
    storage->add(economy::ResourceAmount(glazons::Resources::s_goldenGlazons, 9 + 14));
    enterLevel(level::LevelId(3, 2), levelText(false, 1));
    for (int purchase = 0; purchase < 2; ++purchase)
    {
        playUntilOutOfMoves();
        EXPECT_EQ(controller()->getMovesTransactionTier(), purchase);
        // A game button takes no press in its first half second.
        host.advance(0.6);
        tapCentre(glazons::findNamedNode(top(), "moreMovesButton"));
        ASSERT_TRUE(runUntil([this]() { return !anyShown(); }, "the moves bought"));
    }
    EXPECT_EQ(storage->getAmount(glazons::Resources::s_goldenGlazons), 0u);
    EXPECT_EQ(controller()->getMovesTransactionTier(), 2);
    playUntilOutOfMoves();
    host.advance(0.6);
    tapCentre(glazons::findNamedNode(top(), "closeButton"));
    ASSERT_TRUE(runUntil([this]() { return dynamic_cast<glazons::LevelLostModal*>(top()) != nullptr; }, "the lost dialog"));
    EXPECT_EQ(factory->made, (std::vector<std::string>{"glazons::LevelGoalExclaimModal", "glazons::LevelLimitReachedModal",
                                                        "glazons::LevelLimitReachedModal", "glazons::LevelLimitReachedModal",
                                                        "glazons::LevelLostModal"}));
    ASSERT_EQ(single->results.size(), 1u);
    EXPECT_EQ(single->results.back().getLevelFinishStatus(), level::kLevelFinishStatusLost);
}

} // namespace
} // namespace korvane::test
