// The dialogs at a world's gate and after a tournament: the world-unlocked dialog's two or three
// choices, its countdown to the produced key, buying the key, the tournament choice, the price it
// shows, the gate it completes; and the key-reward notice.
#include "collapse/KVResources.h"
#include "economy/KVEconomy.h"
#include "game/GZEconomy.h"
#include "game/GZResourceProducers.h"
#include "game/GZResources.h"
#include "game/Nodes/GZCreateAndInit.h"
#include "game/Nodes/GZModalFactory.h"
#include "game/Nodes/Modals/GZGenericModal.h"
#include "game/Nodes/Modals/GZGlazonKeyRewardModal.h"
#include "game/Nodes/Modals/GZGlazonShopModal.h"
#include "game/Nodes/Modals/GZWorldUnlockedModal.h"
#include "garden/KVGarden.h"
#include "level/KVLevelManager.h"
#include "platform/stage/FileUtilities.h"
#include "platform/stage/Widgets.h"
#include "tests/economy/KVEconomyTestSupport.h"
#include "tests/game/Nodes/Modals/GZGameModalFixture.h"
#include "tests/level/KVLevelTestSupport.h"
#include "tests/support/KVAssertGuard.h"
#include "tournament/KVResources.h"
#include "userinterface/KVUserInterfaceServiceLocator.h"
#include "userinterface/Nodes/World/Steps/KVWorldGateStep.h"
#include "userinterface/Utility/KVAssetConfig.h"
#include "utility/KVAssertException.h"
#include "utility/KVCallbackList.h"
#include "utility/KVFileUtil.h"
#include "utility/KVSha1ContentProtector.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

namespace korvane::test {
namespace {

namespace fs = std::filesystem;
using economy::ResourceAmount;
using glazons::Resources;
using glazons::WorldUnlockedModal;
using level::WorldStatus;

// The timings file is locked with this salt and AssetConfig is given the same one; the two have to
// agree for the producers to read the file.
constexpr const char* kSalt = "world-gate-test-salt";
// World 1's key takes 2:03:04, world 2's five seconds.
constexpr const char* kProducers =
    R"({"lives": "30:00", "worldKeys": ["2:03:04", "00:05"], "unlimited_lives": {}})";
// In golden glazons. The dialog shows it as "40", 39 are too few, and a purchase with 45 leaves 5.
constexpr uint64_t kKeyPrice = 40;

// The dialog with the device's network access as the test sets it.
class TestWorldUnlockedModal : public WorldUnlockedModal
{
public:
    explicit TestWorldUnlockedModal(int world) : WorldUnlockedModal(world) {}
    // Read on each call, so a test can switch the network off and on while the dialog is up.
    bool online = true;

protected:
    bool hasNetworkAccess() override { return online; }
};

// A gate that opens its world once the world's key is held, and counts how often it did.
class KeyGate : public userinterface::WorldGateStep
{
public:
    bool canMakePlayable() override { return Resources::hasWorldKey(getWorldNumber()); }
    void setWorldPlayable() override
    {
        // Counts each call, before the base class does the actual opening, so a second call for
        // the same world would show as 2.
        ++opened;
        userinterface::WorldGateStep::setWorldPlayable();
    }
    int opened = 0;
};

class WorldGateModalsTest : public GameModalFixture
{
protected:
    void SetUp() override
    {
        char pattern[] = "/tmp/gz-world-gate-XXXXXX";
        ASSERT_NE(::mkdtemp(pattern), nullptr);
        root = pattern;
        utility::FileUtil::getInstance()->configure(root + "/");
        RecordingDataManager* store = recordingDataManager();
        ASSERT_NE(store, nullptr);
        // Emptied before the economy starts, so no amounts of an earlier test are carried over.
        store->clear();
        garden::Garden::init([](std::function<void(float)>) {}, [] {});
        // The economy comes before the resources that register with it, and both before the
        // producers, since a finished production adds a world key to the economy.
        economy::Economy::init();
        collapse::Resources::init();
        Resources::init();
        tournament::Resources::init();
        startProducers();

        std::vector<data::Value> worlds;
        for (int world = 0; world <= 3; ++world)
            worlds.push_back(makeWorldEntry(world, 3));
        // The level manager gets the address of this member, so TearDown has to take it back
        // before the fixture is destroyed.
        source.setConfig(makeMasterJson(worlds));
        levels()->setMasterConfigSource(&source);
        ASSERT_TRUE(levels()->configureFromMasterJson(levels()->getMasterJson()));
        // Unlocked is the state before a gate opens; getting through the gate turns it into
        // Playable.
        for (int world = 1; world <= 3; ++world)
            levels()->setWorldStatus(world, WorldStatus::Unlocked);

        // A locator left by an earlier test is taken down first. The new one has just the modal
        // factory, through which a clicked gate gets its dialog; the other services are null here.
        if (userinterface::UserInterfaceServiceLocator::isInitialized())
            userinterface::UserInterfaceServiceLocator::destroy();
        userinterface::UserInterfaceServiceLocator::init(new glazons::ModalFactory(), nullptr, nullptr, nullptr);
    }

    void TearDown() override
    {
        disposeShownModals();
        // The handles keep dialogs and gates alive after they have left the stage. They are let go
        // before the pool is drained, so that these nodes are gone before the services, the
        // producers and the economy are.
        held.clear();
        gates.clear();
        if (scene)
            scene->removeAllChildren();
        stage::ReleasePool::instance().drain();
        userinterface::UserInterfaceServiceLocator::destroy();
        levels()->setMasterConfigSource(nullptr);
        glazons::ResourceProducers::destroy();
        economy::Economy::destroy();
        garden::Garden::destroy();
        // AssetConfig is shared by the whole program, so the salt must not stay behind for other
        // tests.
        userinterface::AssetConfig::getInstance()->setContentProtectedSalt("");
        std::error_code ignored;
        fs::remove_all(root, ignored);
    }

    // The producers read their timings from a protected file of their own folder.
    void startProducers()
    {
        const fs::path folder = fs::path(root) / "producers";
        fs::create_directories(folder);
        std::string content = kProducers;
        // Locks the text in place, so the protected form is what gets written below.
        utility::Sha1ContentProtector(kSalt).lock(content);
        // The unnamed stream is closed at the end of this statement, so the file is complete
        // before the producers read it. Binary mode keeps the bytes as they were locked.
        std::ofstream(folder / "resourceProducers.json", std::ios::binary) << content;
        userinterface::AssetConfig::getInstance()->setContentProtectedSalt(kSalt);
        stage::FileUtilities& files = stage::FileUtilities::getInstance();
        // The roots are swapped just around init(): during it the test's folder is the one place
        // to find the timings, and afterwards the dialogs need the usual roots for their layouts.
        const std::vector<std::string> saved = files.getAssetRoots();
        files.setAssetRoots({folder.string()});
        glazons::ResourceProducers::init();
        files.setAssetRoots(saved);
    }

    static level::LevelManager* levels() { return level::LevelManager::getInstance(); }
    static glazons::ResourceProducers* producers() { return glazons::ResourceProducers::getInstance(); }

    // Registers the exchange behind the dialog's buy button: `income` is what the player pays, one
    // world key is what he gets. It has to be in place before the dialog opens, which then shows
    // the price. An empty `income` is a transaction without a price, which is not the same as
    // having no transaction.
    static void priceTheKey(const economy::Price& income)
    {
        economy::Economy::getInstance()->getTransactionDatabase()->addTransaction(
            glazons::Economy::s_worldKeyTransactionId, "world key", income, {ResourceAmount(Resources::s_worldKey, 1)},
            economy::TransactionType::Exchange);
    }

    static uint64_t amount(const economy::Resource& resource)
    {
        return economy::Economy::getInstance()->getResourceStorage()->getAmount(resource);
    }
    // Reaches the amount by a gift transaction over the difference: from 39 to 45 it gives 6, from
    // 100 to 39 it takes 61, and with equal amounts both sides stay empty. Comparing first keeps
    // the unsigned subtraction from wrapping below zero.
    static void setAmount(const economy::Resource& resource, uint64_t n)
    {
        auto* economy = economy::Economy::getInstance();
        const uint64_t have = amount(resource);
        auto change = economy->getTransactionDatabase()->makeTransaction(
            "test", have > n ? economy::Price{ResourceAmount(resource, have - n)} : economy::Price{},
            n > have ? economy::Price{ResourceAmount(resource, n - have)} : economy::Price{},
            economy::TransactionType::Gift);
        ASSERT_TRUE(economy->getTransactionManager()->perform(change));
    }

    // Pushed over the map and held by the test, so it can be asked after it has gone; its
    // completion counts into `completions`.
    TestWorldUnlockedModal* open(int world)
    {
        auto* modal = glazons::createAndInit<TestWorldUnlockedModal>(world);
        EXPECT_NE(modal, nullptr);
        if (modal == nullptr)
            return nullptr;
        // Held from before it is pushed, so the pointer returned stays valid until TearDown,
        // however early the dialog closes.
        held.emplace_back(modal);
        modal->setOnWorldUnlockCompleted(callbacks.create<void()>([this] { ++completions; }));
        queue().pushModal(modal);
        host.step();
        return modal;
    }

    // A gate of the world on the map, as the book would hold it.
    KeyGate* gate(int world)
    {
        auto* step = stage::create<KeyGate>();
        gates.emplace_back(step);
        step->setName("gate_" + std::to_string(world));
        scene->addChild(step);
        return step;
    }

    // Frames of the device clock with the producers' clock running, as the game runs it.
    void run(double seconds)
    {
        // Sixty frames make a second and a part of a frame is cut off: 2.5 seconds are 150 frames.
        for (int frame = 0; frame < static_cast<int>(seconds * 60.0); ++frame)
        {
            host.step();
            garden::Garden::getInstance()->run(0.0f);
        }
    }

    bool isShown(userinterface::Modal* modal)
    {
        const std::vector<userinterface::Modal*> shown = queue().getShownModals(scene.get());
        return std::find(shown.begin(), shown.end(), modal) != shown.end();
    }
    // Up and not on its way out.
    bool isStaying(userinterface::KestraModal* modal) { return isShown(modal) && !modal->isHiding(); }

    // Returns the first match in the queue's list wherever it lies, so the gate's dialog is found
    // beneath a shop or a message too.
    template <class T>
    T* shownOf()
    {
        for (userinterface::Modal* modal : queue().getShownModals(scene.get()))
            if (auto* found = dynamic_cast<T*>(modal))
                return found;
        return nullptr;
    }

    // Tells whether the player could use the node: it has to exist, be visible and, if it is a
    // widget, be enabled. Nodes that are no widgets need only be visible.
    static bool isOn(stage::Node* node)
    {
        auto* widget = dynamic_cast<stage::Widget*>(node);
        return node != nullptr && node->isVisible() && (widget == nullptr || widget->isEnabled());
    }

    static std::vector<std::string> countdown(stage::Node* modal)
    {
        return {textOf(find(modal, "hourText")), textOf(find(modal, "minuteText")), textOf(find(modal, "secondText"))};
    }

    std::string root;
    FakeMasterConfigSource source;
    utility::CallbackList callbacks;
    // Set back to zero by hand where a test runs several cases.
    int completions = 0;
    std::vector<stage::Handle<TestWorldUnlockedModal>> held;
    std::vector<stage::Handle<KeyGate>> gates;
};

TEST_F(WorldGateModalsTest, theFirstWorldOffersTwoChoicesAndLaterWorldsThreeWithAClose)
{
    priceTheKey({ResourceAmount(Resources::s_goldenGlazons, kKeyPrice)});
    struct Case
    {
        int world;
        uint64_t keysHeld;
        bool closeAndTournaments;
        const char* options;
    };
    // The keys held are one fewer than the world's number, so in each case the world's own key is
    // the next to be produced.
    const Case cases[] = {{1, 0, false, "It looks like you've got two options."},
                          {2, 1, true, "It looks like you've got three options."}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.world);
        setAmount(Resources::s_worldKey, c.keysHeld);
        TestWorldUnlockedModal* modal = open(c.world);
        ASSERT_NE(modal, nullptr);
        EXPECT_EQ(isOn(find(modal, "closeButton")), c.closeAndTournaments);
        EXPECT_EQ(isOn(find(modal, "playTournamentButton")), c.closeAndTournaments);
        EXPECT_EQ(modal->worldCanBeUnlockedThroughTournaments(), c.closeAndTournaments);
        EXPECT_EQ(textOf(find(modal, "optionsText")), c.options);
        EXPECT_TRUE(isOn(find(modal, "unlockNowButton")));
        EXPECT_EQ(textOf(find(modal, "goldenGlazonsText")), "40");
        EXPECT_FLOAT_EQ(dynamic_cast<stage::Text*>(find(modal, "title2Text"))->getFontSize(), 130.0f);

        // The next key to get is produced from the opening on, and the dialog counts down to it.
        EXPECT_TRUE(producers()->isProducingWorldKey());
        EXPECT_EQ(producers()->getWorldInProduction(), c.world);
        settle(1.0);
        EXPECT_TRUE(isStaying(modal));
        if (c.world == 1)
        {
            // The key takes 2:03:04 and a little over one second has passed, so the text has gone
            // past 02:03:03 to 02:03:02.
            EXPECT_EQ(countdown(modal), (std::vector<std::string>{"02", "03", "02"}));
        }

        // Closing (or the back key) gives up nothing: the key keeps coming.
        modal->onDeviceBackClicked();
        settle(1.0);
        // World 1's dialog has no close button, yet the back key takes it down as well.
        EXPECT_FALSE(isShown(modal));
        EXPECT_EQ(completions, 0);
        EXPECT_FALSE(modal->openTournaments());
        EXPECT_TRUE(producers()->isProducingWorldKey());
        // World 1's production would run on for two hours, while the next case expects world 2 to
        // be in production.
        producers()->stopProducingWorldKey();
    }
}

TEST_F(WorldGateModalsTest, aHeldKeyClosesTheDialogAtOnceAndAKeyNotNextStartsNothing)
{
    priceTheKey({ResourceAmount(Resources::s_goldenGlazons, kKeyPrice)});
    setAmount(Resources::s_worldKey, 1);
    TestWorldUnlockedModal* opened = open(1);
    ASSERT_NE(opened, nullptr);
    // One more frame is enough for the dialog to notice the held key and start hiding; the second
    // after it lets the motion finish.
    host.step();
    EXPECT_FALSE(isStaying(opened));
    settle(1.0);
    EXPECT_FALSE(isShown(opened));
    EXPECT_FALSE(producers()->isProducingWorldKey());

    // With one key held world 2's is next; world 3's gate shows the dialog without a countdown.
    TestWorldUnlockedModal* later = open(3);
    ASSERT_NE(later, nullptr);
    settle(3.0);
    EXPECT_TRUE(isStaying(later));
    EXPECT_FALSE(producers()->isProducingWorldKey());
    EXPECT_EQ(countdown(later), (std::vector<std::string>{"00", "00", "00"}));
    // Covers both dialogs: the one that closed itself because of the held key did not report a
    // completion either.
    EXPECT_EQ(completions, 0);
}

TEST_F(WorldGateModalsTest, aProductionStoppedWithoutTheKeyLeavesTheDialogUpAndTheGateUnasked)
{
    priceTheKey({ResourceAmount(Resources::s_goldenGlazons, kKeyPrice)});
    // One key does not open world 2, so the click below brings up the dialog and starts the
    // five-second production of the second key.
    setAmount(Resources::s_worldKey, 1);
    KeyGate* gate2 = gate(2);
    gate2->onStepClicked(gate2);
    auto* modal = shownOf<WorldUnlockedModal>();
    ASSERT_NE(modal, nullptr);
    run(1.0);
    producers()->stopProducingWorldKey();
    run(2.0);
    EXPECT_TRUE(isStaying(modal));
    EXPECT_EQ(gate2->opened, 0);
    // A gate that took the end of the production for an arrived key would have found itself still
    // closed and pushed a second dialog.
    EXPECT_EQ(queue().getShownModals(scene.get()).size(), 1u) << "the gate did not ask for the dialog again";
}

TEST_F(WorldGateModalsTest, aKeyArrivingWhileTheDialogShowsOpensTheGateOnce)
{
    priceTheKey({ResourceAmount(Resources::s_goldenGlazons, kKeyPrice)});
    setAmount(Resources::s_worldKey, 1);
    KeyGate* gate2 = gate(2);
    gate2->onStepClicked(gate2);
    auto* modal = shownOf<WorldUnlockedModal>();
    ASSERT_NE(modal, nullptr) << "the gate asks the game's factory for the game's dialog";
    // Keeps the dialog alive after it closes, since it is asked about until the end of the test.
    stage::Handle<WorldUnlockedModal> keep(modal);
    EXPECT_EQ(modal->getWorldNumber(), 2);
    EXPECT_EQ(gate2->opened, 0);

    run(2.5);
    EXPECT_TRUE(isStaying(modal));
    // Half of the five seconds is over, and the 2.5 left are shown as 02.
    EXPECT_EQ(countdown(modal), (std::vector<std::string>{"00", "00", "02"}));
    // This makes 5.5 seconds in all, past the five the key takes, so the second key is held now
    // and the dialog is closing or gone.
    run(3.0);
    EXPECT_EQ(amount(Resources::s_worldKey), 2u);
    EXPECT_FALSE(isStaying(modal));
    EXPECT_EQ(gate2->opened, 1);
    EXPECT_TRUE(levels()->getWorldStatus(2) == WorldStatus::Playable);
    // Time for the hide motion to end, and for a second opening to show up in the gate's count if
    // there were one.
    run(2.0);
    EXPECT_FALSE(isShown(modal));
    EXPECT_EQ(gate2->opened, 1);
    EXPECT_TRUE(queue().getShownModals(scene.get()).empty());
}

TEST_F(WorldGateModalsTest, aRefusedPurchaseOpensTheShopAndChangesNothingAnAcceptedOneCompletesOnce)
{
    priceTheKey({ResourceAmount(Resources::s_goldenGlazons, kKeyPrice)});
    struct Case
    {
        const char* name;
        uint64_t gold;
        bool bought;
    };
    // 39 is one short of the price; 45 is enough and leaves 5 after the purchase.
    const Case cases[] = {{"too few golden glazons", kKeyPrice - 1, false}, {"affordable", kKeyPrice + 5, true}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        setAmount(Resources::s_goldenGlazons, c.gold);
        TestWorldUnlockedModal* modal = open(1);
        ASSERT_NE(modal, nullptr);
        settle(1.0);
        tap(find(modal, "unlockNowButton"));
        settle(1.0);
        EXPECT_EQ(shownOf<glazons::GlazonShopModal>() != nullptr, !c.bought);
        // After a refusal the dialog stays up with the shop, the gold is untouched and the key
        // keeps coming. After a purchase the dialog is gone and the production has ended, as the
        // key is already held.
        EXPECT_EQ(isShown(modal), !c.bought);
        EXPECT_EQ(completions, c.bought ? 1 : 0);
        EXPECT_EQ(amount(Resources::s_worldKey), c.bought ? 1u : 0u);
        EXPECT_EQ(amount(Resources::s_goldenGlazons), c.bought ? c.gold - kKeyPrice : c.gold);
        EXPECT_EQ(producers()->isProducingWorldKey(), !c.bought);
        // Another second with the producers' clock running, to catch a completion reported twice.
        run(1.0);
        EXPECT_EQ(completions, c.bought ? 1 : 0);
        // The cases share one stage, so the shown dialogs are disposed of and the scene's context
        // is activated again. The refused case also leaves its production running, which is
        // stopped below.
        disposeShownModals();
        queue().activateContext(scene.get());
        completions = 0;
        if (producers()->isProducingWorldKey())
            producers()->stopProducingWorldKey();
    }
}

TEST_F(WorldGateModalsTest, theTournamentChoiceNeedsTheNetworkAndLeavesTheKeyComing)
{
    priceTheKey({ResourceAmount(Resources::s_goldenGlazons, kKeyPrice)});
    setAmount(Resources::s_worldKey, 1);
    TestWorldUnlockedModal* modal = open(2);
    ASSERT_NE(modal, nullptr);
    modal->online = false;
    settle(1.0);
    tap(find(modal, "playTournamentButton"));
    settle(1.0);
    auto* message = shownOf<glazons::GenericModal>();
    ASSERT_NE(message, nullptr);
    EXPECT_EQ(textOf(find(message, "titleLabel")), "Oops!");
    EXPECT_EQ(textOf(find(message, "bodyLabel")),
              "Internet connection not available. Please connect to the internet to play a tournament.");
    EXPECT_TRUE(isStaying(modal));
    // The choice counts once the dialog has let the player through: offline the flag stays false,
    // and the same button on the same dialog sets it when the network is back.
    EXPECT_FALSE(modal->openTournaments());
    message->hideModal(false);
    settle(1.0);

    modal->online = true;
    tap(find(modal, "playTournamentButton"));
    settle(1.0);
    EXPECT_FALSE(isShown(modal));
    EXPECT_TRUE(modal->openTournaments());
    // Going to the tournaments does not unlock the world, so no completion is reported and the key
    // stays in production.
    EXPECT_EQ(completions, 0);
    EXPECT_TRUE(producers()->isProducingWorldKey());
}

TEST_F(WorldGateModalsTest, aMissingOrEmptyPriceIsHiddenAndSeveralAmountsFailTheCheck)
{
    struct Case
    {
        const char* name;
        bool priced;
    };
    // The order matters: a transaction stays registered for the rest of the test, so the case
    // without one has to come first.
    for (const Case& c : {Case{"no transaction", false}, Case{"a price without an amount", true}})
    {
        SCOPED_TRACE(c.name);
        if (c.priced)
            priceTheKey({});
        // Enough gold for the usual price, so a lack of gold cannot be what stops the purchase
        // below.
        setAmount(Resources::s_goldenGlazons, 100);
        TestWorldUnlockedModal* modal = open(1);
        ASSERT_NE(modal, nullptr);
        EXPECT_FALSE(find(modal, "goldenGlazonsText")->isVisible());
        settle(1.0);
        EXPECT_TRUE(isStaying(modal));
        if (!c.priced)
        {
            // Buying without a transaction says so and completes nothing.
            tap(find(modal, "unlockNowButton"));
            settle(1.0);
            EXPECT_NE(shownOf<glazons::GenericModal>(), nullptr);
            EXPECT_TRUE(isStaying(modal));
            EXPECT_EQ(completions, 0);
            EXPECT_EQ(amount(Resources::s_worldKey), 0u);
        }
        disposeShownModals();
        queue().activateContext(scene.get());
    }

    // Two amounts, even of the same resource, are not a price the dialog can show as one number.
    priceTheKey({ResourceAmount(Resources::s_goldenGlazons, kKeyPrice), ResourceAmount(Resources::s_goldenGlazons, 1)});
    TestWorldUnlockedModal* modal = open(1);
    ASSERT_NE(modal, nullptr);
    // Begins after open(), so the throwing asserts are in force just for the direct call below.
    AssertThrowingScope throwing;
    EXPECT_THROW(modal->setWorldKeyPrice(), utility::AssertException);
}

TEST_F(WorldGateModalsTest, theKeyRewardKeepsItsCountAndHidesOnItsButton)
{
    // The handle keeps the dialog alive after its button has closed it, for the last check.
    stage::Handle<glazons::GlazonKeyRewardModal> modal(glazons::GlazonKeyRewardModal::create(3));
    ASSERT_TRUE(modal);
    EXPECT_EQ(modal->getKeyCount(), 3);
    EXPECT_EQ(modal->getContextName(), "GlazonKeyRewardModal");
    queue().pushModal(modal.get());
    host.step();
    settle(1.0);
    EXPECT_TRUE(isStaying(modal.get()));
    tap(find(modal.get(), "modalButton"));
    settle(1.0);
    EXPECT_FALSE(isShown(modal.get()));
}

} // namespace
} // namespace korvane::test
