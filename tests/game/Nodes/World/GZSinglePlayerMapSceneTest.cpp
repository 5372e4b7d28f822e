// The game's world map over a small book: live-event sales and quest rewards offered by the frame
// update, tournament results one dialog at a time, the device back key, where the map centres with
// world keys, the server gift, a step click switching everything else off, the HUD fades of the
// lobby and the social sync check reached from the HUD and the settings dialog.
#include "data/KVDataManager.h"
#include "data/KVJsonValueFormatter.h"
#include "economy/ResourceStorage/KVSimpleResourceStorage.h"
#include "game/Nodes/GZLoadingScene.h"
#include "game/Nodes/GZCharacterSelectionScene.h"
#include "game/Controllers/UI/GZHudSupport.h"
#include "game/Controllers/UI/GZTournamentsViewController.h"
#include "game/GZQuest.h"
#include "game/GZResourceProducers.h"
#include "game/GZResources.h"
#include "game/Nodes/GZCreateAndInit.h"
#include "game/Nodes/Modals/GZResourceSaleModal.h"
#include "game/Nodes/Modals/GZSettingsModal.h"
#include "game/Nodes/Modals/GZTournamentEndedModal.h"
#include "game/Nodes/Modals/GZTournamentWinningsModal.h"
#include "game/Nodes/Modals/GZWorldUnlockedModal.h"
#include "game/Nodes/World/GZSinglePlayerMapScene.h"
#include "native/Events/KVLiveEventsManager.h"
#include "native/Quests/KVQuestManager.h"
#include "network/KVGameServerSessionManager.h"
#include "platform/files/FileLookup.h"
#include "tests/userinterface/Nodes/World/KVWorldBookTestSupport.h"
#include "tournament/DataModels/KVTournament.h"
#include "tournament/KVTournamentManager.h"
#include "userinterface/Nodes/World/KVWorldCharacter.h"
#include "userinterface/Utility/KVNodeUtils.h"
#include "utility/KVEventDispatcher.h"

#include <gtest/gtest.h>

#include <deque>
#include <memory>
#include <string>
#include <vector>

namespace korvane::test {
namespace {

using data::Value;
using level::LevelId;

// Both the fixtures and some expected values, such as the id and name of an ended tournament, go
// through this one parser, so the two sides of a comparison are built the same way.
Value json(const std::string& text)
{
    return data::JsonValueFormatter().parseString(text);
}

// One sale running for every player from the epoch to 2033.
class OneSale : public native::LiveEventsManager
{
public:
    OneSale()
    {
        // This runs in the constructor body, where the dynamic type is already OneSale, so any
        // override below that the base consults while reading the events is the one used.
        setLiveEvents(json(R"([{"id":"sale1","event_type":"resource_sale","start_time":0,"end_time":2000000000,
            "show_newusers":true,"show_spenders":true,"show_nonspenders":true,"times_to_show":0,
            "resource_sale_income":"goldenGlazons:5","resource_sale_outcome":"collapse_lives:5"}])"));
    }

protected:
    // Fixed answers about the app and the player keep the offer independent of what earlier tests
    // stored: a high version, fifty sessions, no purchases and level 100 completed.
    std::string appVersion() const override { return "9.9.9"; }
    int sessionCount() const override { return 50; }
    int32_t purchaseCount() const override { return 0; }
    int highestCompletedLevelNumber() const override { return 100; }
};

// A first-in, first-out queue of finished quests. Taking a quest removes it, so the size of the
// queue tells a test whether the map has already taken its rewards.
class HeldQuests : public native::QuestManager
{
public:
    // Builds a real game quest through configure() instead of a stub. The reward goes in as JSON
    // text, not as a parsed value, so the quest's own reading of it is part of what the tests
    // exercise.
    void add(const std::string& id, const std::string& name, const std::string& reward)
    {
        auto quest = std::make_shared<glazons::Quest>();
        Value value(Value::kMap);
        value["id"] = Value(id);
        value["name"] = Value(name);
        value["reward"] = Value(reward);
        quest->configure(value);
        completed.push_back(quest);
    }
    bool hasCompletedQuest() const override { return !completed.empty(); }
    std::shared_ptr<native::Quest> nextCompletedQuest() override
    {
        // An empty queue answers null rather than touching front(), which would be undefined on an
        // empty deque.
        if (completed.empty())
            return nullptr;
        // The shared pointer is copied before the pop, so the quest stays alive for the caller
        // after it has left the queue. Popping here is also what makes each quest come out once.
        auto quest = completed.front();
        completed.pop_front();
        return quest;
    }

    std::deque<std::shared_ptr<native::Quest>> completed;
};

// Records the calls the map makes on its lobby, in order, as short words. The list belongs to the
// test and is held by reference, so it has to outlive the map that owns this lobby.
class FakeLobby : public glazons::TournamentLobby
{
public:
    explicit FakeLobby(std::vector<std::string>& calls) : m_calls(calls) {}
    void load(glazons::SinglePlayerMapScene*, stage::Node*, stage::Node* hud) override
    {
        // The word differs with the HUD argument, so a test that expects "load with hud" also
        // proves the map handed its HUD over.
        m_calls.push_back(hud != nullptr ? "load with hud" : "load");
    }
    void refresh() override { m_calls.push_back("refresh"); }
    // These two leave no trace in the list, because the tests compare it as a whole and extra
    // entries would break that comparison.
    void refreshUI() override {}
    void setEnabled(bool) override {}
    bool isLobbyShown() const override { return shown; }
    // A null sender means the map itself asked for the switch, as with the back key or the gate's
    // dialog; a non-null sender is noted differently. The shown flag is not flipped here, so the
    // test keeps control of it.
    void onButtonClicked(stage::Node* sender) override
    {
        m_calls.push_back(sender == nullptr ? "toggle" : "toggle by button");
    }

    bool shown = false;

private:
    std::vector<std::string>& m_calls;
};

// The real map with its collaborators replaced through virtual getters. Each pointer is borrowed,
// not owned, and starts as null, so a test meets a sale, a quest or a tournament list only if it
// puts one in. The values are read when the map asks, which lets a test swap them while the map is
// running.
class TestMap : public glazons::SinglePlayerMapScene
{
public:
    // The path has to be set before the scene runs, which is why open() fills it in right after
    // creating the map.
    std::string getWorldConfigPath() override { return config; }

    std::string config;
    native::LiveEventsManager* events = nullptr;
    bool refreshed = false;
    native::QuestManager* questList = nullptr;
    tournament::TournamentManager* manager = nullptr;
    std::vector<std::string> quitDialogs;

protected:
    native::LiveEventsManager* liveEvents() const override { return events; }
    bool storeProductsRefreshed() const override { return refreshed; }
    native::QuestManager* quests() const override { return questList; }
    tournament::TournamentManager* tournaments() const override { return manager; }
    void showQuitDialog(const std::string& title, const std::string& message, const std::string& quit,
                        const std::string& stay) override
    {
        // Nothing is shown; the four texts are joined into one entry. One comparison then covers
        // title, message and both button labels, and the number of entries is the number of times
        // the map asked to quit.
        quitDialogs.push_back(title + " / " + message + " / " + quit + " / " + stay);
    }
};

// A world gate's dialog closed with the tournaments button, or with its close button.
class ChosenWorldUnlocked : public glazons::WorldUnlockedModal
{
public:
    // Sets the choice directly in the protected flag in place of a button press, so closing the
    // dialog with hideModal() is enough to play out either answer. The gate concerned is that of
    // world 2.
    ChosenWorldUnlocked(bool tournaments) : glazons::WorldUnlockedModal(2) { m_openTournaments = tournaments; }
};

// The framework's placeholder dialogs, noting the messages asked for.
class NotingFactory : public userinterface::ModalFactory
{
public:
    explicit NotingFactory(std::vector<std::string>& made) : m_made(made) {}
    userinterface::Modal* createGenericMessageModal(const std::string& title, const std::string& text,
                                                    const std::string& button) override
    {
        // The note is taken before the base class builds the dialog, and the dialog is still
        // returned, so the modal queue treats it like any other. Tests can therefore check both
        // the wording and when it is on screen.
        m_made.push_back(title + " / " + text + " / " + button);
        return userinterface::ModalFactory::createGenericMessageModal(title, text, button);
    }

private:
    std::vector<std::string>& m_made;
};

class SinglePlayerMapSceneTest : public WorldFixture
{
protected:
    void SetUp() override
    {
        WorldFixture::SetUp();
        const std::string shipped = std::string(KV_TEST_SOURCE_DIR) + "/assets/files";
        // File lookup goes through two separate places, the stage's file utilities and the
        // platform's search roots, and both must know the fixture's own folder as well as the
        // shipped files.
        stage::FileUtilities::getInstance().setAssetRoots({assets.assets(), shipped});
        platform::files::setSearchRoots({assets.assets(), shipped, std::string(KV_TEST_SOURCE_DIR) + "/data/assets"});
        // The services are taken down first so that the new set, with the factory that notes
        // messages, takes the place of whatever was registered before.
        userinterface::UserInterfaceServiceLocator::destroy();
        userinterface::UserInterfaceServiceLocator::init(new NotingFactory(messages),
                                                         new userinterface::StartupBoosterInformer(), nullptr,
                                                         nullptr);
        // The game's own kinds of resource get a storage of their own, added next to the economy's
        // existing ones. Keeping the pointer lets tests set and read amounts directly, without a
        // transaction. A kind has to be added as a type here before a test can hold any of it.
        gameStorage = std::make_shared<economy::SimpleResourceStorage>();
        for (const economy::Resource* resource : {&glazons::Resources::s_worldKey, &glazons::Resources::s_bowlingBalls,
                                                  &glazons::Resources::s_unlimitedLives3,
                                                  &glazons::Resources::s_unlimitedLives24})
            gameStorage->addType(*resource);
        economy::Economy::getInstance()->getResourceStorage()->addStorage(gameStorage);
        // Two worlds of six levels: the second page starts with the gate into world 1.
        std::vector<PageSpec> pages(2);
        // Step names and level ids have to agree: LevelId(0, 3) goes with "level_0_3".
        for (int number = 0; number < 6; ++number)
        {
            pages[0].levels.push_back({0, number});
            pages[0].steps.push_back("level_0_" + std::to_string(number));
        }
        pages[1].levels = {{1, 0}, {1, 1}};
        // One more step than levels, because the gate is a step without a level. It stands first,
        // so it is what follows level_0_5 when the character walks on from the previous page.
        pages[1].steps = {"gate_1", "level_1_0", "level_1_1"};
        book = writeBook(pages);
        // The common starting point: the first three levels are open. Tests that need other
        // progress call this again before opening the map.
        unlockUpTo(LevelId(0, 2));
    }
    // Creates the map, gives it the book and the fixture's tournament manager, and lets the caller
    // adjust it before it becomes the running scene. That order matters because centring, loading
    // the lobby and reading world keys happen as the map enters. Since prepare runs after the
    // defaults, it can also replace them. The single step afterwards lets the scene start.
    TestMap* open(const std::function<void(TestMap*)>& prepare = nullptr)
    {
        TestMap* map = glazons::createAndInit<TestMap>();
        map->config = book;
        map->manager = &manager;
        if (prepare)
            prepare(map);
        stage::Director::getInstance().runWithScene(map);
        host().step();
        return map;
    }

    // Picks the dialogs of one type out of those the queue counts as shown on this map. A dialog
    // that is still hiding is included, which the winnings test relies on.
    template <class T>
    std::vector<T*> shown(TestMap* map)
    {
        std::vector<T*> found;
        for (userinterface::Modal* modal : queue().getShownModals(map))
            if (auto* typed = dynamic_cast<T*>(modal))
                found.push_back(typed);
        return found;
    }
    // Counts dialogs of every type, so it also catches an unexpected one that a search by type
    // would miss.
    std::size_t shownCount(TestMap* map) { return queue().getShownModals(map).size(); }

    static std::string standsOn(TestMap* map)
    {
        // Without a character the answer is an empty string, so a comparison with a step name
        // fails with a readable message instead of a crash.
        const userinterface::WorldCharacter* character = map->getBook()->getCharacter();
        return character != nullptr ? character->getLastStepName() : std::string();
    }

    std::string book;
    // Filled by NotingFactory for the whole test and not cleared between cases; a test that loops
    // has to clear it itself.
    std::vector<std::string> messages;
    std::shared_ptr<economy::SimpleResourceStorage> gameStorage;
    tournament::TournamentManager manager;
};

// Runs the same sale through both ways of arriving on the map. The store's readiness and the
// character's movement are checked as separate conditions, since either of them alone holds the
// offer back.
TEST_F(SinglePlayerMapSceneTest, aSaleIsOfferedOnlyOnceTheStoreHasItsProductsAndNeverWhileTheCharacterMovesOn)
{
    struct Case
    {
        const char* what;
        bool moveOn;
    };
    for (const Case& c : {Case{"back on the map", false}, Case{"after a won level", true}})
    {
        SCOPED_TRACE(c.what);
        // A surfaced sale is remembered, so without clearing the store the second case could stay
        // silent because of the first one and prove nothing.
        store->clear();
        OneSale sale;
        TestMap* map = open([&](TestMap* m) {
            m->events = &sale;
            // The second argument asks for the walk to the next step, as after a won level; that
            // request is what has to hold the sale back.
            if (c.moveOn)
                m->setCenterAt(LevelId(0, 1), true);
        });
        host().advance(2.0);
        EXPECT_TRUE(shown<glazons::ResourceSaleModal>(map).empty()) << "the store has not refreshed";
        map->refreshed = true;
        host().advance(1.0);
        EXPECT_EQ(shown<glazons::ResourceSaleModal>(map).size(), c.moveOn ? 0u : 1u);
        // Seen once: the next surfacing is two hours away.
        host().advance(1.0);
        EXPECT_EQ(shown<glazons::ResourceSaleModal>(map).size(), c.moveOn ? 0u : 1u);
        // In the first case the event is used up by having been shown. In the second it is still
        // available, which proves that the movement held it back and not some rule of the sale
        // itself.
        EXPECT_EQ(sale.getEventForSurfacing().isNull(), !c.moveOn);
        // The next case gets a fresh host. This happens while the sale is still in scope, because
        // the map holds a plain pointer to it.
        hostSlot = std::make_unique<stage::HeadlessHost>();
    }
}

// Two quests with different rewards are followed from the delay to the last dialog. The gold is
// counted before and after closing, so a reward given again on closing would show up as more than
// 4 + 6 = 10.
TEST_F(SinglePlayerMapSceneTest, questRewardsWaitThreeSecondsAndEachIsGivenOnceWhenTakenWhateverClosesItsDialog)
{
    HeldQuests quests;
    quests.add("q1", "Bowler", R"({"goldenGlazons": 4})");
    quests.add("q2", "Matcher", R"({"goldenGlazons": 6, "bowlingBalls": 2})");
    TestMap* map = open([&](TestMap* m) { m->questList = &quests; });
    // Just short of the three seconds; the 0.2 s further down then crosses the limit, so the two
    // checks enclose it from both sides.
    host().advance(2.9);
    EXPECT_EQ(quests.completed.size(), 2u);
    EXPECT_EQ(held(kGold), 0u);
    EXPECT_TRUE(messages.empty());

    host().advance(0.2);
    ASSERT_TRUE(quests.completed.empty());
    ASSERT_EQ(messages.size(), 2u);
    // The comparison is exact: with a single kind of reward the text ends in a space of its own,
    // which gives two spaces before the separator.
    EXPECT_EQ(messages[0], "Bowler Completed! / Claim 4 Golden Glazons!  / OK");
    EXPECT_EQ(messages[1], "Matcher Completed! / Claim 6 Golden Glazons! Claim 2 Bolwing Balls! / OK");
    EXPECT_EQ(shownCount(map), 2u);
    // Given on taking, before any button: a kill now loses nothing.
    EXPECT_EQ(held(kGold), 10u);
    EXPECT_EQ(gameStorage->getAmount(glazons::Resources::s_bowlingBalls), 2u);

    host().advance(0.6);
    // One key for each dialog. The bound of two makes a dialog that ignores the key fail the count
    // below instead of keeping the loop running.
    for (int key = 0; key < 2 && shownCount(map) > 0; ++key)
    {
        host().backKey();
        host().advance(1.0);
    }
    EXPECT_EQ(shownCount(map), 0u);
    EXPECT_EQ(held(kGold), 10u) << "closing by the back key neither loses nor repeats a reward";
    EXPECT_EQ(messages.size(), 2u);
    EXPECT_TRUE(map->quitDialogs.empty()) << "the back keys went to the dialogs";
}

// Both kinds of result are pending at once, and the test follows the order through two closings.
// The manager's list and the stored names are separate sources, so each has to be emptied or taken
// in its own way.
TEST_F(SinglePlayerMapSceneTest, winningsComeFirstAndTheEndedDialogFollowsOnlyAfterThemWithTheNameTaken)
{
    // A finished tournament waits in the data store as a map from id to name, with the id as a
    // string key; the dialog later carries it as the number 5.
    data::DataManager::getInstance()->setValue(tournament::Tournament::kDataKeyPendingTournaments,
                                               json(R"({"5": "Old Cup"})"));
    TestMap* map = open();
    // Setting the winnings is enough to bring up the dialog. No step of the host lies between this
    // and the check, so the map reacts within the call.
    manager.setWinnings(json(R"([{"tournament_id":3,"tournament_prize_id":12,"tournament_name":"Spring Cup"}])"));
    ASSERT_EQ(shown<glazons::TournamentWinningsModal>(map).size(), 1u);
    EXPECT_TRUE(shown<glazons::TournamentEndedModal>(map).empty());
    // While the winnings are up, further checks add nothing.
    map->checkTournamentResults();
    EXPECT_EQ(shownCount(map), 1u);

    // The prize was claimed meanwhile: the manager's list is empty once the dialog has hidden.
    tournament::TournamentManager emptied;
    // Without this swap the map would find the same winnings again on its next check, and the
    // ended dialog would have to go on waiting.
    map->manager = &emptied;
    host().advance(0.6);
    shown<glazons::TournamentWinningsModal>(map)[0]->hideModal(false);
    // The dialog has been told to hide but is still leaving, and the map must treat that as
    // occupied; otherwise two result dialogs would overlap.
    map->checkTournamentResults();
    EXPECT_TRUE(shown<glazons::TournamentEndedModal>(map).empty()) << "the winnings have not finished hiding";
    host().advance(1.0);
    // The map has to drop its pointer once the dialog is gone, since this pointer is what blocks
    // the next result.
    EXPECT_EQ(map->getPendingWinningsModal(), nullptr);
    map->checkTournamentResults();
    std::vector<glazons::TournamentEndedModal*> ended = shown<glazons::TournamentEndedModal>(map);
    ASSERT_EQ(ended.size(), 1u);
    EXPECT_EQ(ended[0]->getIdAndName(), json(R"({"id": 5, "name": "Old Cup"})"));
    map->checkTournamentResults();
    EXPECT_EQ(shownCount(map), 1u);
    ended[0]->hideModal(false);
    host().advance(1.0);
    EXPECT_EQ(map->getPendingEndedModal(), nullptr);
}

TEST_F(SinglePlayerMapSceneTest, theBackKeyClosesAShownLobbyElseAsksToQuit)
{
    for (const bool lobbyShown : {false, true})
    {
        SCOPED_TRACE(lobbyShown ? "lobby shown" : "no lobby shown");
        std::vector<std::string> calls;
        FakeLobby* lobby = nullptr;
        TestMap* map = open([&](TestMap* m) {
            auto made = std::make_unique<FakeLobby>(calls);
            // The raw pointer is taken before ownership moves to the map; it stays usable as long
            // as the map keeps this lobby.
            lobby = made.get();
            m->setTournamentLobby(std::move(made));
        });
        // An exact list: opening the map loads the lobby once, with the HUD, and does not refresh
        // or toggle it.
        EXPECT_EQ(calls, std::vector<std::string>{"load with hud"});
        lobby->shown = lobbyShown;
        calls.clear();
        host().backKey();
        if (lobbyShown)
        {
            EXPECT_EQ(calls, std::vector<std::string>{"toggle"});
            EXPECT_TRUE(map->quitDialogs.empty());
        }
        else
        {
            EXPECT_TRUE(calls.empty());
            EXPECT_EQ(map->quitDialogs, std::vector<std::string>{"Quit / Are you sure you want to quit Glazonia? / Quit / Don't Quit"});
        }
        hostSlot = std::make_unique<stage::HeadlessHost>();
    }
    // Without a lobby the key asks to quit too.
    TestMap* map = open([](TestMap* m) { m->setTournamentLobby(nullptr); });
    host().backKey();
    EXPECT_EQ(map->quitDialogs.size(), 1u);
}

// Uses the map's real lobby instead of the fake. It covers the whole way from the manager's
// announcement to the lobby being opened, closed by one back key, and the next key reaching the
// quit dialog.
TEST_F(SinglePlayerMapSceneTest, theTournamentLobbyBuildsItsSlotsOnTheFirstRefreshAndTheBackKeyClosesIt)
{
    // The stadium is set on the process-wide manager, not on the fixture's own, because the
    // announcement below is about that one and the lobby builds its slots from it.
    tournament::TournamentManager* tournaments = tournament::TournamentManager::getInstance();
    tournaments->setStadiums(json(R"([{"id": 1, "name": "First Field", "internal_name": "stadium_0"}])"));
    TestMap* map = open();
    auto* lobby = dynamic_cast<glazons::TournamentsViewController*>(map->getTournamentLobby());
    ASSERT_NE(lobby, nullptr);
    EXPECT_TRUE(lobby->getStadiumControllers().empty());
    // The manager announces its first answer before it marks itself refreshed.
    ASSERT_FALSE(tournaments->isRefreshed());
    utility::EventDispatcher::getInstance()->notify(tournament::TournamentManager::kEventKeyTournamentsRefreshed);
    EXPECT_EQ(lobby->getStadiumControllers().size(), 1u);

    host().advance(0.6);
    // Opens the lobby without a tap; the 1.3 s that follow give it time to come up before its
    // state is read.
    map->noTournamentForStep();
    host().advance(1.3);
    ASSERT_TRUE(map->isLobbyShown());
    host().backKey();
    host().advance(1.1);
    EXPECT_FALSE(map->isLobbyShown());
    EXPECT_TRUE(map->quitDialogs.empty());
    host().backKey();
    EXPECT_EQ(map->quitDialogs.size(), 1u);
    // The manager outlives this test, so the stadium is removed again to keep it out of the tests
    // that follow.
    tournaments->setStadiums(json("[]"));
}

// The walk to a gate needs both a key for the world and a world that is unlocked but not yet
// playable. The two negative cases each take away one of these.
TEST_F(SinglePlayerMapSceneTest, worldKeysOfAnUnlockedWorldCentreOnThePreviousWorldsLastLevelAndWalkToTheGate)
{
    struct Case
    {
        const char* what;
        int keys;
        level::WorldStatus status;
        bool toGate;
    };
    const Case cases[] = {
        {"key of world 1, world 1 unlocked", 1, level::WorldStatus::Unlocked, true},
        {"world 1 already playable", 1, level::WorldStatus::Playable, false},
        {"no key", 0, level::WorldStatus::Unlocked, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        store->clear();
        // The level catalogue is shared by the cases, so it is rebuilt from its own JSON;
        // otherwise a world made playable by one case would still be so in the next.
        ASSERT_TRUE(levels()->configureFromMasterJson(levels()->getMasterJson()));
        unlockUpTo(LevelId(0, 5));
        levels()->setWorldStatus(1, c.status);
        // This sets the amount rather than adding to it, so the last case really has no key
        // although the earlier ones held one.
        gameStorage->internalSet(economy::ResourceAmount(glazons::Resources::s_worldKey, static_cast<uint64_t>(c.keys)));
        std::vector<std::string> advanced;
        utility::EventListenerList listeners;
        // Registered before the map opens, so an advance announced as early as the map's entry is
        // not missed. The listener list is declared after the vector and so is destroyed before
        // it.
        utility::EventDispatcher::getInstance()->addListener(
            listeners.create([&](const std::string&, const Value& step) { advanced.push_back(step.asString()); }),
            userinterface::WorldBook::kEventAutoAdvanceNext);
        TestMap* map = open();
        ASSERT_EQ(map->getBook()->getPageCount(), 2);
        if (c.toGate)
        {
            // The key belongs to world 1, so the centre is the last level before it, 0_5, and the
            // next step in the book is gate_1.
            EXPECT_EQ(map->getCenterLevel(), LevelId(0, 5));
            EXPECT_TRUE(map->getMoveToNext());
            host().advance(0.1);
            EXPECT_EQ(advanced, std::vector<std::string>{"gate_1"});
        }
        else
        {
            // A null centre level means the keys left the choice of where to stand to the map's
            // ordinary rules.
            EXPECT_TRUE(map->getCenterLevel().isNull());
            host().advance(0.1);
            EXPECT_TRUE(advanced.empty());
        }
        hostSlot = std::make_unique<stage::HeadlessHost>();
    }
}

TEST_F(SinglePlayerMapSceneTest, choosingTournamentsAtAWorldGateOpensTheLobbyWhenTournamentsCanBePlayedElseSaysToHoldOn)
{
    struct Case
    {
        const char* what;
        bool chosen;
        bool playable;
        bool lobby;
        const char* outcome;
    };
    const Case cases[] = {
        {"closed without choosing", false, true, true, ""},
        {"tournaments playable", true, true, true, "toggle"},
        {"tournaments not playable yet", true, false, true, "Hold On! / This opion is not available yet / OK"},
        {"no lobby", true, true, false, "Hold On! / This opion is not available yet / OK"},
    };
    // Past the starter tournament: the key of world 2 is held.
    gameStorage->internalSet(economy::ResourceAmount(glazons::Resources::s_worldKey, 2));
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        store->clear();
        ASSERT_TRUE(levels()->configureFromMasterJson(levels()->getMasterJson()));
        // Progress decides whether tournaments can be played: with level 0_1 open they can, with
        // only 0_0 open they cannot.
        unlockUpTo(c.playable ? LevelId(0, 1) : LevelId(0, 0));
        std::vector<std::string> calls;
        messages.clear();
        open([&](TestMap* m) {
            m->setTournamentLobby(c.lobby ? std::make_unique<FakeLobby>(calls) : nullptr);
        });
        // Opening the map has already noted a load, which would otherwise be read below as the
        // outcome.
        calls.clear();
        auto* gate = glazons::createAndInit<ChosenWorldUnlocked>(c.chosen);
        ASSERT_NE(gate, nullptr);
        queue().pushModal(gate);
        host().advance(0.6);
        gate->hideModal(false);
        host().advance(1.0);
        std::string outcome = calls.empty() ? "" : calls.front();
        // Calls and messages are folded into one outcome, and a message wins. A "Hold On!"
        // appearing next to a toggle therefore fails the playable case.
        if (!messages.empty())
            outcome = messages.front();
        EXPECT_EQ(outcome, c.outcome);
        hostSlot = std::make_unique<stage::HeadlessHost>();
    }
}

// Catches the moment when the map is already running but is not yet the queue's context. Whatever
// arrives then must be kept and shown in order, the winnings first and the gift's message behind
// them.
TEST_F(SinglePlayerMapSceneTest, winningsAndAGiftArrivingWhileTheMapFadesInShowOnceItIsUp)
{
    gameStorage->internalSet(economy::ResourceAmount(glazons::Resources::s_unlimitedLives3, 1));
    glazons::ResourceProducers::init();
    // An empty scene runs first, because a cross-fade needs something to fade from.
    stage::Director::getInstance().runWithScene(stage::Scene::create());
    host().step();
    TestMap* map = glazons::createAndInit<TestMap>();
    map->config = book;
    map->manager = &manager;
    // The typed null says there is no loading scene in between, so the map is entered directly by
    // the fade.
    userinterface::Scene::goToNewScene(map, static_cast<userinterface::LoadingScene*>(nullptr));
    host().step();
    ASSERT_TRUE(map->isRunning());
    ASSERT_EQ(queue().getActiveContext(), nullptr) << "the cross-fade into the map is still running";
    manager.setWinnings(json(R"([{"tournament_id":3,"tournament_prize_id":12,"tournament_name":"Spring Cup"}])"));
    utility::EventDispatcher::getInstance()->notify(network::GameServerSessionManager::kEventKeyServerGiftReceived);

    host().advance(2.0);
    ASSERT_EQ(queue().getActiveContext(), map);
    std::vector<glazons::TournamentWinningsModal*> winnings = shown<glazons::TournamentWinningsModal>(map);
    ASSERT_EQ(winnings.size(), 1u) << "the winnings wait for the map instead of being dropped";
    EXPECT_EQ(map->getPendingWinningsModal(), winnings[0]);
    EXPECT_EQ(messages, std::vector<std::string>{"Gifts Received! / You got some stuff from Glazon HQ! Enjoy! / OK"});
    // One dialog is up and one is waiting; together with the noted message this shows that the
    // gift was processed at once and only its display is delayed.
    EXPECT_EQ(queue().getPendingModals().size(), 1u) << "the gift's message waits behind the winnings";

    winnings[0]->hideModal(false);
    host().advance(1.5);
    EXPECT_EQ(map->getPendingWinningsModal(), nullptr);
    EXPECT_EQ(shownCount(map), 1u) << "the gift's message follows the winnings";
    glazons::ResourceProducers::destroy();
}

TEST_F(SinglePlayerMapSceneTest, aServerGiftStartsUnlimitedLivesAndSaysSo)
{
    gameStorage->internalSet(economy::ResourceAmount(glazons::Resources::s_unlimitedLives3, 1));
    glazons::ResourceProducers::init();
    TestMap* map = open();
    utility::EventDispatcher::getInstance()->notify(network::GameServerSessionManager::kEventKeyServerGiftReceived);
    // The single unit held has been spent on starting the period, so the same gift cannot start it
    // again.
    EXPECT_EQ(gameStorage->getAmount(glazons::Resources::s_unlimitedLives3), 0u);
    EXPECT_EQ(messages, std::vector<std::string>{"Gifts Received! / You got some stuff from Glazon HQ! Enjoy! / OK"});
    EXPECT_EQ(shownCount(map), 1u);
    glazons::ResourceProducers::destroy();
}

TEST_F(SinglePlayerMapSceneTest, theCharacterButtonOpensTheCharacterSelectionThroughTheLoadingScene)
{
    open();
    host().advance(0.6);
    stage::Scene* map = stage::Director::getInstance().getRunningScene();
    auto* button = userinterface::findChild<stage::Button>("characterSelection", map);
    ASSERT_NE(button, nullptr);
    // Fires the button's release directly, so the test depends neither on where the button is
    // drawn nor on what lies above it.
    button->releaseUpEvent();
    glazons::LoadingScene* loading = nullptr;
    // Two waits, because the loading scene becomes the running scene first and builds its
    // destination later. The predicate also stores the scene it found, which the second wait uses.
    ASSERT_TRUE(host().runUntil(
        [&] { return (loading = dynamic_cast<glazons::LoadingScene*>(stage::Director::getInstance().getRunningScene())); },
        2.0));
    ASSERT_TRUE(host().runUntil([&] { return loading->getDestinationScene() != nullptr; }, 5.0));
    EXPECT_NE(dynamic_cast<glazons::CharacterSelectionScene*>(loading->getDestinationScene()), nullptr);
}

TEST_F(SinglePlayerMapSceneTest, aClickedStepStaysTheOnlyThingEnabledWhileTheCharacterWalksThere)
{
    TestMap* map = open();
    auto* golden = userinterface::findChild<stage::Button>("goldenGlazon", map->getTopHud());
    ASSERT_NE(golden, nullptr);
    EXPECT_TRUE(golden->isEnabled());
    // The event stands in for a tap on the step. The host is not stepped afterwards, so the checks
    // see the map just as the walk has been asked for.
    utility::EventDispatcher::getInstance()->notify(userinterface::WorldBook::kEventStepButtonClicked,
                                                    Value("level_0_1"));
    for (const char* name : {"level_0_0", "level_0_1", "level_0_2"})
    {
        userinterface::WorldCharacterStep* step = map->getBook()->getCharacterStep(std::string(name));
        ASSERT_NE(step, nullptr) << name;
        EXPECT_EQ(step->isEnabled(), std::string(name) == "level_0_1") << name;
    }
    EXPECT_FALSE(golden->isEnabled());
}

// Runs the two fades one after the other on the same map, so the second starts from the end state
// of the first and the order of the phases matters.
TEST_F(SinglePlayerMapSceneTest, theLobbyFadesTheTicketsAndBackButtonInAndTheLivesAndSaleOutAndBack)
{
    TestMap* map = open();
    stage::Node* hud = map->getTopHud();
    ASSERT_NE(hud, nullptr);
    stage::Node* tickets = hud->getChildByName("ticketsNode");
    stage::Node* lives = hud->getChildByName("livesNode");
    stage::Node* sales = hud->getChildByName("salesNode");
    auto* ticketButton = userinterface::findChild<stage::Button>("ticketButton", tickets);
    auto* livesButton = userinterface::findChild<stage::Button>("livesButton", lives);
    stage::Button* back = map->getBackButton();
    ASSERT_TRUE(tickets && lives && sales && ticketButton && livesButton && back);
    EXPECT_EQ(tickets->getOpacity(), 0);
    EXPECT_FALSE(ticketButton->isEnabled());
    EXPECT_EQ(back->getOpacity(), 0);
    EXPECT_FALSE(back->isEnabled());

    struct Phase
    {
        const char* what;
        void (glazons::SinglePlayerMapScene::*animate)();
        int shownOpacity;
        bool lobby;
    };
    const Phase phases[] = {{"to tournaments", &glazons::SinglePlayerMapScene::animateHUDForTournaments, 255, true},
                            {"back to the worlds", &glazons::SinglePlayerMapScene::animateHUDForSinglePlayer, 0, false}};
    for (const Phase& p : phases)
    {
        SCOPED_TRACE(p.what);
        (map->*p.animate)();
        // At 0.4 s the fade is under way in either direction, so the opacity lies strictly between
        // 0 and 255; at 0.9 s it has ended.
        host().advance(0.4);
        EXPECT_GT(tickets->getOpacity(), 0);
        EXPECT_LT(tickets->getOpacity(), 255) << "a fade, not a jump";
        host().advance(0.5);
        EXPECT_EQ(tickets->getOpacity(), p.shownOpacity);
        EXPECT_EQ(back->getOpacity(), p.shownOpacity);
        // Lives and sale are the mirror image of the tickets: 255 - 255 = 0 while the lobby is up
        // and 255 - 0 = 255 back on the worlds.
        EXPECT_EQ(lives->getOpacity(), 255 - p.shownOpacity);
        EXPECT_EQ(sales->getOpacity(), 255 - p.shownOpacity);
        EXPECT_EQ(ticketButton->isEnabled(), p.lobby);
        EXPECT_EQ(back->isEnabled(), p.lobby);
        EXPECT_EQ(livesButton->isEnabled(), !p.lobby);
    }
}

TEST_F(SinglePlayerMapSceneTest, theSocialSyncCheckFromTheHudAndTheSettingsDialogPutsTheCharacterOnTheHighestLevel)
{
    for (const bool fromSettings : {false, true})
    {
        SCOPED_TRACE(fromSettings ? "settings dialog" : "HUD");
        unlockUpTo(LevelId(0, 1));
        // Centring by hand puts the character on 0_0 whatever is already unlocked, so both cases
        // start from the same step.
        TestMap* map = open([](TestMap* m) { m->setCenterAt(LevelId(0, 0), false); });
        ASSERT_EQ(standsOn(map), "level_0_0");
        // Stands for progress that arrives from elsewhere while the map is open; the character
        // must not move until the check is asked for.
        unlockUpTo(LevelId(0, 3));
        if (fromSettings)
        {
            // The dialog reaches the check through a static hook, so the test makes sure that it
            // is set before calling it.
            ASSERT_TRUE(glazons::SettingsModal::s_checkFacebookSync);
            glazons::SettingsModal::s_checkFacebookSync(map);
        }
        else
            glazons::checkFacebookSyncOnRunningScene();
        host().advance(1.5);
        EXPECT_EQ(standsOn(map), "level_0_3");
        hostSlot = std::make_unique<stage::HeadlessHost>();
    }
}

} // namespace
} // namespace korvane::test
