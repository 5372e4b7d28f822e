// The out-of-lives dialog: its countdown to the next life, the refill bought once, the rewarded
// video's life and asking friends through the social network.
#include "collapse/KVResources.h"
#include "economy/KVEconomy.h"
#include "game/GZEconomy.h"
#include "game/GZResourceProducers.h"
#include "game/GZResources.h"
#include "game/Nodes/GZCreateAndInit.h"
#include "game/Nodes/Modals/GZLevelOutOfLivesModal.h"
#include "game/Nodes/Modals/GZWaitingModal.h"
#include "garden/KVGarden.h"
#include "platform/stage/FileUtilities.h"
#include "tests/economy/KVEconomyTestSupport.h"
#include "tests/game/Nodes/Modals/GZGameModalFixture.h"
#include "tournament/KVResources.h"
#include "userinterface/Modals/Base/KVDefaultModal.h"
#include "userinterface/Modals/Base/KVKestraModal.h"
#include "userinterface/Nodes/Base/KVButton.h"
#include "userinterface/Utility/KVAssetConfig.h"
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
using glazons::LevelOutOfLivesModal;

// The producers' file is locked with this salt and AssetConfig is given the same one, so both uses
// must agree for the timings to be readable.
constexpr const char* kSalt = "out-of-lives-test-salt";
// One life every 4 minutes 10 seconds.
constexpr const char* kProducers = R"({"lives": "04:10", "worldKeys": ["1:00:00"], "unlimited_lives": {}})";

// The dialog with the platform's ads, analytics and social network replaced by what the test sets.
class TestOutOfLivesModal : public LevelOutOfLivesModal
{
public:
    // With these defaults no video is offered and nobody is connected. open() sets canView and
    // loaded before it queues the dialog; the other two are read when a button is pressed.
    bool canView = false;
    bool loaded = false;
    bool videoStarts = true;
    bool connected = false;
    // The callbacks are kept rather than called, so a test decides when the video or the
    // connection ends, and how.
    native::AdManager::VideoCallback video;
    native::SocialManager::ConnectCallback connecting;
    int videosShown = 0;
    int connects = 0;
    std::vector<native::KVAdType> viewed;
    std::vector<std::pair<std::string, std::string>> events;
    native::SocialManager::Users friends;

protected:
    // Another ad kind is refused even while canView is set, so the dialog gets a yes only if it
    // asks for its own kind.
    bool canViewAd(native::KVAdType type) override { return canView && type == kAdType; }
    bool isVideoLoaded(bool) override { return loaded; }
    // The call is counted and its callback kept even when videoStarts is false. The returned false
    // is then the one sign that no video runs.
    bool showVideo(native::AdManager::VideoCallback callback) override
    {
        ++videosShown;
        video = std::move(callback);
        return videoStarts;
    }
    void adViewed(native::KVAdType type) override { viewed.push_back(type); }
    // An event is reduced to its name and its context read as text, so the view of a video is kept
    // as the pair "video_view" and "4".
    void trackEvent(const std::string& name, const data::Value& params) override
    {
        events.emplace_back(name, params.at("context").asString());
    }
    bool isConnectedToFacebook() override { return connected; }
    // Nothing is answered here: the dialog stays waiting until the test calls connecting.
    void connectToFacebook(native::SocialManager::ConnectCallback callback) override
    {
        ++connects;
        connecting = std::move(callback);
    }
    native::SocialManager::Users facebookFriends() override { return friends; }
};

// Brings up a real economy with real producers, so the tests read lives and gold from storage
// instead of from mocks. SetUp and TearDown run once for a test, so a test that loops over cases
// calls restart() between them.
class LevelOutOfLivesModalTest : public GameModalFixture
{
protected:
    // The order matters: the store is emptied before the economy starts, the economy exists before
    // the resources register, and the purchase comes last because it names gold and lives from two
    // of those resource sets.
    void SetUp() override
    {
        RecordingDataManager* store = recordingDataManager();
        ASSERT_NE(store, nullptr);
        store->clear();
        garden::Garden::init([](std::function<void(float)>) {}, [] {});
        economy::Economy::init();
        collapse::Resources::init();
        glazons::Resources::init();
        tournament::Resources::init();
        startProducers();
        // The pack costs 12 golden glazons and gives 5 lives. The dialog's cost label and the
        // balances in the purchase test follow from these two numbers.
        economy::Economy::getInstance()->getTransactionDatabase()->addTransaction(
            glazons::Economy::s_levelBuyLivesTransactionId, "buy lives",
            {ResourceAmount(glazons::Resources::s_goldenGlazons, 12)}, {ResourceAmount(collapse::Resources::s_lives, 5)},
            economy::TransactionType::Exchange);
        setAmount(collapse::Resources::s_lives, 0);
    }

    // The dialogs are closed while the producers and the economy still exist, and the producers go
    // before the economy they add lives to.
    void TearDown() override
    {
        // This hook is static and outlives the test. The asking test stores a lambda in it that
        // refers to a local vector, so it must not stay set.
        LevelOutOfLivesModal::s_makeAskForLives = nullptr;
        closeAll();
        settle(2.0);
        glazons::ResourceProducers::destroy();
        economy::Economy::destroy();
        garden::Garden::destroy();
        // AssetConfig is not destroyed with the other singletons, so the salt is replaced by hand
        // to keep it from reaching the next test.
        userinterface::AssetConfig::getInstance()->setContentProtectedSalt("");
    }

    // The producers read their timings from a protected file of their own folder.
    void startProducers()
    {
        // The process id in the name keeps test processes that run side by side from writing and
        // deleting each other's folder.
        const fs::path root = fs::path(testing::TempDir()) / ("gz_out_of_lives_" + std::to_string(::getpid()));
        fs::create_directories(root);
        std::string content = kProducers;
        // lock() changes the text in place, so the next statement writes the protected form. The
        // stream there is a temporary that closes at the end of its statement, which puts the file
        // on disk before init() reads it.
        utility::Sha1ContentProtector(kSalt).lock(content);
        std::ofstream(root / "resourceProducers.json", std::ios::binary) << content;
        userinterface::AssetConfig::getInstance()->setContentProtectedSalt(kSalt);
        stage::FileUtilities& files = stage::FileUtilities::getInstance();
        // During init() the temporary folder is the one asset root, so the test's timings are
        // found. The old roots come back right after, because the dialogs load their layouts
        // through them.
        const std::vector<std::string> saved = files.getAssetRoots();
        files.setAssetRoots({root.string()});
        glazons::ResourceProducers::init();
        files.setAssetRoots(saved);
        fs::remove_all(root);
    }

    static glazons::ResourceProducers* producers() { return glazons::ResourceProducers::getInstance(); }

    static uint64_t amount(const economy::Resource& resource)
    {
        return economy::Economy::getInstance()->getResourceStorage()->getAmount(resource);
    }
    // Reaches the amount by a balancing transaction, as the economy would. Holding 20 and wanting
    // 5 gives a price of 15 and no goods; holding 0 and wanting 5 gives no price and 5 goods.
    // Equal amounts give an empty exchange.
    static void setAmount(const economy::Resource& resource, uint64_t n)
    {
        auto* economy = economy::Economy::getInstance();
        const uint64_t held = amount(resource);
        // Each difference is taken only on the side where it is positive, since these unsigned
        // amounts would wrap below zero.
        auto change = economy->getTransactionDatabase()->makeTransaction(
            "test", held > n ? economy::Price{ResourceAmount(resource, held - n)} : economy::Price{},
            n > held ? economy::Price{ResourceAmount(resource, n - held)} : economy::Price{},
            economy::TransactionType::Gift);
        ASSERT_TRUE(economy->getTransactionManager()->perform(change));
    }

    // Shown over the map, held by the test so it can be asked after it has gone.
    TestOutOfLivesModal* open(bool videoOffered = false)
    {
        auto* modal = glazons::createAndInit<TestOutOfLivesModal>();
        EXPECT_NE(modal, nullptr);
        if (modal == nullptr)
            return nullptr;
        // The handle is taken before the dialog is queued, so the returned pointer stays usable
        // after the dialog closes. The next open() replaces the handle and ends that guarantee for
        // the earlier dialog.
        held = stage::Handle<TestOutOfLivesModal>(modal);
        // Creation has already run with both switches off, so the dialog must ask for the video
        // when it is put up to see these values.
        modal->canView = videoOffered;
        modal->loaded = videoOffered;
        queue().pushModal(modal);
        host.step();
        settle();
        return modal;
    }

    // Compares pointers without following them, so the result depends only on what the queue lists
    // for this scene.
    bool isShown(userinterface::Modal* modal)
    {
        const std::vector<userinterface::Modal*> shown = queue().getShownModals(scene.get());
        return std::find(shown.begin(), shown.end(), modal) != shown.end();
    }

    // Gives the first shown dialog that is a T or derives from it, or null, which the tests use to
    // see whether the spinner is up.
    template <class T>
    T* shownOf()
    {
        for (userinterface::Modal* modal : queue().getShownModals(scene.get()))
            if (auto* found = dynamic_cast<T*>(modal))
                return found;
        return nullptr;
    }

    // Reads from the highest place down: digit4 and digit3 are the minutes, digit2 and digit1 the
    // seconds, so 4:07 comes back as 0, 4, 0, 7.
    std::vector<std::string> digits(stage::Node* modal)
    {
        std::vector<std::string> read;
        for (const char* name : {"digit4", "digit3", "digit2", "digit1"})
            read.push_back(textOf(find(modal, name)));
        return read;
    }

    // Dialogs still up go now, so they give up the reference they hold on themselves.
    void closeAll()
    {
        for (userinterface::Modal* modal : queue().getShownModals(scene.get()))
            if (auto* dialog = dynamic_cast<userinterface::KestraModal*>(modal))
            {
                // Taken away as the queue would, then given up: it holds itself until disposed.
                dialog->hideModal(true);
                dialog->onDispose();
            }
        // The queue forgets them: nothing it lists is gone.
        queue().reset();
        // After the reset the scene is made the active context again, so that dialogs pushed later
        // have somewhere to show.
        queue().activateContext(scene.get());
        host.step();
    }

    // Moves the clock on until that many seconds are left to the next life.
    void leave(double seconds)
    {
        // The producer tells its time in microseconds. With 250 seconds left, leave(247.5) moves
        // the clock on by 2.5.
        const double left = static_cast<double>(producers()->getTimeForNextLive()) / 1e6;
        if (left > seconds)
            settle(left - seconds);
        // One more frame lets the dialog take up the new time, also when the clock was already
        // past the wanted point and did not move.
        host.step();
    }

    // The next case starts on an empty queue over the map.
    void restart()
    {
        closeAll();
        queue().reset();
        queue().activateContext(scene.get());
        host.step();
    }

    stage::Handle<TestOutOfLivesModal> held;
};

TEST_F(LevelOutOfLivesModalTest, countsDownToTheNextLiveKeepsTheDigitsWhileNothingIsProducedAndClosesWhenItComes)
{
    TestOutOfLivesModal* modal = open();
    ASSERT_NE(modal, nullptr);
    // A life takes 4:10, so 250 seconds are left from here. The half seconds asked for below keep
    // a frame more or less from changing the whole second shown: 247.5 reads as 4:07.
    producers()->startProducingLives();
    leave(247.5);
    EXPECT_EQ(digits(modal), (std::vector<std::string>{"0", "4", "0", "7"}));

    // A gift that filled the storage stops the producer: the digits stand and the dialog stays.
    producers()->stopProducingLives();
    // Ten seconds of counting would have brought the digits to 3:57, so unchanged digits show that
    // the dialog ignores a stopped producer.
    settle(10.0);
    EXPECT_EQ(digits(modal), (std::vector<std::string>{"0", "4", "0", "7"}));
    EXPECT_TRUE(isShown(modal));

    producers()->startProducingLives();
    leave(1.5);
    EXPECT_EQ(digits(modal), (std::vector<std::string>{"0", "0", "0", "1"}));
    EXPECT_TRUE(isShown(modal));
    // This crosses the last second and a half. The producer delivers the life and the dialog has
    // to notice it by itself.
    settle(2.0);
    EXPECT_FALSE(isShown(modal)) << "the life came without a press";
}

TEST_F(LevelOutOfLivesModalTest, buyingActsOnceStopsTheFullProducerAndClosesAlsoWithoutTheGold)
{
    struct Case
    {
        const char* name;
        uint64_t gold;
        uint64_t livesAfter;
        uint64_t goldAfter;
        bool producing;
    };
    // With 20 gold the pack leaves 8 and brings 5 lives, which fills the storage and stops the
    // producer. With 5 gold the price of 12 cannot be paid, so both amounts stand and production
    // goes on.
    const Case cases[] = {{"affordable", 20, 5, 8, false}, {"too few golden glazons", 5, 0, 5, true}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        setAmount(glazons::Resources::s_goldenGlazons, c.gold);
        setAmount(collapse::Resources::s_lives, 0);
        producers()->startProducingLives();
        TestOutOfLivesModal* modal = open();
        ASSERT_NE(modal, nullptr);
        EXPECT_EQ(textOf(find(modal, "costLabel")), "12");
        modal->onBuyClicked(nullptr);
        // The second press comes before any frame has run, as a fast double tap would, while the
        // first is already being handled.
        modal->onBuyClicked(nullptr);
        EXPECT_EQ(amount(collapse::Resources::s_lives), c.livesAfter);
        EXPECT_EQ(amount(glazons::Resources::s_goldenGlazons), c.goldAfter) << "one purchase at most";
        EXPECT_EQ(producers()->isProducingLives(), c.producing);
        settle();
        EXPECT_FALSE(isShown(modal));
        restart();
    }
}

TEST_F(LevelOutOfLivesModalTest, theThirdButtonIsTheVideoOnlyWhenTheAdKindIsAllowedAndAVideoIsLoaded)
{
    for (bool offered : {true, false})
    {
        SCOPED_TRACE(offered ? "offered" : "not offered");
        TestOutOfLivesModal* modal = open(offered);
        ASSERT_NE(modal, nullptr);
        stage::Node* button = find(modal, "notifyMeButton");
        stage::Node* label = find(modal, "notifyMeLabel");
        // When no video is offered the nodes stay in the layout but hidden, and the dialog reports
        // no video button.
        EXPECT_EQ(modal->getVideoButton() != nullptr, offered);
        EXPECT_EQ(button->isVisible(), offered);
        EXPECT_EQ(label->isVisible(), offered);
        if (offered)
        {
            EXPECT_EQ(textOf(label), "WATCH A VIDEO\nFOR +1 FREE LIFE!");
        }
        modal->onCloseClicked(nullptr);
        settle();
        EXPECT_FALSE(isShown(modal));
    }
}

TEST_F(LevelOutOfLivesModalTest, aWatchedVideoGivesOneLifeAndRecordsTheViewAFailedOneKeepsTheDialog)
{
    struct Case
    {
        const char* name;
        bool starts;
        bool success;
    };
    // The last case never reaches its callback, so its success flag serves only to expect no life,
    // no view and an open dialog.
    const Case cases[] = {{"watched", true, true}, {"cancelled", true, false}, {"refused to start", false, false}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        setAmount(collapse::Resources::s_lives, 0);
        producers()->startProducingLives();
        TestOutOfLivesModal* modal = open(true);
        ASSERT_NE(modal, nullptr);
        modal->videoStarts = c.starts;
        modal->onWatchVideoClicked(nullptr);
        if (c.starts)
        {
            EXPECT_NE(shownOf<glazons::WaitingModal>(), nullptr);
            // Pressed again while the spinner is up and the first video has not answered.
            modal->onWatchVideoClicked(nullptr);
            EXPECT_EQ(modal->videosShown, 1) << "one video at a time";
            modal->video(c.success, 1);
        }
        settle();
        EXPECT_EQ(shownOf<glazons::WaitingModal>(), nullptr);
        EXPECT_EQ(amount(collapse::Resources::s_lives), c.success ? 1u : 0u);
        // Only a watched video closes the dialog. After a cancelled or refused one the player can
        // still buy, ask friends or try again.
        EXPECT_EQ(isShown(modal), !c.success);
        // The braces make a list of one element with the value 4, not four elements.
        EXPECT_EQ(modal->viewed, c.success ? std::vector<native::KVAdType>{4} : std::vector<native::KVAdType>{});
        using Event = std::pair<std::string, std::string>;
        const std::vector<Event> events = c.success ? std::vector<Event>{Event("video_view", "4")} : std::vector<Event>{};
        EXPECT_EQ(modal->events, events);
        restart();
    }
}

TEST_F(LevelOutOfLivesModalTest, askingFriendsOpensTheSelectorWhenConnectedOrOnceTheConnectionSucceeds)
{
    struct Case
    {
        const char* name;
        bool connected;
        bool connectSucceeds;
        int selectors;
    };
    const Case cases[] = {{"connected", true, false, 1}, {"connects", false, true, 1}, {"connection fails", false, false, 0}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        std::vector<size_t> asked;
        // Keeps the size of each friend list it is given and returns no dialog, so the test sees
        // the request without a real selector. Each pass replaces the lambda before the vector it
        // refers to is used again.
        LevelOutOfLivesModal::s_makeAskForLives = [&](const native::SocialManager::Users& friends) {
            asked.push_back(friends.size());
            return static_cast<userinterface::Modal*>(nullptr);
        };
        TestOutOfLivesModal* modal = open();
        ASSERT_NE(modal, nullptr);
        modal->connected = c.connected;
        modal->friends = {std::make_shared<native::SocialUser>(), std::make_shared<native::SocialUser>()};
        modal->onAskFriendClicked(nullptr);
        // The dialog is disabled at once in all three cases, so no other button can act while the
        // network's answer is awaited.
        EXPECT_FALSE(modal->isEnabled());
        EXPECT_EQ(modal->connects, c.connected ? 0 : 1);
        if (!c.connected)
        {
            EXPECT_TRUE(asked.empty()) << "nothing before the network answers";
            modal->connecting(c.connectSucceeds, false, "");
        }
        // A count and a value: one call with two friends gives a list holding a single 2, and no
        // call gives an empty list.
        const std::vector<size_t> expected(static_cast<size_t>(c.selectors), 2u);
        EXPECT_EQ(asked, expected);
        settle();
        EXPECT_FALSE(isShown(modal));
        restart();
    }
}

} // namespace
} // namespace korvane::test
