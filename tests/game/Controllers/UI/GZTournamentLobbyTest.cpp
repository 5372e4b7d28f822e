// The tournament lobby at the bottom of the world map, over the shipped bottom HUD and the tournament
// manager filled with server answers: which stadium takes which slot and layout, the hill's
// countdown, opening and closing, the speech bubbles, the buy-in and the answers to a start request.
#include "data/KVDataManager.h"
#include "data/KVJsonValueFormatter.h"
#include "economy/KVEconomy.h"
#include "economy/ResourceStorage/KVSimpleResourceStorage.h"
#include "game/Controllers/UI/GZTournamentStadiumController.h"
#include "game/Controllers/UI/GZTournamentsViewController.h"
#include "game/GZResources.h"
#include "game/GZTournaments.h"
#include "game/Nodes/GZLoadingScene.h"
#include "game/Nodes/GZModalFactory.h"
#include "game/Nodes/Modals/GZTournamentTicketShopModal.h"
#include "game/Nodes/Modals/GZWaitingModal.h"
#include "game/Nodes/Tournaments/GZTournamentMapScene.h"
#include "game/Nodes/World/GZSinglePlayerMapScene.h"
#include "garden/KVDigitalTimeFormatter.h"
#include "garden/KVNaturalTimeFormatter.h"
#include "garden/KVTimePoint.h"
#include "level/KVLevelManager.h"
#include "platform/layout/Loader.h"
#include "platform/stage/Button.h"
#include "tests/game/Nodes/Modals/GZGameModalFixture.h"
#include "tests/level/KVLevelTestSupport.h"
#include "tournament/DataModels/KVTournament.h"
#include "tournament/KVResources.h"
#include "tournament/KVTournamentManager.h"
#include "userinterface/KVUserInterfaceServiceLocator.h"
#include "utility/KVFileUtil.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace korvane::test {
namespace {

using data::Value;
using glazons::TournamentStadiumController;
using glazons::TournamentsViewController;
using tournament::StartState;
using tournament::TournamentManager;

// Each test fills the tournament manager through setStadiums and run, calls refresh to build the
// slots or refreshUI to update the hill, then clicks and reads labels, buttons, timers and
// dialogs. Key and ticket balances are set before the refresh that depends on them. Start requests
// stop in ScriptedLobby, and the test plays the server by calling the stored callbacks. The
// manager, economy, levels, director and modal queue are process-wide, so the fixture sets them up
// before the lobby loads and clears them afterwards. Table-driven tests also reset the manager for
// each row.
Value json(const std::string& text) { return data::JsonValueFormatter().parseString(text); }

// The start requests the slots send, held for the test to answer.
class ScriptedLobby : public TournamentsViewController
{
public:
    // Nothing is sent: the id and its callback go to the same index of two lists, so
    // pending.front() answers requests.front(). A test that clears one list before a new request
    // has to clear the other too, or the pairs no longer match.
    void startTournament(int id, TournamentManager::StartCallback callback) override
    {
        requests.push_back(id);
        pending.push_back(std::move(callback));
    }

    std::vector<int> requests;
    std::vector<TournamentManager::StartCallback> pending;
};

class TournamentLobbyTest : public GameModalFixture
{
protected:
    // The order matters: the services, the resource types and the unlocked levels are in place
    // before the lobby loads, and the lobby loads onto nodes that are already in the scene.
    TournamentLobbyTest()
    {
        TournamentManager::resetInstance();
        data::DataManager::getInstance()->clear();
        // The locator and, below, the economy may still be alive from an earlier user in the same
        // process, so a leftover instance is destroyed before init. The locator gets just a modal
        // factory; the other three services are null.
        if (userinterface::UserInterfaceServiceLocator::isInitialized())
            userinterface::UserInterfaceServiceLocator::destroy();
        userinterface::UserInterfaceServiceLocator::init(new glazons::ModalFactory(), nullptr, nullptr, nullptr);
        if (economy::Economy::isInitialized())
            economy::Economy::destroy();
        economy::Economy::init();
        storage = std::make_shared<economy::SimpleResourceStorage>();
        // The resource types are registered here, before holdKeys and holdTickets set amounts of
        // them. The fixture keeps its own shared pointer to the storage, so a test can change a
        // balance directly without a purchase or a reward.
        for (const economy::Resource* resource :
             {&glazons::Resources::s_goldenGlazons, &glazons::Resources::s_worldKey, &glazons::Resources::s_mysteryBoxes,
              &tournament::Resources::s_tickets})
            storage->addType(*resource);
        economy::Economy::getInstance()->getResourceStorage()->addStorage(storage);

        // Two worlds of ten levels, the second level unlocked: tournaments can be played.
        char pattern[] = "/tmp/gz-lobby-XXXXXX";
        // mkdtemp writes the generated name into pattern itself, which is why pattern is a
        // writable array and directory is copied from it after the call.
        EXPECT_NE(::mkdtemp(pattern), nullptr);
        directory = pattern;
        utility::FileUtil::getInstance()->configure(directory);
        source.setConfig(makeMasterJson({makeWorldEntry(0, 10), makeWorldEntry(1, 10)}));
        // The level manager outlives the fixture but is given the address of a fixture member, so
        // the destructor has to set this source back to null.
        levels()->setMasterConfigSource(&source);
        EXPECT_TRUE(levels()->configureFromMasterJson(levels()->getMasterJson()));
        levels()->setLevelUnlocked(level::LevelId(0, 0), true);
        levels()->setLevelUnlocked(level::LevelId(0, 1), true);

        hud = layout::Loader::getInstance().createNode(glazons::SinglePlayerMapScene::kBottomHudLayout);
        EXPECT_NE(hud, nullptr);
        mapNode = stage::Node::create();
        scene->addChild(mapNode);
        scene->addChild(hud);
        lobby = std::make_unique<ScriptedLobby>();
        lobby->load(nullptr, mapNode, hud);
        // Read once per test, so that the start and end times written by setStadiums and run are
        // offsets from the same instant.
        now = glazons::Tournaments::nowSeconds();
    }

    // The lobby goes first, while the HUD and map nodes it was loaded with still exist. Dialogs,
    // scenes and pooled nodes follow, and the economy and the service locator are destroyed after
    // them, so nodes that are torn down can still reach both.
    ~TournamentLobbyTest() override
    {
        lobby.reset();
        disposeShownModals();
        // Modals still waiting in the queue are disposed one by one before the reset empties it.
        for (userinterface::Modal* modal : queue().getPendingModals())
            modal->onDispose();
        queue().reset();
        stage::Director::getInstance().reset();
        stage::ReleasePool::instance().drain();
        levels()->setMasterConfigSource(nullptr);
        economy::Economy::destroy();
        userinterface::UserInterfaceServiceLocator::destroy();
        TournamentManager::resetInstance();
        data::DataManager::getInstance()->clear();
        // The overload with an error code reports a failed removal through it instead of throwing,
        // which would end the program from inside a destructor.
        std::error_code ignored;
        std::filesystem::remove_all(directory, ignored);
    }

    static level::LevelManager* levels() { return level::LevelManager::getInstance(); }
    static TournamentManager& manager() { return *TournamentManager::getInstance(); }

    // Sets the balance rather than adding to it. In these tests the number of keys is the highest
    // world that counts as reached: with 1 key a stadium requiring world 1 is open and one
    // requiring world 2 is locked.
    void holdKeys(uint64_t keys) { storage->internalSet(economy::ResourceAmount(glazons::Resources::s_worldKey, keys)); }
    void holdTickets(uint64_t tickets)
    {
        storage->internalSet(economy::ResourceAmount(tournament::Resources::s_tickets, tickets));
    }

    // The stadiums as the server lists them: internal name, required world and, when given, the
    // next tournament's start in seconds from now. Ids count from 1 in list order.
    struct StadiumRow
    {
        std::string internalName;
        int requiredWorld = 0;
        long long nextStartsIn = -1;
    };
    // The id follows the position in the list, not the number in the internal name: in
    // {"stadium_3"}, {"stadium_6"}, {"stadium_0"} the stadium named stadium_0 gets id 3. The calls
    // to run need this id.
    void setStadiums(const std::vector<StadiumRow>& rows)
    {
        Value list(Value::kVector);
        int id = 1;
        for (const StadiumRow& row : rows)
        {
            Value stadium(Value::kMap);
            stadium["id"] = Value(id);
            stadium["name"] = Value("Stadium " + std::to_string(id));
            stadium["internal_name"] = Value(row.internalName);
            stadium["required_achievement_level"] = Value(row.requiredWorld);
            // Zero is a real value here, a next tournament starting right now. A negative number,
            // the default, leaves the member out of the answer altogether.
            if (row.nextStartsIn >= 0)
                stadium["next_tournament"] =
                    json(R"({"id": 900, "start_time": )" + std::to_string(now + row.nextStartsIn) + "}");
            list.pushBack(stadium);
            ++id;
        }
        manager().setStadiums(list);
    }

    // A running tournament of the stadium, with the user state's members given as JSON text.
    std::shared_ptr<tournament::Tournament> run(int id, int stadium, long long endsIn, const std::string& extra = "",
                                                const std::string& userState = "")
    {
        // The answer lists just this one tournament. Tests call run several times in a row and
        // rely on the tournaments of earlier calls staying known to the manager.
        Value answer(Value::kMap);
        answer["running_tournaments"] = Value(Value::kVector);
        // The start lies 60 seconds in the past, so the tournament is already running. The extra
        // text is pasted in front of the closing brace and therefore has to begin with a comma.
        answer["running_tournaments"].pushBack(json(R"({"id": )" + std::to_string(id) + R"(, "name": "Cup", "stadium_id": )" +
                                                    std::to_string(stadium) + R"(, "start_time": )" +
                                                    std::to_string(now - 60) + R"(, "end_time": )" +
                                                    std::to_string(now + endsIn) + extra + "}"));
        manager().setActiveTournaments(answer);
        std::shared_ptr<tournament::Tournament> cup = manager().getTournament(id);
        EXPECT_TRUE(cup);
        // Without user state text the tournament is left as one the player has not entered. The
        // returned pointer is the manager's own object, so a test can change its user state later
        // or compare it with the tournament a map scene holds.
        if (cup && !userState.empty())
            cup->setUserState(json(userState));
        return cup;
    }

    // The reference belongs to the current set of slots. A refresh builds them afresh, so the slot
    // has to be fetched again after each one. With an index out of range the expectation reports
    // it and at() then throws.
    TournamentStadiumController& slot(size_t index)
    {
        const auto& slots = lobby->getStadiumControllers();
        EXPECT_LT(index, slots.size());
        return *slots.at(index);
    }

    // The result is null when the slot node has no child of this name or the child is not a
    // Button.
    static stage::Button* slotButton(TournamentStadiumController& controller)
    {
        return dynamic_cast<stage::Button*>(controller.getSlotNode()->getChildByName("playButton"));
    }

    // The queue's shown list can still hold a modal that is already hidden, so those are skipped.
    // Types derived from T count as well.
    template <class T>
    std::vector<T*> shownOf()
    {
        std::vector<T*> found;
        for (userinterface::Modal* modal : queue().getShownModals(scene.get()))
            if (auto* typed = dynamic_cast<T*>(modal))
                if (!typed->isHidden())
                    found.push_back(typed);
        return found;
    }

    // Unlike shownOf, this also counts shops that are already hidden but still in the queue's
    // shown list.
    size_t ticketShops()
    {
        size_t count = 0;
        for (userinterface::Modal* modal : queue().getShownModals(scene.get()))
            count += dynamic_cast<glazons::TournamentTicketShopModal*>(modal) != nullptr ? 1 : 0;
        return count;
    }

    // Every dialog still up closes as the player would close it; the queue stays as it is.
    void closeShownModals()
    {
        for (userinterface::Modal* modal : queue().getShownModals(scene.get()))
            modal->hideModal(false);
        // Hiding takes time, so the clock moves on a second before the list is checked. The next
        // row of a table then starts without dialogs and its counts begin at zero.
        host.advance(1.0);
        EXPECT_TRUE(queue().getShownModals(scene.get()).empty());
    }

    // The scene a switch through the loading scene built; null when none came.
    userinterface::Scene* destinationOfSwitch()
    {
        // Waits in two stages: up to 2 seconds for the loading scene to become the running scene,
        // then up to 5 for it to build its destination. The predicate stores the loading scene in
        // this variable, which is read again after the wait. The destination is returned from the
        // loading scene, without waiting for it to become the running one.
        glazons::LoadingScene* loading = nullptr;
        host.runUntil(
            [&]() {
                loading = dynamic_cast<glazons::LoadingScene*>(stage::Director::getInstance().getRunningScene());
                return loading != nullptr;
            },
            2.0);
        if (loading == nullptr)
            return nullptr;
        EXPECT_TRUE(host.runUntil([&]() { return loading->getDestinationScene() != nullptr; }, 5.0));
        return loading->getDestinationScene();
    }

    std::shared_ptr<economy::SimpleResourceStorage> storage;
    std::string directory;
    FakeMasterConfigSource source;
    stage::Node* hud = nullptr;
    stage::Node* mapNode = nullptr;
    std::unique_ptr<ScriptedLobby> lobby;
    long long now = 0;
};

TEST_F(TournamentLobbyTest, stadiumsTakeThePlaceholdersInTheOrderOfTheirInternalNamesAndOthersNeverShow)
{
    // Sorted by internal name, stadium_0, stadium_2 and stadium_3 remain, while stadium_6 and
    // arena get no slot. The three are packed without gaps, so stadium_2 stands in the placeholder
    // named stadium_1.
    setStadiums({{"stadium_3"}, {"stadium_6"}, {"stadium_0"}, {"arena"}, {"stadium_2"}});
    // The manager has not marked itself refreshed yet: the first answer builds the slots all the same.
    ASSERT_FALSE(manager().isRefreshed());
    lobby->refresh();

    const auto& slots = lobby->getStadiumControllers();
    ASSERT_EQ(slots.size(), 3u);
    const std::vector<std::string> internalNames = {"stadium_0", "stadium_2", "stadium_3"};
    stage::Node* container = lobby->getContainer();
    for (size_t i = 0; i < slots.size(); ++i)
    {
        SCOPED_TRACE(i);
        TournamentStadiumController& controller = *slots[i];
        EXPECT_EQ(controller.getStadium().getInternalName(), internalNames[i]);
        EXPECT_EQ(controller.getSlotIndex(), static_cast<int>(i));
        stage::Node* placeholder = find(container, "stadium_" + std::to_string(i));
        ASSERT_NE(placeholder, nullptr);
        EXPECT_EQ(controller.getPlaceholder(), placeholder);
        EXPECT_FALSE(placeholder->isVisible());
        // The layout file follows the slot index, not the stadium's own name: stadium_3 in slot 2
        // uses Stadium2Node.
        EXPECT_EQ(controller.getLayoutFile(), "tournamentLobby/Stadium" + std::to_string(i) + "Node.csb");
        ASSERT_NE(controller.getSlotNode(), nullptr);
        EXPECT_EQ(controller.getSlotNode()->getParent(), placeholder->getParent());
        EXPECT_EQ(controller.getSlotNode()->getPosition(), placeholder->getPosition());
        // Built disabled while the lobby is closed.
        EXPECT_FALSE(slotButton(controller)->isEnabled());
    }
    // The unused placeholders stay as they are.
    EXPECT_TRUE(find(container, "stadium_3")->isVisible());

    // Every later answer builds the slots afresh; the old slot nodes go.
    stage::Handle<stage::Node> oldSlot(slots[0]->getSlotNode());
    setStadiums({{"stadium_1"}});
    lobby->refresh();
    ASSERT_EQ(lobby->getStadiumControllers().size(), 1u);
    EXPECT_EQ(oldSlot->getParent(), nullptr);
    EXPECT_EQ(slot(0).getStadium().getInternalName(), "stadium_1");
    EXPECT_EQ(slot(0).getPlaceholder(), find(container, "stadium_0"));
}

TEST_F(TournamentLobbyTest, eachSlotShowsTheLayoutOfItsStadiumsStateWithItsBubbleOnItsSide)
{
    // One world key: stadiums needing world 2 are locked.
    holdKeys(1);
    // Six stadiums fill six slots, one for each state and bubble variant. Ids count from 1, so the
    // tournament for stadium id 2 below belongs to slot 1 and the one for id 3 to slot 2.
    setStadiums({{"stadium_0", 2}, {"stadium_1", 1}, {"stadium_2", 1}, {"stadium_3", 0, 3725}, {"stadium_4", 0},
                 {"stadium_5", 0, 0}});
    run(71, 2, 3600, R"(, "ticket_buy_in": 2)");
    run(72, 3, 25 * 3600, "", R"({"bought_in": true, "rank": 0})");
    lobby->refresh();
    ASSERT_EQ(lobby->getStadiumControllers().size(), 6u);

    struct Expected
    {
        int layout;
        std::string file;
        // The name of a child that has to be found inside the bubble, which shows that the right
        // bubble layout was loaded.
        const char* bubbleChild; // null: no bubble
        bool bubbleShown;
        // Whether the slot's update timer runs right after the refresh. Slot 3 has a countdown,
        // but its bubble starts closed, so no timer is expected until the bubble is opened.
        bool timer;
    };
    const Expected expected[] = {
        {TournamentStadiumController::kLayoutLocked, "tournamentLobby/LockedStadiumNode.csb", "descriptionLabel", false, false},
        {TournamentStadiumController::kLayoutPlayable, "tournamentLobby/Stadium1Node.csb", "enterButton", true, true},
        {TournamentStadiumController::kLayoutPlayed, "tournamentLobby/Stadium2Node.csb", "yourRankLabel", true, true},
        {TournamentStadiumController::kLayoutNoTournament, "tournamentLobby/Stadium3Node.csb", "textNode", false, false},
        {TournamentStadiumController::kLayoutNoTournament, "tournamentLobby/Stadium4Node.csb", "okButton", false, false},
        // A next tournament starting within this second: no bubble at all.
        {TournamentStadiumController::kLayoutNoTournament, "tournamentLobby/Stadium5Node.csb", nullptr, false, false},
    };
    for (size_t i = 0; i < 6; ++i)
    {
        SCOPED_TRACE(i);
        TournamentStadiumController& controller = slot(i);
        EXPECT_EQ(controller.getLayoutState(), expected[i].layout);
        EXPECT_EQ(controller.getLayoutFile(), expected[i].file);
        EXPECT_EQ(controller.getSlotNode()->isScheduled(TournamentStadiumController::kUpdateKey), expected[i].timer);
        stage::Node* bubble = controller.getBubble();
        if (expected[i].bubbleChild == nullptr)
        {
            EXPECT_EQ(bubble, nullptr);
            continue;
        }
        ASSERT_NE(bubble, nullptr);
        EXPECT_NE(find(bubble, expected[i].bubbleChild), nullptr);
        EXPECT_EQ(bubble->getParent(), controller.getSlotNode());
        EXPECT_EQ(bubble->isVisible(), expected[i].bubbleShown);
        // Left-hand bubbles for even slots, right-hand ones for odd slots.
        EXPECT_EQ(bubble->getPosition().x < 0.0f, i % 2 == 0);
    }

    // The name on every slot but the no-tournament ones.
    EXPECT_EQ(textOf(find(slot(0).getSlotNode(), "nameLabel")), "Stadium 1");
    EXPECT_EQ(textOf(find(slot(2).getSlotNode(), "nameLabel")), "Stadium 3");
    // The layout without a tournament has a nameLabel too, but it does not carry the stadium's
    // name.
    EXPECT_NE(textOf(find(slot(3).getSlotNode(), "nameLabel")), "Stadium 4");
    // World 2 is not in the catalogue of two worlds: the world number stands in for the level.
    EXPECT_EQ(textOf(find(slot(0).getSlotNode(), "unlocksAtLabel")), "LEVEL 2");
    EXPECT_EQ(textOf(find(slot(0).getBubble(), "descriptionLabel")),
              "This tournament will unlock when you reach level 2 on the map!");
    // Rank 0 is the first place; 25 hours left read in days and hours.
    EXPECT_EQ(textOf(find(slot(2).getBubble(), "yourRankLabel")), "#1");
    const std::string natural = textOf(find(slot(2).getBubble(), "timeLeftLabel"));
    // The next tournament's countdown: 1 h 2 min 5 s.
    stage::Node* countdown = find(slot(3).getBubble(), "textNode");
    // 3725 seconds are 3600 + 2 * 60 + 5. Each part is a label of its own, padded to two digits.
    EXPECT_EQ(textOf(find(countdown, "hourLabel")) + ":" + textOf(find(countdown, "minuteLabel")) + ":" +
                  textOf(find(countdown, "secondLabel")),
              "01:02:05");

    // The formatters count in microseconds, so the seconds are scaled up. Comparing with the
    // formatter's own result ties the label to the chosen form and the remaining time, not to
    // particular wording.
    EXPECT_EQ(natural, garden::NaturalTimeFormatter().toString(25 * 3600 * garden::kMicrosPerSecond));
    // An hour later exactly 24 hours are left: the timer's refresh switches to the digital form.
    host.step(3600.0);
    EXPECT_EQ(textOf(find(slot(2).getBubble(), "timeLeftLabel")),
              garden::DigitalTimeFormatter().toString(24 * 3600 * garden::kMicrosPerSecond));
}

TEST_F(TournamentLobbyTest, theLockedLevelIsTheFirstLevelOfTheRequiredWorldInTheCatalogue)
{
    holdKeys(0);
    // World 0 has ten levels, so the first level of world 1 is number 11 in the catalogue. The
    // second stadium requires world -1, which even zero keys satisfy.
    setStadiums({{"stadium_0", 1}, {"stadium_1", -1}});
    lobby->refresh();
    EXPECT_EQ(textOf(find(slot(0).getSlotNode(), "unlocksAtLabel")), "LEVEL 11");
    // A stadium needing no world is opened: no tournament.
    EXPECT_EQ(slot(1).getLayoutState(), TournamentStadiumController::kLayoutNoTournament);
}

TEST_F(TournamentLobbyTest, theHillCountsDownTheCurrentTournamentOrTheNextOne)
{
    holdKeys(1);
    struct Case
    {
        const char* what;
        long long endsIn;        // -1: no running tournament
        std::string userState;
        long long nextStartsIn;  // -1: none
        // Names the detail node that must be visible: the first has a title label and serves
        // tournaments the player has not entered, the second has a rank label and serves entered
        // ones.
        const char* detail;      // "1", "2" or "" for none
        std::string time;
        std::string extra;
    };
    // 3661 seconds give 01:01:01, and rank 4 is shown as 5. Without a rank the 40 entries count as
    // the rank, so 41 is shown. A running tournament takes precedence over the next one: when it
    // ends within this second, the hill shows no countdown, although another tournament starts in
    // 30 seconds.
    const Case cases[] = {
        {"entered", 3661, R"({"bought_in": true, "rank": 4})", -1, "2", "01:01:01", "5"},
        {"entered without a rank", 59, R"({"bought_in": true})", -1, "2", "00:00:59", "41"},
        {"not entered", 7200, "", 30, "1", "02:00:00", "TOURNAMENT ENDS"},
        {"ending within this second", 0, "", 30, "", "", ""},
        {"only a next one", -1, "", 90, "1", "00:01:30", "NEXT TOURNAMENT"},
        {"a next one starting now", -1, "", 0, "", "", ""},
    };
    int id = 500;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        // Drops the stadium and tournament of the previous row, which would otherwise still be
        // running when a row with only a next tournament is checked.
        TournamentManager::resetInstance();
        setStadiums({{"stadium_0", 1, c.nextStartsIn}});
        if (c.endsIn >= 0)
            run(++id, 1, c.endsIn, R"(, "total_entries": 40)", c.userState);
        // The hill takes its countdown from the manager's data, so no slots have to be built with
        // refresh here.
        lobby->refreshUI();
        EXPECT_TRUE(lobby->getHillNode()->isVisible());
        stage::Node* first = lobby->getFirstDetailNode();
        stage::Node* second = lobby->getSecondDetailNode();
        EXPECT_EQ(first->isVisible(), std::string(c.detail) == "1");
        EXPECT_EQ(second->isVisible(), std::string(c.detail) == "2");
        // With both detail nodes hidden there are no labels left to compare.
        if (*c.detail == '\0')
            continue;
        stage::Node* shown = *c.detail == '1' ? first : second;
        EXPECT_EQ(textOf(shown->getChildByName("hourLabel")) + ":" + textOf(shown->getChildByName("minuteLabel")) + ":" +
                      textOf(shown->getChildByName("secondLabel")),
                  c.time);
        EXPECT_EQ(textOf(shown->getChildByName(*c.detail == '1' ? "eventTitleLabel" : "rankLabel")), c.extra);
    }

    // Before the second level is unlocked there is no hill.
    levels()->setLevelUnlocked(level::LevelId(0, 1), false);
    lobby->refreshUI();
    EXPECT_FALSE(lobby->getHillNode()->isVisible());
}

TEST_F(TournamentLobbyTest, theHillAndThePlayedBubbleShowTheOneRankTheServerGave)
{
    // The server counts ranks from 0; both places show the rank plus one. A player without a rank
    // is given the tournament's entry count.
    holdKeys(1);
    struct Case
    {
        const char* what;
        std::string userState;
        std::string shown;
    };
    const Case cases[] = {
        {"first place", R"({"bought_in": true, "rank": 0})", "1"},
        {"fourth place", R"({"bought_in": true, "rank": 3})", "4"},
        {"no rank yet", R"({"bought_in": true})", "41"},
    };
    int id = 600;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        TournamentManager::resetInstance();
        setStadiums({{"stadium_0", 1}});
        std::shared_ptr<tournament::Tournament> cup = run(++id, 1, 7200, R"(, "total_entries": 40)", c.userState);
        // Both calls are needed: refresh builds the slot and its bubble, while refreshUI brings
        // the hill's labels up to date.
        lobby->refresh();
        lobby->refreshUI();
        ASSERT_EQ(slot(0).getLayoutState(), TournamentStadiumController::kLayoutPlayed);
        EXPECT_EQ(textOf(lobby->getSecondDetailNode()->getChildByName("rankLabel")), c.shown);
        EXPECT_EQ(textOf(find(slot(0).getBubble(), "yourRankLabel")), "#" + c.shown);

        // A later user state moves both on together.
        cup->setUserState(json(R"({"bought_in": true, "rank": 2})"));
        // The bubble picks up the new rank from its own timer, so the clock has to move. The hill
        // is updated by the explicit call that follows.
        host.advance(0.6);
        lobby->refreshUI();
        EXPECT_EQ(textOf(lobby->getSecondDetailNode()->getChildByName("rankLabel")), "3");
        EXPECT_EQ(textOf(find(slot(0).getBubble(), "yourRankLabel")), "#3");
    }
}

TEST_F(TournamentLobbyTest, theLobbyOpensOnceForTwoClicksDuringItsFadeAndClosesBackToWhereTheMapWas)
{
    setStadiums({{"stadium_0"}});
    lobby->refresh();
    // A position other than the origin, so that closing the lobby can be seen to restore exactly
    // this one.
    mapNode->setPosition(30.0f, -200.0f);
    stage::Node* container = lobby->getContainer();
    const stage::Vector2 home = container->getPosition();
    ASSERT_LT(home.y, 0.0f);
    EXPECT_EQ(lobby->getState(), TournamentsViewController::kStateHill);
    EXPECT_FALSE(lobby->isLobbyShown());

    host.advance(0.6);
    lobby->getTournamentButton()->releaseUpEvent();
    EXPECT_EQ(lobby->getState(), TournamentsViewController::kStateMoving);
    EXPECT_FALSE(lobby->getTournamentButton()->isEnabled());
    // The slots can be used as soon as the lobby starts to open, not just at the end of the fade.
    EXPECT_TRUE(slotButton(slot(0))->isEnabled());
    host.advance(0.6);
    // Clicks while moving, from the hill's button or the map's back button, do nothing.
    lobby->onButtonClicked(nullptr);
    lobby->onButtonClicked(lobby->getTournamentButton());
    EXPECT_EQ(lobby->getState(), TournamentsViewController::kStateMoving);
    // The container arrives after 1.0 s, the lobby is opened at the end of its 1.2 s fade.
    host.advance(0.5);
    EXPECT_EQ(container->getPosition(), stage::Vector2(0.0f, 0.0f));
    // 1.1 seconds have passed. The map keeps its x, while its y ends at the negated resting height
    // of the container, whatever it was before.
    EXPECT_EQ(mapNode->getPosition(), stage::Vector2(30.0f, -home.y));
    // At 1.3 seconds the fade is over as well, and the state changes from moving to open.
    host.advance(0.2);
    EXPECT_EQ(lobby->getState(), TournamentsViewController::kStateLobby);
    EXPECT_EQ(lobby->getLobbyNode()->getOpacity(), 255);
    EXPECT_TRUE(lobby->isLobbyShown());
    EXPECT_TRUE(slotButton(slot(0))->isEnabled());

    // A refresh while open keeps the new slots usable.
    lobby->refresh();
    EXPECT_TRUE(slotButton(slot(0))->isEnabled());

    // A null sender closes the open lobby. The hill's button comes back and the slots are disabled
    // at once, before the movement has ended; the second click falls into that movement and is
    // ignored.
    lobby->onButtonClicked(nullptr);
    EXPECT_EQ(lobby->getState(), TournamentsViewController::kStateMoving);
    EXPECT_TRUE(lobby->getTournamentButton()->isEnabled());
    EXPECT_FALSE(slotButton(slot(0))->isEnabled());
    lobby->onButtonClicked(nullptr);
    host.advance(1.1);
    EXPECT_EQ(lobby->getState(), TournamentsViewController::kStateHill);
    EXPECT_EQ(container->getPosition(), home);
    EXPECT_EQ(mapNode->getPosition(), stage::Vector2(30.0f, -200.0f));
    EXPECT_FALSE(lobby->isLobbyShown());
    // With the lobby closed, the hill has to be drawn above the lobby node again.
    EXPECT_GT(lobby->getHillNode()->getLocalZOrder(), lobby->getLobbyNode()->getLocalZOrder());
}

TEST_F(TournamentLobbyTest, playableAndPlayedBubblesStayWhileAnotherOpensAndHideableOnesClose)
{
    holdKeys(1);
    // Slot 0 becomes playable, slot 1 is locked because it needs world 2 with 1 key held, slot 2
    // has a countdown to its next tournament and slot 3 is already entered. The last one has
    // stadium id 4.
    setStadiums({{"stadium_0", 1}, {"stadium_1", 2}, {"stadium_2", 0, 600}, {"stadium_3", 1}});
    run(81, 1, 3600);
    run(82, 4, 3600, "", R"({"bought_in": true})");
    lobby->refresh();
    TournamentStadiumController& playable = slot(0);
    TournamentStadiumController& locked = slot(1);
    TournamentStadiumController& next = slot(2);
    TournamentStadiumController& played = slot(3);
    ASSERT_EQ(locked.getLayoutState(), TournamentStadiumController::kLayoutLocked);
    ASSERT_EQ(next.getLayoutState(), TournamentStadiumController::kLayoutNoTournament);

    // The playable and played bubbles cannot be closed from their stadiums.
    playable.onStadiumClicked(nullptr);
    played.onStadiumClicked(nullptr);
    host.advance(0.3);
    EXPECT_TRUE(playable.getBubble()->isVisible());
    EXPECT_TRUE(played.getBubble()->isVisible());

    locked.onStadiumClicked(nullptr);
    EXPECT_TRUE(locked.getBubble()->isVisible());
    EXPECT_TRUE(locked.isBubbleAnimating());
    // Clicks while it scales are ignored.
    locked.onStadiumClicked(nullptr);
    host.advance(0.3);
    EXPECT_TRUE(locked.getBubble()->isVisible());
    EXPECT_FLOAT_EQ(locked.getBubble()->getScale(), 1.0f);

    // Opening the countdown bubble closes the locked one and starts the countdown timer.
    next.onStadiumClicked(nullptr);
    EXPECT_TRUE(next.getSlotNode()->isScheduled(TournamentStadiumController::kUpdateKey));
    host.advance(0.3);
    EXPECT_FALSE(locked.getBubble()->isVisible());
    EXPECT_TRUE(next.getBubble()->isVisible());
    EXPECT_TRUE(playable.getBubble()->isVisible());
    EXPECT_TRUE(played.getBubble()->isVisible());

    // Its OK button closes it and stops the timer.
    next.onOKButtonPressed(nullptr);
    // The timer stops at the press itself, while the bubble needs until the end of its scaling to
    // become invisible.
    EXPECT_FALSE(next.getSlotNode()->isScheduled(TournamentStadiumController::kUpdateKey));
    host.advance(0.3);
    EXPECT_FALSE(next.getBubble()->isVisible());
}

TEST_F(TournamentLobbyTest, theBuyInDecidesBetweenFreeAndItsCostAndANegativeOneIsNeverAffordable)
{
    holdKeys(1);
    struct Case
    {
        const char* what;
        int buyIn;
        uint64_t tickets;
        bool free;
        bool requested;
    };
    // The label and the check treat a negative cost differently: -1 is shown as free, yet 100
    // tickets do not pay for it, and the press leads to the ticket shop. With a cost of 3, exactly
    // 3 tickets are enough and 2 are not.
    const Case cases[] = {
        {"free without tickets", 0, 0, true, true},
        {"paid with enough tickets", 3, 3, false, true},
        {"paid with too few tickets", 3, 2, false, false},
        {"negative", -1, 100, true, false},
    };
    int id = 600;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        TournamentManager::resetInstance();
        setStadiums({{"stadium_0", 1}});
        run(++id, 1, 3600, R"(, "ticket_buy_in": )" + std::to_string(c.buyIn));
        holdTickets(c.tickets);
        lobby->refresh();
        stage::Node* bubble = slot(0).getBubble();
        ASSERT_NE(bubble, nullptr);
        EXPECT_EQ(find(bubble, "freeLabel")->isVisible(), c.free);
        EXPECT_EQ(find(bubble, "costLabel")->isVisible(), !c.free);
        EXPECT_EQ(find(bubble, "ticketSprite")->isVisible(), !c.free);
        if (!c.free)
        {
            EXPECT_EQ(textOf(find(bubble, "costLabel")), std::to_string(c.buyIn));
        }

        lobby->requests.clear();
        lobby->pending.clear();
        slot(0).onEnterTournamentClicked(nullptr);
        // One frame lets the queue show the modal that the press has asked for.
        host.step();
        // A press has one of two results, never both: a request with the waiting spinner, or the
        // ticket shop without a request.
        EXPECT_EQ(lobby->requests, c.requested ? std::vector<int>{id} : std::vector<int>{});
        EXPECT_EQ(ticketShops(), c.requested ? 0u : 1u);
        EXPECT_EQ(shownOf<glazons::WaitingModal>().size(), c.requested ? 1u : 0u);
        lobby->pending.clear();
        closeShownModals();
    }
}

TEST_F(TournamentLobbyTest, thePrizesOfTheFirstBandShowInTheBubbleAndATournamentWithoutPrizesShowsNone)
{
    holdKeys(1);
    setStadiums({{"stadium_0", 1}, {"stadium_1", 1}, {"stadium_2", 1}});
    // Two prize bands, of which the bubble shows the first: amounts 5 and 2 in the node for two
    // prizes. The single prize of the second band must not appear.
    run(91, 1, 3600, R"(, "tournament_prizes": [{"prize_code_internal": "goldenGlazons:5,mysteryBoxes:2"},
                                             {"prize_code_internal": "goldenGlazons:1"}])");
    run(92, 2, 3600, R"(, "tournament_prizes": [{"prize_code_internal": "goldenGlazons:250"}])");
    run(93, 3, 3600);
    lobby->refresh();

    stage::Node* pair = slot(0).getBubble();
    EXPECT_FALSE(find(pair, "prizeNode_1")->isVisible());
    stage::Node* prizes = find(pair, "prizeNode_2");
    EXPECT_TRUE(prizes->isVisible());
    EXPECT_EQ(textOf(find(prizes, "prizeCostLabel_1")), "5");
    EXPECT_EQ(textOf(find(prizes, "prizeCostLabel_2")), "2");
    // Two short amounts move the pair to the right.
    stage::Handle<stage::Node> fresh(layout::Loader::getInstance().createNode("tournamentLobby/LeftEnterBubbleNode.csb"));
    EXPECT_FLOAT_EQ(prizes->getPosition().x, find(fresh.get(), "prizeNode_2")->getPosition().x + 10.0f);

    stage::Node* single = find(slot(1).getBubble(), "prizeNode_1");
    EXPECT_TRUE(single->isVisible());
    EXPECT_FALSE(find(slot(1).getBubble(), "prizeNode_2")->isVisible());
    EXPECT_EQ(textOf(find(single, "prizeCostLabel_1")), "250");

    EXPECT_FALSE(find(slot(2).getBubble(), "prizeNode_1")->isVisible());
    EXPECT_FALSE(find(slot(2).getBubble(), "prizeNode_2")->isVisible());
}

TEST_F(TournamentLobbyTest, eachStartAnswerHidesTheSpinnerAndOnlyStartedOrNotEnoughTicketsLeadOn)
{
    holdKeys(1);
    struct Case
    {
        const char* what;
        StartState answer;
        bool toMap;
        size_t shops;
    };
    // The started row comes last because it switches scenes: a later row would no longer find the
    // fixture's scene running.
    const Case cases[] = {
        {"refused", StartState::Error1001, false, 0},
        {"failed", StartState::Failed, false, 0},
        {"not enough tickets", StartState::Error1002, false, 1},
        {"started", StartState::Started, true, 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        TournamentManager::resetInstance();
        setStadiums({{"stadium_0", 1}});
        std::shared_ptr<tournament::Tournament> cup = run(77, 1, 3600, R"(, "ticket_buy_in": 1)");
        // Five tickets cover the cost of 1, so the request does go out. The shop in the third row
        // is therefore opened by the server's answer and not by the check made before sending.
        holdTickets(5);
        lobby->refresh();
        lobby->requests.clear();
        lobby->pending.clear();
        TournamentStadiumController& controller = slot(0);
        controller.onEnterTournamentClicked(nullptr);
        host.step();
        EXPECT_TRUE(controller.isStarting());
        EXPECT_EQ(shownOf<glazons::WaitingModal>().size(), 1u);
        // A second press while the request is out sends nothing.
        controller.onEnterTournamentClicked(nullptr);
        ASSERT_EQ(lobby->requests, std::vector<int>{77});

        lobby->pending.front()(c.answer);
        host.step();
        EXPECT_FALSE(controller.isStarting());
        EXPECT_TRUE(shownOf<glazons::WaitingModal>().empty());
        EXPECT_EQ(ticketShops(), c.shops);
        if (c.toMap)
        {
            auto* map = dynamic_cast<glazons::TournamentMapScene*>(destinationOfSwitch());
            ASSERT_NE(map, nullptr);
            // The map has to hold the very object the manager gave out, not another tournament
            // with the same id.
            EXPECT_EQ(map->getTournament(), cup);
        }
        else
        {
            EXPECT_EQ(stage::Director::getInstance().getRunningScene(), scene.get());
        }
        closeShownModals();
    }
}

TEST_F(TournamentLobbyTest, aSlotRebuiltBeforeTheAnswerDropsItAndTakesItsSpinnerAway)
{
    holdKeys(1);
    setStadiums({{"stadium_0", 1}});
    // No buy-in is given and no tickets are held, yet the request goes out: a missing cost counts
    // as free.
    run(78, 1, 3600);
    lobby->refresh();
    slot(0).onEnterTournamentClicked(nullptr);
    host.step();
    ASSERT_EQ(lobby->pending.size(), 1u);
    ASSERT_EQ(shownOf<glazons::WaitingModal>().size(), 1u);

    // Rebuilds the slot while its request is still out. The new slot is not starting, and the old
    // one's spinner has to disappear although no answer has arrived.
    lobby->refresh();
    host.advance(0.5);
    EXPECT_TRUE(shownOf<glazons::WaitingModal>().empty());
    // The stored callback outlives the slot that made it. It is called with the two answers that
    // would normally lead on, to the map and to the shop, and neither may have an effect.
    lobby->pending.front()(StartState::Started);
    lobby->pending.front()(StartState::Error1002);
    // Leaves time for a scene switch or a shop to appear, so that their absence means something.
    host.advance(1.0);
    EXPECT_EQ(stage::Director::getInstance().getRunningScene(), scene.get());
    EXPECT_EQ(ticketShops(), 0u);
}

TEST_F(TournamentLobbyTest, thePlayedBubbleOpensTheTournamentMapThroughTheLoadingScene)
{
    holdKeys(1);
    setStadiums({{"stadium_0", 1}});
    std::shared_ptr<tournament::Tournament> cup = run(79, 1, 3600, "", R"({"bought_in": true, "rank": 2})");
    lobby->refresh();
    ASSERT_EQ(slot(0).getLayoutState(), TournamentStadiumController::kLayoutPlayed);
    host.advance(0.6);
    // Searched from the bubble, because the slot node has a playButton of its own.
    auto* play = dynamic_cast<stage::Button*>(find(slot(0).getBubble(), "playButton"));
    ASSERT_NE(play, nullptr);
    play->releaseUpEvent();
    auto* map = dynamic_cast<glazons::TournamentMapScene*>(destinationOfSwitch());
    ASSERT_NE(map, nullptr);
    EXPECT_EQ(map->getTournament(), cup);
}

} // namespace
} // namespace korvane::test
