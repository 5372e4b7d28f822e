// The friends' requests dialog against the local game server: the rows it builds, the spinner it
// shows only while an update is on its way, accept-all one answer at a time, a full lives storage,
// failed answers; and the intro and notification dialogs.
#include "collapse/KVResources.h"
#include "data/KVDataManager.h"
#include "data/KVJsonValueFormatter.h"
#include "economy/KVEconomy.h"
#include "economy/ResourceStorage/KVSimpleResourceStorage.h"
#include "game/GZLocalNotificationHelper.h"
#include "game/Nodes/GZCreateAndInit.h"
#include "game/Nodes/Modals/GZAskForNotificationsModal.h"
#include "game/Nodes/Modals/GZGameRequestsIntroModal.h"
#include "game/Nodes/Modals/GZGameRequestsModal.h"
#include "game/Nodes/Modals/GZModalPattern.h"
#include "game/Nodes/Modals/GZWaitingModal.h"
#include "garden/KVGarden.h"
#include "native/KVSocialManager.h"
#include "network/KVGameServerSessionManager.h"
#include "network/KVHttpClient.h"
#include "platform/skeleton/SkeletonAnimation.h"
#include "platform/stage/ScrollView.h"
#include "tests/game/Nodes/Modals/GZGameModalFixture.h"
#include "tests/support/KVGameServer.h"
#include "userinterface/KVUserInterfaceServiceLocator.h"
#include "userinterface/Modals/Base/KVGenericMessageModal.h"
#include "userinterface/Modals/Base/KVModalFactory.h"
#include "utility/KVCallbackList.h"
#include "utility/KVFileUtil.h"

#include <unistd.h>

#include <filesystem>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace korvane::test {
namespace {

using data::Value;

Value parseJson(const std::string& text) { return data::JsonValueFormatter().parseString(text); }

// The full name is built as first name plus "Smith", so a row that showed it instead of the first
// name would read "Bob Smith" and fail.
std::shared_ptr<native::SocialUser> facebookUser(const std::string& id, const std::string& first)
{
    return std::make_shared<native::SocialUser>(false, id, first + " Smith", first, "Smith", "", "", "", true,
                                                native::KVSocialNetworkFacebook);
}

// Signs in under the package name the local server uses.
class RequestsSession : public network::GameServerSessionManager
{
public:
    std::string gameServerPackageName() const override { return GameServer::kPackageName; }
};

// The dialog with the test's social manager, counting its reloads and the stops of life production.
class TestRequestsModal : public glazons::GameRequestsModal
{
public:
    // A dialog given its list shows it at once, without a fetch. The constructor below gives none,
    // and that dialog asks the server for the list and waits.
    TestRequestsModal(native::SocialManager* social, const Value& requests)
        : glazons::GameRequestsModal(requests), m_social(social)
    {
    }
    explicit TestRequestsModal(native::SocialManager* social) : m_social(social) {}
    void reload() override
    {
        // Only counted here; the real reload still runs, so the tests see its effect on the rows
        // and on the dialog.
        ++reloads;
        glazons::GameRequestsModal::reload();
    }
    int reloads = 0;
    // The override counts instead of calling the base, so no producers have to exist for these
    // tests.
    int productionStops = 0;

protected:
    native::SocialManager& socialManager() const override { return *m_social; }
    void stopProducingLives() override { ++productionStops; }

private:
    // Not owned. The fixture's social manager has to outlast the dialog's use of it.
    native::SocialManager* m_social;
};

// The intro dialog with the same social manager put in, so that it sees the connection state the
// test has set.
class TestIntroModal : public glazons::GameRequestsIntroModal
{
public:
    explicit TestIntroModal(native::SocialManager* social) : m_social(social) {}

protected:
    native::SocialManager& socialManager() const override { return *m_social; }

private:
    native::SocialManager* m_social;
};

// One server and one garden serve the whole suite, while the economy, the session and the social
// manager are rebuilt for each test. State left on the server must therefore be reset in SetUp.
class GameRequestsModalTest : public GameModalFixture
{
protected:
    static void SetUpTestSuite()
    {
        s_server = new GameServer();
        garden::Garden::init([](std::function<void(float)>) {}, [] {});
    }
    static void TearDownTestSuite()
    {
        garden::Garden::destroy();
        delete s_server;
        s_server = nullptr;
    }

    void SetUp() override
    {
        // Skipping ends SetUp here, but gtest still calls TearDown, which recognises the case by
        // the social manager that was never made.
        if (!s_server->running())
            GTEST_SKIP() << "the local game server could not be started (python3 is needed)";
        // Faults stay on the shared server until they are taken back. The failed-fetch test leaves
        // "social_pending" failing, and without this reset the next fetch would fail as well.
        for (const char* route : {"signin", "social_update", "social_pending"})
            s_server->fault(route, "none");
        s_server->command("requests null");
        s_server->command("requests_sticky off");
        // A singleton left by an earlier test is destroyed first, so each test starts with an
        // economy of its own.
        if (economy::Economy::isInitialized())
            economy::Economy::destroy();
        economy::Economy::init();
        storage = std::make_shared<economy::SimpleResourceStorage>();
        storage->addType(collapse::Resources::s_lives);
        // The capacity of 5 is what the tests count against: 4 lives and one claim fill the
        // storage, 1 life and three claims leave room.
        storage->setCapacity(economy::ResourceAmount(collapse::Resources::s_lives, 5));
        economy::Economy::getInstance()->getResourceStorage()->addStorage(storage);
        if (userinterface::UserInterfaceServiceLocator::isInitialized())
            userinterface::UserInterfaceServiceLocator::destroy();
        userinterface::UserInterfaceServiceLocator::init(new userinterface::ModalFactory(), nullptr, nullptr, nullptr);

        // mkdtemp writes the final name over the X's, so the pattern has to be a writable array
        // and not a string literal.
        char pattern[] = "/tmp/gz_requests_XXXXXX";
        ASSERT_NE(::mkdtemp(pattern), nullptr);
        directory = pattern;
        auto fileToken = utility::FileUtil::getInstance()->configure(directory);
        auto httpToken = network::HttpClient::getInstance()->configure();
        network::HttpClient::getInstance()->setResposeCallbackDispatcher(nullptr);
        session = std::make_unique<RequestsSession>();
        // The signing values must be in place before the session connects, because the sign-in
        // uses them.
        session->setSignInSigning(GameServer::kSignInPrefix, GameServer::kSignInConstant);
        session->configure(fileToken, httpToken, s_server->baseUrl());
        bool done = false;
        session->connectToGameServer(callbacks.create<void(bool)>([&](bool) { done = true; }));
        // The flag only says that the attempt has ended, whichever way. Whether it succeeded is
        // asked of the session next.
        ASSERT_TRUE(pumpHttpUntil([&] { return done; }));
        ASSERT_TRUE(session->isConnectedToGameServer());
        social = std::make_unique<native::SocialManager>(session.get());
        social->setGraphEndpoint(s_server->baseUrl() + "/graph");
        // The network is marked as connected without a login. "me" is the player, "bob" and "cid"
        // are friends, and any other id in the tests is a user the network does not know.
        social->connectToNetworkCompleted(native::KVSocialNetworkFacebook, true, false);
        social->setCurrentUser(native::KVSocialNetworkFacebook, facebookUser("me", "Me"));
        social->setFriends(native::KVSocialNetworkFacebook, {facebookUser("bob", "Bob"), facebookUser("cid", "Cid")});
        // Requests started by the set-up get time to finish before the log is cleared, so that
        // they do not turn up among a test's own.
        pumpHttpFor(50);
        s_server->clearLog();
    }

    void TearDown() override
    {
        // Nothing more to undo when SetUp was skipped or stopped before the social manager
        // existed.
        if (!social)
            return;
        pumpHttpFor(20);
        // The dialogs leave the scene before the social manager they point to is destroyed. That
        // manager goes before the session, whose raw pointer it was given.
        disposeShownModals();
        scene->removeAllChildren();
        stage::ReleasePool::instance().drain();
        social.reset();
        session.reset();
        s_server->command("requests null");
        userinterface::UserInterfaceServiceLocator::destroy();
        economy::Economy::destroy();
        std::error_code ignored;
        // The error_code overload reports a failed removal through its argument instead of
        // throwing out of TearDown.
        std::filesystem::remove_all(directory, ignored);
    }

    // The statuses the updates sent so far, in order, as "id:status".
    std::vector<std::string> updates()
    {
        std::vector<std::string> sent;
        Value log = s_server->requestLog();
        for (auto entry = log.vectorConstBegin(); entry != log.vectorConstEnd(); ++entry)
        {
            const std::string path = entry->at("path").asString();
            // Only updates of a single request count; sign-in, list fetches and picture requests
            // are in the same log.
            if (entry->at("method").asString() != "PUT" || path.find("/game_requests/") == std::string::npos)
                continue;
            const std::string body = entry->at("body").asString();
            // The form key may arrive percent-encoded or plain. The offsets are the lengths of the
            // two keys with their equals sign, 25 and 21, so the position lands on the status
            // digit.
            const size_t at = body.find("game_request%5Bstatus%5D=") != std::string::npos
                                  ? body.find("game_request%5Bstatus%5D=") + 25
                                  : body.find("game_request[status]=") + 21;
            // A path ending in "/game_requests/2.json" gives "2.json" and then "2"; with status
            // digit 2 the entry becomes "2:2".
            std::string id = path.substr(path.rfind('/') + 1);
            id = id.substr(0, id.find(".json"));
            sent.push_back(id + ":" + body.substr(at, 1));
        }
        return sent;
    }

    // A friend asks this player for a life; a life given in answer to this player's ask.
    static std::string ask(const std::string& id, const std::string& from = "bob", const std::string& to = "me",
                           int type = 1)
    {
        // Status 0 is a request still open, sent by the friend to this player. Giving the life
        // moves it to status 1.
        return R"({"id": ")" + id + R"(", "request_type": )" + std::to_string(type) +
               R"(, "status": 0, "sender_facebook_uid": ")" + from + R"(", "recipient_facebook_uid": ")" + to + "\"}";
    }
    static std::string gift(const std::string& id, const std::string& to = "cid", int type = 1)
    {
        // Here this player is the sender, since the ask was theirs, and the friend is the
        // recipient. Status 1 means the life was given; claiming it moves the request to 2.
        return R"({"id": ")" + id + R"(", "request_type": )" + std::to_string(type) +
               R"(, "status": 1, "sender_facebook_uid": "me", "recipient_facebook_uid": ")" + to + "\"}";
    }
    // A failed assertion leaves only this helper. The test that called it goes on, already marked
    // as failed.
    void serve(const std::string& list) { ASSERT_EQ(s_server->command("requests " + list), "OK"); }

    TestRequestsModal* show(TestRequestsModal* modal)
    {
        EXPECT_NE(modal, nullptr);
        // Held before it is pushed, so the pointer handed back stays usable after the dialog has
        // closed and left the scene.
        held.emplace_back(modal);
        queue().pushModal(modal);
        settle();
        return modal;
    }
    TestRequestsModal* showList(const std::string& list)
    {
        return show(glazons::createAndInit<TestRequestsModal>(social.get(), parseJson(list)));
    }

    std::vector<stage::Node*> rows(TestRequestsModal* modal)
    {
        // A dialog without the list gives no rows. Tests then reach for one with at(), which
        // throws instead of reading past the end.
        auto* list = dynamic_cast<stage::ListView*>(glazons::findNamedNode(modal->getRoot(), "listView"));
        return list != nullptr ? list->getItems() : std::vector<stage::Node*>{};
    }
    stage::Node* actionOf(stage::Node* row) { return glazons::findNamedNode(row, "actionButton"); }
    // A dialog counts as shown while it has a parent. This can be asked of a closed one only
    // because the fixture holds it.
    static bool isShown(stage::Node* modal) { return modal->getParent() != nullptr; }

    // The shown dialogs of the class.
    template <class T>
    size_t shownOf()
    {
        size_t count = 0;
        for (userinterface::Modal* modal : queue().getShownModals(scene.get()))
            if (dynamic_cast<T*>(modal) != nullptr)
                ++count;
        return count;
    }
    userinterface::GenericMessageModal* message()
    {
        // Gives the first message found, or null when none is shown, which the tests use as their
        // condition for waiting.
        for (userinterface::Modal* modal : queue().getShownModals(scene.get()))
            if (auto* shown = dynamic_cast<userinterface::GenericMessageModal*>(modal))
                return shown;
        return nullptr;
    }
    uint64_t lives() const { return storage->getAmount(collapse::Resources::s_lives); }
    void setLives(uint64_t amount)
    {
        storage->set(economy::ResourceAmount(collapse::Resources::s_lives, amount));
    }

    static GameServer* s_server;
    std::string directory;
    std::unique_ptr<RequestsSession> session;
    std::unique_ptr<native::SocialManager> social;
    std::shared_ptr<economy::SimpleResourceStorage> storage;
    // Grows with each dialog shown and is emptied only with the fixture, which gtest makes anew
    // for each test.
    std::vector<stage::Handle<stage::Node>> held;
    utility::CallbackList callbacks;
};

GameServer* GameRequestsModalTest::s_server = nullptr;

TEST_F(GameRequestsModalTest, aFetchedListShowsOneRowPerRequestWithTheFriendsFirstNames)
{
    // Five kinds of row in turn: a friend's ask, a life given by a friend, an ask from an unknown
    // user, a request of another type, and an ask addressed to someone else.
    serve("[" + ask("1") + "," + gift("2") + "," + ask("3", "stranger") + "," + ask("4", "bob", "me", 2) + "," +
          ask("5", "bob", "someone") + "]");
    auto* modal = show(glazons::createAndInit<TestRequestsModal>(social.get()));
    EXPECT_EQ(shownOf<glazons::WaitingModal>(), 1u) << "a spinner until the list arrives";
    ASSERT_TRUE(pumpHttpUntil([&] { return modal->getRequests().size() == 5; }));
    settle();
    EXPECT_EQ(shownOf<glazons::WaitingModal>(), 0u);
    EXPECT_FALSE(modal->isWaiting());

    const std::vector<stage::Node*> list = rows(modal);
    ASSERT_EQ(list.size(), 5u);
    // An empty action means that the button's text is not compared; the other fields are checked
    // for every row.
    struct Row
    {
        const char* name;
        const char* description;
        const char* action;
        bool actionShown;
    };
    const Row expected[] = {
        {"Bob", "NEEDS A NEW LIFE!", "Give", true},
        {"Cid", "GAVE YOU A LIFE!", "Accept", true},
        {"", "NEEDS A NEW LIFE!", "Give", true}, // a user the network does not know
        {"NAME", "REQUEST", "", true},           // another kind keeps the row's own texts
        {"Bob", "NEEDS A NEW LIFE!", "Give", false}, // addressed to someone else: no action
    };
    for (size_t i = 0; i < list.size(); ++i)
    {
        SCOPED_TRACE(i);
        EXPECT_EQ(textOf(glazons::findNamedNode(list[i], "nameLabel")), expected[i].name);
        EXPECT_EQ(textOf(glazons::findNamedNode(list[i], "descriptionLabel")), expected[i].description);
        if (*expected[i].action != '\0')
        {
            EXPECT_EQ(textOf(glazons::findNamedNode(list[i], "actionLabel")), expected[i].action);
        }
        ASSERT_NE(actionOf(list[i]), nullptr);
        // The button carries its row's index as its tag, 0 to 4 here. The tests hand the same
        // button to onRequestPressed when they press a row directly.
        EXPECT_EQ(actionOf(list[i])->getTag(), static_cast<int>(i));
        EXPECT_EQ(actionOf(list[i])->isVisible(), expected[i].actionShown);
    }
    EXPECT_EQ(list[0]->getName(), "bob") << "the row is named after the sender, for its picture";
    auto* view = dynamic_cast<stage::ListView*>(glazons::findNamedNode(modal->getRoot(), "listView"));
    EXPECT_TRUE(view->isTouchEnabled()) << "five rows scroll";

    // A single row needs no scrolling, so touch is off for its list.
    auto* few = showList("[" + ask("7") + "]");
    EXPECT_FALSE(dynamic_cast<stage::ListView*>(glazons::findNamedNode(few->getRoot(), "listView"))->isTouchEnabled());
    few->hideModal(true);
    modal->hideModal(true);
}

TEST_F(GameRequestsModalTest, picturesAreAskedForTheRowsNearTheTopOncePerRowAndOnlyForFriends)
{
    // Nine rows: friends, a stranger and one without a sender.
    std::string list = "[";
    const char* senders[] = {"bob", "cid", "stranger", "bob", "cid", "bob", "cid", "bob", "cid"};
    for (int i = 0; i < 9; ++i)
        list += (i > 0 ? "," : "") + ask(std::to_string(i + 1), senders[i]);
    // The last entry, at row index 9, has no sender key at all, which differs from a sender the
    // network does not know.
    list += R"(, {"id": "10", "request_type": 1, "status": 0, "recipient_facebook_uid": "me"}])";
    auto* modal = showList(list);
    auto pictureAsks = [&] {
        // Requests need time to reach the server before they are counted. The count runs from the
        // start of the test, not from the previous call.
        pumpHttpFor(50);
        size_t count = 0;
        Value log = s_server->requestLog();
        for (auto entry = log.vectorConstBegin(); entry != log.vectorConstEnd(); ++entry)
            if (entry->at("path").asString().find("/graph/") != std::string::npos)
                ++count;
        return count;
    };
    // The set records rows looked at, not pictures requested: row 2 belongs to the stranger and is
    // in it all the same.
    EXPECT_EQ(modal->getRequestedPictures(), (std::set<int>{0, 1, 2, 3, 4, 5}));
    const size_t first = pictureAsks();
    // Rows 0 to 5 without the stranger's leave five at most. The lower bound is only one because
    // bob and cid repeat, and it is left open whether a repeated friend costs another request.
    EXPECT_GE(first, 1u);
    EXPECT_LE(first, 5u) << "no picture for the stranger";

    modal->loadFriendsNearIndex(6);
    // Rows 6 to 8 join the six from before. Row 9 is in reach but has no sender to ask for.
    EXPECT_EQ(modal->getRequestedPictures(), (std::set<int>{0, 1, 2, 3, 4, 5, 6, 7, 8})) << "nothing unloaded";
    modal->loadFriendsNearIndex(5);
    EXPECT_EQ(modal->getRequestedPictures().count(9), 0u) << "a row without a sender is skipped";
    EXPECT_EQ(rows(modal).at(9)->getName(), "") << "the layout's own name does not count as a sender";
    EXPECT_EQ(rows(modal).at(2)->getName(), "stranger");
}

TEST_F(GameRequestsModalTest, aFailedFetchTakesTheSpinnerDownAndCloses)
{
    // Set before the dialog is made, because a dialog without a list starts its fetch when it is
    // shown.
    s_server->fault("social_pending", "status 500");
    auto* modal = show(glazons::createAndInit<TestRequestsModal>(social.get()));
    // The wait must have begun, or the condition below would hold at once and prove nothing about
    // the failed answer.
    ASSERT_TRUE(modal->isWaiting());
    ASSERT_TRUE(pumpHttpUntil([&] { return !modal->isWaiting(); }));
    settle();
    EXPECT_EQ(shownOf<glazons::WaitingModal>(), 0u);
    EXPECT_FALSE(isShown(modal));
}

TEST_F(GameRequestsModalTest, acceptingTheLastRequestClosesAfterTheReloadWithoutASpinner)
{
    // The server gets the same list as the dialog: it has to know request 1 to accept the update,
    // and the reload reads the list back from it.
    serve("[" + ask("1") + "]");
    auto* modal = showList("[" + ask("1") + "]");
    const uint64_t before = lives();
    tap(actionOf(rows(modal).at(0)));
    // Checked before any network traffic is pumped, so the spinner has to appear with the tap and
    // not with the answer.
    EXPECT_EQ(shownOf<glazons::WaitingModal>(), 1u) << "the update is on its way";
    // The list becomes empty only when the reload has come back without the answered request.
    ASSERT_TRUE(pumpHttpUntil([&] { return modal->getRequests().empty(); }));
    settle();
    EXPECT_EQ(updates(), std::vector<std::string>{"1:1"});
    EXPECT_EQ(lives(), before) << "giving a life adds none here";
    EXPECT_EQ(shownOf<glazons::WaitingModal>(), 0u);
    EXPECT_FALSE(isShown(modal));
}

TEST_F(GameRequestsModalTest, pressingARowWithNothingToSendShowsNoSpinner)
{
    // The first request is addressed to someone else, the second has status 2 and is already
    // claimed. Neither has a next status to send.
    auto* modal = showList("[" + ask("1", "bob", "someone") + R"(, {"id": "2", "request_type": 1, "status": 2,
        "sender_facebook_uid": "me", "recipient_facebook_uid": "cid"}])");
    for (stage::Node* row : rows(modal))
        modal->onRequestPressed(actionOf(row));
    host.step();
    // An update sent by mistake gets time to reach the server's log before the log is found empty.
    pumpHttpFor(50);
    EXPECT_FALSE(modal->isWaiting());
    EXPECT_EQ(shownOf<glazons::WaitingModal>(), 0u);
    EXPECT_TRUE(updates().empty());
    EXPECT_TRUE(isShown(modal));
}

TEST_F(GameRequestsModalTest, acceptAllClaimsThreeInTurnAndReloadsOnce)
{
    const std::string list = "[" + gift("1") + "," + gift("2") + "," + gift("3") + "]";
    serve(list);
    // Three claims on top of 1 life make 4, one below the capacity, so neither the full-storage
    // message nor the stop of production may occur.
    setLives(1);
    auto* modal = showList(list);
    const int reloadsBefore = modal->reloads;
    tap(glazons::findNamedNode(modal->getRoot(), "acceptAllButton"));
    EXPECT_TRUE(modal->isWaiting());
    // None is allowed as well as one, since the first update may not have reached the server yet.
    // Two would mean that the claims overlap.
    EXPECT_LE(updates().size(), 1u) << "one update at a time";
    ASSERT_TRUE(pumpHttpUntil([&] { return modal->getRequests().empty(); }));
    // Further traffic is let through after the list is empty, so that a second reload or a
    // repeated update would show in the counts.
    pumpHttpFor(50);
    settle();
    // The order matters as well as the number: each claim waits for the answer to the one before,
    // in the order of the list.
    EXPECT_EQ(updates(), (std::vector<std::string>{"1:2", "2:2", "3:2"}));
    EXPECT_EQ(modal->reloads - reloadsBefore, 1);
    EXPECT_EQ(lives(), 4u);
    EXPECT_EQ(modal->productionStops, 0) << "room is left";
    EXPECT_EQ(shownOf<glazons::WaitingModal>(), 0u);
    EXPECT_FALSE(isShown(modal));
}

TEST_F(GameRequestsModalTest, aClaimThatFillsTheLivesStopsTheirProduction)
{
    serve("[" + gift("1") + "," + gift("2") + "]");
    // One claim takes 4 lives to 5, exactly the capacity, and that is the point where production
    // has to stop.
    setLives(4);
    auto* modal = showList("[" + gift("1") + "," + gift("2") + "]");
    tap(actionOf(rows(modal).at(0)));
    // The reload leaves the second gift in the list, so the dialog has a row to show and stays
    // open, unlike after the last request.
    ASSERT_TRUE(pumpHttpUntil([&] { return modal->getRequests().size() == 1; }));
    host.step();
    EXPECT_EQ(lives(), 5u);
    EXPECT_EQ(modal->productionStops, 1);
    EXPECT_FALSE(modal->isWaiting());
    EXPECT_TRUE(isShown(modal));
}

TEST_F(GameRequestsModalTest, fullLivesStopAtAlreadyAtCapacity)
{
    struct Case
    {
        const char* name;
        bool acceptAll;
        std::string list;
        std::vector<std::string> updates;
    };
    // In the third case the ask is answered first, as giving a life needs no room: "1:1" is sent.
    // The gift after it finds 5 of 5 lives, so accept-all stops there and request 3 is never
    // tried.
    const Case cases[] = {
        {"press", false, "[" + gift("1") + "]", {}},
        {"another kind pressed", false, "[" + gift("1", "cid", 2) + "]", {}},
        {"accept all after an ask", true, "[" + ask("1") + "," + gift("2") + "," + gift("3") + "]", {"1:1"}},
    };
    // Set once for all cases, because none of them may change the number of lives.
    setLives(5);
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // The log would otherwise still hold the updates of the case before.
        s_server->clearLog();
        serve(c.list);
        auto* modal = showList(c.list);
        if (c.acceptAll)
            tap(glazons::findNamedNode(modal->getRoot(), "acceptAllButton"));
        else
            tap(actionOf(rows(modal).at(0)));
        // The result is not checked here; a wait that runs out shows as a null message in the
        // assertion below.
        pumpHttpUntil([&] { return message() != nullptr; });
        settle();
        userinterface::GenericMessageModal* shown = message();
        ASSERT_NE(shown, nullptr);
        EXPECT_EQ(shown->getTitle(), "Oops!");
        EXPECT_EQ(shown->getText(), "Already at capacity!");
        pumpHttpFor(50);
        EXPECT_EQ(updates(), c.updates);
        EXPECT_EQ(lives(), 5u);
        EXPECT_FALSE(modal->isWaiting());
        EXPECT_EQ(shownOf<glazons::WaitingModal>(), 0u);
        EXPECT_TRUE(isShown(modal)) << "the unclaimed life stays listed";
        // Both dialogs go before the next case, or message() would find this one's message and end
        // the next wait too early.
        shown->hideModal(false);
        modal->hideModal(false);
        settle();
    }
}

TEST_F(GameRequestsModalTest, aFailedUpdateSaysSoEmptiesTheListAndCloses)
{
    // The fault stays on for both rounds, so a single press and accept-all meet the same failed
    // answer.
    s_server->fault("social_update", "status 500");
    for (bool acceptAll : {false, true})
    {
        SCOPED_TRACE(acceptAll ? "accept all" : "press");
        const std::string list = "[" + gift("1") + "," + gift("2") + "]";
        serve(list);
        setLives(1);
        auto* modal = showList(list);
        if (acceptAll)
            tap(glazons::findNamedNode(modal->getRoot(), "acceptAllButton"));
        else
            tap(actionOf(rows(modal).at(0)));
        ASSERT_TRUE(pumpHttpUntil([&] { return message() != nullptr; }));
        settle();
        EXPECT_EQ(message()->getText(), "An error occurred!");
        // The list is emptied although the server still holds both gifts: after a failure the
        // dialog shows nothing rather than rows whose state is uncertain.
        EXPECT_TRUE(modal->getRequests().empty());
        // A life is credited only after the server has accepted the claim, so a failed one leaves
        // the count at 1.
        EXPECT_EQ(lives(), 1u);
        EXPECT_FALSE(isShown(modal));
        EXPECT_EQ(shownOf<glazons::WaitingModal>(), 0u);
        message()->hideModal(false);
        settle();
    }
}

TEST_F(GameRequestsModalTest, bothInviteButtonsCloseTheirDialogsConnectedOrNot)
{
    // Connected comes first because clearing the network is not undone within the test.
    for (bool connected : {true, false})
    {
        SCOPED_TRACE(connected ? "connected" : "logged off");
        if (!connected)
            social->clearNetwork(native::KVSocialNetworkFacebook);
        auto* requests = showList("[" + ask("1") + "]");
        // The requests dialog is not checked at once. The intro is opened on top, and both must be
        // gone after the last settle.
        tap(glazons::findNamedNode(requests->getRoot(), "inviteFriendsButton"));
        auto* intro = glazons::createAndInit<TestIntroModal>(social.get());
        held.emplace_back(intro);
        queue().pushModal(intro);
        settle();
        EXPECT_FALSE(glazons::findNamedNode(intro->getRoot(), "incentivizedLabel")->isVisible());
        ASSERT_NE(intro->getCharacter(), nullptr);
        EXPECT_EQ(intro->getCharacter()->getCurrent(0)->getAnimationName(), "animation");
        tap(glazons::findNamedNode(intro->getRoot(), "inviteButton"));
        settle();
        EXPECT_FALSE(isShown(requests));
        EXPECT_FALSE(isShown(intro));
    }
}

// Uses the plain fixture, as these dialogs need no server, so the test also runs where the server
// cannot be started.
TEST_F(GameModalFixture, theNotificationAskIsRecordedAndEitherAnswerCloses)
{
    // The number of asks is kept in the data store, so it has to start from nothing for the final
    // count to mean anything.
    data::DataManager::getInstance()->clear();
    glazons::LocalNotificationHelper::init();
    for (const char* answer : {"yesButton", "notNowButton"})
    {
        SCOPED_TRACE(answer);
        stage::Handle<glazons::AskForNotificationsModal> modal(glazons::AskForNotificationsModal::create());
        ASSERT_TRUE(modal);
        queue().pushModal(modal.get());
        settle();
        tap(glazons::findNamedNode(modal->getRoot(), answer));
        settle();
        EXPECT_EQ(modal->getParent(), nullptr);
    }
    // Two rounds give 2: an ask counts whether the player agreed or put it off.
    EXPECT_EQ(data::DataManager::getInstance()->getInt(glazons::LocalNotificationHelper::kDataKeyAskTimes, 0), 2);
    glazons::LocalNotificationHelper::destroy();
    data::DataManager::getInstance()->clear();
}

} // namespace
} // namespace korvane::test
