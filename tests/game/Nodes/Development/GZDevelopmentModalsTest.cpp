// The developers' overlay, ticket dialog and store on the headless stage: the scrub that opens the
// overlay (its length, lifting the finger, its place in front of every other listener), the
// overlay's amounts and countdowns, the ticket dialog's way into the store, the store's free items
// as purchases and its way back to the world map.
#include "collapse/KVResources.h"
#include "economy/KVEconomy.h"
#include "economy/Transactions/KVTransaction.h"
#include "game/GZResourceProducers.h"
#include "game/GZResources.h"
#include "game/Nodes/Development/GZDebugModal.h"
#include "game/Nodes/Development/GZIapStoreScene.h"
#include "game/Nodes/Development/GZNotEnoughTicketsModal.h"
#include "game/Nodes/GZCreateAndInit.h"
#include "game/Nodes/GZModalFactory.h"
#include "game/Nodes/World/GZSinglePlayerMapScene.h"
#include "garden/KVGarden.h"
#include "platform/stage/Button.h"
#include "platform/stage/FileUtilities.h"
#include "tests/economy/KVEconomyTestSupport.h"
#include "tests/game/Nodes/Modals/GZGameModalFixture.h"
#include "tournament/KVResources.h"
#include "userinterface/KVUserInterfaceServiceLocator.h"
#include "userinterface/Utility/KVAssetConfig.h"
#include "utility/KVSha1ContentProtector.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <limits>
#include <string>
#include <vector>

namespace korvane::test {
namespace {

namespace fs = std::filesystem;
using economy::ResourceAmount;
using glazons::DebugModal;
using glazons::IapStoreScene;
using glazons::NotEnoughTicketsModal;

// The same salt has to lock the timings file and be set in the asset configuration, since the file
// is checked against it when the producers load.
constexpr const char* kSalt = "development-modals-test-salt";
// One life every 4 minutes 10 seconds, the first world's key after an hour.
constexpr const char* kProducers = R"({"lives": "04:10", "worldKeys": ["1:00:00"], "unlimited_lives": {}})";
const stage::Vector2 kFingerStart{320.0f, 568.0f};

// Builds the services the overlay, dialog and store lean on before each test and takes them down
// again after it. The helpers drive the stage by real touches and frames, so tests see what the
// queue and the dispatcher do, not just direct calls.
class DevelopmentModalsTest : public GameModalFixture
{
protected:
    void SetUp() override
    {
        RecordingDataManager* store = recordingDataManager();
        ASSERT_NE(store, nullptr);
        // The recording store outlives a single test, so it is emptied before the services start;
        // amounts saved by an earlier test would otherwise shift the expected ones.
        store->clear();
        // A locator left initialized by other code is destroyed first, so that the one used here
        // surely has the game's own modal factory.
        if (userinterface::UserInterfaceServiceLocator::isInitialized())
            userinterface::UserInterfaceServiceLocator::destroy();
        userinterface::UserInterfaceServiceLocator::init(new glazons::ModalFactory(), nullptr, nullptr, nullptr);
        garden::Garden::init([](std::function<void(float)>) {}, [] {});
        economy::Economy::init();
        collapse::Resources::init();
        glazons::Resources::init();
        tournament::Resources::init();
    }

    void TearDown() override
    {
        disposeShownModals();
        // The gesture's listener is held in a static member and stays in the dispatcher across
        // tests. It is removed while the handle still points at it, and only then is the handle
        // reset, so the next test can install it anew.
        if (DebugModal::s_touchListener)
            stage::Director::getInstance().getInputDispatcher().removeListener(DebugModal::s_touchListener.get());
        DebugModal::s_touchListener.reset();
        // The movement count is static as well; a remainder carried over would make the next
        // test's scrub open the overlay too early.
        DebugModal::s_accumulatedTouchMovement = 0.0f;
        unblock();
        if (glazons::ResourceProducers::peekInstance() != nullptr)
            glazons::ResourceProducers::destroy();
        // The economy goes before the garden, the reverse of the order in which they were set up.
        // The empty salt then undoes what startProducers may have set.
        economy::Economy::destroy();
        garden::Garden::destroy();
        userinterface::AssetConfig::getInstance()->setContentProtectedSalt("");
    }

    // The producers read their timings from a protected file of their own folder.
    static void startProducers()
    {
        // The process id in the folder name keeps test processes that run at the same time from
        // writing and deleting each other's file.
        const fs::path root = fs::path(testing::TempDir()) / ("gz_development_modals_" + std::to_string(::getpid()));
        fs::create_directories(root);
        std::string content = kProducers;
        // The lock is applied to the string in place, so the line below writes the protected form
        // and not the plain JSON.
        utility::Sha1ContentProtector(kSalt).lock(content);
        std::ofstream(root / "resourceProducers.json", std::ios::binary) << content;
        userinterface::AssetConfig::getInstance()->setContentProtectedSalt(kSalt);
        stage::FileUtilities& files = stage::FileUtilities::getInstance();
        const std::vector<std::string> saved = files.getAssetRoots();
        // The asset roots point at the temporary folder only while the producers initialize. They
        // are put back before the folder is deleted, so later asset lookups find the usual files.
        files.setAssetRoots({root.string()});
        glazons::ResourceProducers::init();
        files.setAssetRoots(saved);
        fs::remove_all(root);
    }

    static uint64_t amount(const economy::Resource& resource)
    {
        return economy::Economy::getInstance()->getResourceStorage()->getAmount(resource);
    }

    // Adds the amount through a gift transaction with nothing on the paying side, the way the game
    // itself changes amounts. A failed assertion leaves only this helper, not the test that called
    // it.
    static void give(const economy::Resource& resource, uint64_t n)
    {
        auto* economy = economy::Economy::getInstance();
        ASSERT_TRUE(economy->getTransactionManager()->perform(economy->getTransactionDatabase()->makeTransaction(
            "test", {}, {ResourceAmount(resource, n)}, economy::TransactionType::Gift)));
    }

    // A listener at the next fixed priority that claims and swallows every touch.
    void blockEveryTouch()
    {
        m_blocker = stage::Handle<stage::TouchListener>(stage::TouchListener::create());
        m_blocker->setSwallowTouches(true);
        // Runs once when a finger goes down, not for each move, so a whole scrub raises the count
        // by one. Returning true claims the touch, and with swallowing on, listeners of later
        // priority do not get it.
        m_blocker->onBegan = [this](stage::Touch*, stage::TouchEvent*) {
            ++blockedTouches;
            return true;
        };
        stage::Director::getInstance().getInputDispatcher().addListener(m_blocker.get(),
                                                                         std::numeric_limits<int32_t>::min() + 1);
    }

    void unblock()
    {
        // Removal needs the pointer, so it comes before the reset. Teardown calls this too, also
        // for tests that never set a blocker.
        stage::Director::getInstance().getInputDispatcher().removeListener(m_blocker.get());
        m_blocker.reset();
    }

    // One finger down, moved by each delta in turn, then lifted.
    void scrub(const std::vector<stage::Vector2>& deltas)
    {
        // Deltas are added to a running position, because the host takes absolute points. The list
        // {300, 0}, {-300, 0} moves the finger from x 320 to 620 and back to 320, which is 600
        // points of travel. The step after the lift gives the queue a frame to show what the scrub
        // pushed.
        stage::Vector2 at = kFingerStart;
        host.touchBegin(at);
        for (const stage::Vector2& delta : deltas)
        {
            at = at + delta;
            host.touchMove(at);
        }
        host.touchEnd(at);
        host.step();
    }

    // Looks only at modals already shown in the context, not at those still waiting, and keeps the
    // ones of the requested type in the queue's order.
    template <class T>
    std::vector<T*> shown(userinterface::ModalContext* context)
    {
        std::vector<T*> found;
        for (userinterface::Modal* modal : queue().getShownModals(context))
            if (auto* typed = dynamic_cast<T*>(modal))
                found.push_back(typed);
        return found;
    }

    static void collectTexts(stage::Node* node, std::vector<std::string>& texts)
    {
        // Visits a node before its children, so the texts come out in tree order and tests can
        // compare the whole list. A button gives its caption, and its children are searched as
        // well.
        if (auto* label = dynamic_cast<stage::LabelProtocol*>(node))
            texts.push_back(label->getString());
        else if (auto* captioned = dynamic_cast<stage::Button*>(node))
            texts.push_back(captioned->getTitleText());
        for (stage::Node* child : node->getChildren())
            collectTexts(child, texts);
    }

    static std::vector<std::string> textsOf(stage::Node* node)
    {
        std::vector<std::string> texts;
        collectTexts(node, texts);
        return texts;
    }

    // The first button below the root captioned so.
    static stage::Button* button(stage::Node* root, const std::string& caption)
    {
        if (root == nullptr)
            return nullptr;
        // Compares the caption exactly and returns the first match in tree order. A null root or a
        // missing caption gives null.
        if (auto* found = dynamic_cast<stage::Button*>(root); found != nullptr && found->getTitleText() == caption)
            return found;
        for (stage::Node* child : root->getChildren())
            if (stage::Button* found = button(child, caption))
                return found;
        return nullptr;
    }

    // Closes every overlay the way its button does, so the queue hears of it.
    void closeOverlays()
    {
        // The loop runs over a separate list of pointers, so closing an overlay does not disturb
        // the iteration. Settling afterwards lets the closing finish before the next check.
        for (DebugModal* overlay : shown<DebugModal>(scene.get()))
            overlay->hideModal(false);
        settle();
    }

    static stage::Scene* runningScene() { return stage::Director::getInstance().getRunningScene(); }

    int blockedTouches = 0;

private:
    stage::Handle<stage::TouchListener> m_blocker;
};

TEST_F(DevelopmentModalsTest, aScrubOpensAnOverlayForEachStretchOfMoreThan1200PointsAndLiftingStartsAgain)
{
    DebugModal::enableTouch();
    struct Case
    {
        const char* what;
        std::vector<std::vector<stage::Vector2>> scrubs;
        size_t overlays;
    };
    // Four moves of 300 make exactly 1200, which is not enough; one more point makes 1201 and
    // opens the overlay. The diagonal case counts 600, 600 and 1, also 1201, where straight-line
    // distance would give only about 850. The scrub of 3000 holds two stretches of 1500, hence two
    // overlays, while the two scrubs of 700 never add up.
    const std::vector<Case> cases = {
        {"exactly 1200, back and forth", {{{300, 0}, {-300, 0}, {300, 0}, {-300, 0}}}, 0},
        {"one point more", {{{300, 0}, {-300, 0}, {300, 0}, {-300, 0}, {0, -1}}}, 1},
        {"diagonal moves count both axes", {{{-300, 300}, {300, -300}, {-1, 0}}}, 1},
        {"two scrubs of 700 with a lift between", {{{350, 0}, {-350, 0}}, {{350, 0}, {-350, 0}}}, 0},
        {"one long scrub of 3000", {{{500, 0}, {-500, 0}, {500, 0}, {-500, 0}, {500, 0}, {-500, 0}}}, 2},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        for (const auto& deltas : c.scrubs)
            scrub(deltas);
        EXPECT_EQ(shown<DebugModal>(scene.get()).size(), c.overlays);
        // Every scrub ends with a lift, which has to bring the count back to zero whether or not
        // an overlay opened.
        EXPECT_EQ(DebugModal::s_accumulatedTouchMovement, 0.0f);
        closeOverlays();
    }

    // Frames between the moves of one scrub do not reset the count.
    host.touchBegin(kFingerStart);
    // This move counts 600 points, and the one after the pause runs from 600 to -1, another 601.
    // Together they make 1201, just past the limit, so the overlay opens only if the two seconds
    // in between kept the first part.
    host.touchMove(kFingerStart + stage::Vector2(600, 0));
    host.advance(2.0);
    host.touchMove(kFingerStart + stage::Vector2(-1, 0));
    host.touchEnd(kFingerStart + stage::Vector2(-1, 0));
    host.step();
    EXPECT_EQ(shown<DebugModal>(scene.get()).size(), 1u);
}

TEST_F(DevelopmentModalsTest, theGestureHearsTouchesBeforeEveryOtherListenerAndLeavesThemToTheRest)
{
    blockEveryTouch();
    // Asked for twice on purpose. A second listener would count the same moves again, and the 1400
    // points below would then open more than one overlay.
    DebugModal::enableTouch();
    DebugModal::enableTouch();
    ASSERT_TRUE(DebugModal::s_touchListener);
    EXPECT_EQ(DebugModal::s_touchListener->getFixedPriority(), std::numeric_limits<int32_t>::min());
    EXPECT_FALSE(DebugModal::s_touchListener->isSwallowTouches());

    // Heard first, ahead of a swallowing listener registered earlier, which still gets the touch.
    scrub({{700, 0}, {-700, 0}});
    EXPECT_EQ(blockedTouches, 1);
    std::vector<DebugModal*> overlays = shown<DebugModal>(scene.get());
    ASSERT_EQ(overlays.size(), 1u) << "installed once however often asked";

    // The overlay's own button gets its tap past the gesture's listener.
    unblock();
    // Waits past the first half second of the new overlay before tapping its button. The blocker
    // is gone by now, as it would have swallowed the tap.
    settle(0.6);
    tap(button(overlays[0], "Close"));
    settle();
    EXPECT_TRUE(shown<DebugModal>(scene.get()).empty());
}

TEST_F(DevelopmentModalsTest, theOverlayShowsTheWorldKeysAndCountsDownOnlyWhatIsBeingProduced)
{
    give(glazons::Resources::s_worldKey, 2);
    // The texts are copied while the overlay is still up, since closing comes next and the pointer
    // is not used after it. They are read right after the push, before any further frame can move
    // the countdowns.
    const auto open = [this] {
        auto* overlay = glazons::createAndInit<DebugModal>();
        EXPECT_NE(overlay, nullptr);
        queue().pushModal(overlay);
        std::vector<std::string> texts = textsOf(overlay);
        closeOverlays();
        return texts;
    };
    const std::vector<std::string> nothingProduced = {"Debug modal", "world keys: 2", "next world key in: Not producing",
                                                      "next live in: Not producing", "Close"};
    // Before the producers exist, and once they do but produce nothing.
    EXPECT_EQ(open(), nothingProduced);
    startProducers();
    // Stopped explicitly, so that the check covers producers that exist but are idle, whatever
    // initialization started.
    glazons::ResourceProducers::getInstance()->stopProducingLives();
    EXPECT_EQ(open(), nothingProduced);

    glazons::ResourceProducers::getInstance()->startProducingLives();
    EXPECT_EQ(open(), (std::vector<std::string>{"Debug modal", "world keys: 2", "next world key in: Not producing",
                                                "next live in: 04:10", "Close"}));
    glazons::ResourceProducers::getInstance()->stopProducingLives();
    // The first key takes 1:00:00, so one second later 59:59 is left, shown without an hours part.
    // Lives are stopped again, which shows that the two countdowns are independent.
    glazons::ResourceProducers::getInstance()->startProducingWorldKey(1);
    host.advance(1.0);
    EXPECT_EQ(open(), (std::vector<std::string>{"Debug modal", "world keys: 2", "next world key in: 59:59",
                                                "next live in: Not producing", "Close"}));
}

TEST_F(DevelopmentModalsTest, theTicketDialogClosesByButtonOrBackKeyAndItsBuyButtonReplacesTheSceneWithTheStore)
{
    // Each round makes a fresh dialog, because the one before has been closed. Either way of
    // closing must leave the same scene running, unlike the buy button tried afterwards.
    for (const bool byBackKey : {false, true})
    {
        SCOPED_TRACE(byBackKey ? "back key" : "close button");
        NotEnoughTicketsModal* dialog = NotEnoughTicketsModal::create();
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(dialog->getContextName(), "NotEnoughTicketsModal");
        queue().pushModal(dialog);
        settle();
        if (byBackKey)
            host.backKey();
        else
            tap(button(dialog, "Close"));
        settle();
        EXPECT_TRUE(shown<NotEnoughTicketsModal>(scene.get()).empty());
        EXPECT_EQ(runningScene(), scene.get());
    }

    NotEnoughTicketsModal* dialog = NotEnoughTicketsModal::create();
    queue().pushModal(dialog);
    settle();
    EXPECT_EQ(textsOf(dialog), (std::vector<std::string>{"Not Enough Tickets", "Buy More Tickets", "Close"}));
    tap(button(dialog, "Buy More Tickets"));
    host.step();
    // At once: no transition and no loading scene in between.
    auto* store = dynamic_cast<IapStoreScene*>(runningScene());
    ASSERT_NE(store, nullptr);
    EXPECT_EQ(textsOf(store), (std::vector<std::string>{"IapStoreScene", "1 Golden Glazon Free", "1 Live Free",
                                                        "1 Tournament Ticket Free", "back"}));
}

TEST_F(DevelopmentModalsTest, theStoreGivesEachItemAsAFreePurchaseLivesUpToCapacityAndGoesBackToTheWorldMap)
{
    give(collapse::Resources::s_lives, 3);
    auto* store = glazons::createAndInit<IapStoreScene>();
    ASSERT_NE(store, nullptr);
    stage::Director::getInstance().replaceScene(store);
    host.step();
    ASSERT_EQ(runningScene(), store);
    settle(0.6);

    // These transactions are only built and inspected, not performed, so the amounts are untouched
    // when the taps below begin. The empty income means nothing is paid; the outcome is the item
    // alone.
    for (const IapStoreScene::IapBuyable& item : IapStoreScene::buyables())
    {
        SCOPED_TRACE(item.name);
        auto transaction = store->makeTransaction(item);
        ASSERT_NE(transaction, nullptr);
        EXPECT_EQ(transaction->getConcept(), item.name);
        EXPECT_EQ(transaction->getType(), economy::TransactionType::Purchase);
        EXPECT_TRUE(transaction->getIncome().empty());
        EXPECT_EQ(transaction->getOutcome(), economy::Price{item.amount});
    }

    struct Tap
    {
        const char* caption;
        const economy::Resource* resource;
        uint64_t after;
    };
    // Rows build on each other and their order matters. Golden glazons go from 0 to 1 to 2, and
    // lives from the 3 given above to 4 and 5. The last tap on lives is beyond the capacity, so
    // the amount stays at 5.
    const std::vector<Tap> taps = {
        {"1 Golden Glazon Free", &glazons::Resources::s_goldenGlazons, 1},
        {"1 Golden Glazon Free", &glazons::Resources::s_goldenGlazons, 2},
        {"1 Tournament Ticket Free", &tournament::Resources::s_tickets, 1},
        {"1 Live Free", &collapse::Resources::s_lives, 4},
        {"1 Live Free", &collapse::Resources::s_lives, 5},
        {"1 Live Free", &collapse::Resources::s_lives, 5},
    };
    for (const Tap& t : taps)
    {
        SCOPED_TRACE(t.caption);
        tap(button(store, t.caption));
        settle(0.6);
        EXPECT_EQ(amount(*t.resource), t.after);
    }

    tap(button(store, "back"));
    host.step();
    EXPECT_NE(dynamic_cast<glazons::SinglePlayerMapScene*>(runningScene()), nullptr);
}

} // namespace
} // namespace korvane::test
