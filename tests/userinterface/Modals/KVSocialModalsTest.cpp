// The framework's friend selector, game requests and get-more-lives dialogs: which requests a press
// acts on, the room test of a claimed life, approve-all one server answer at a time against the local
// game server, and the refill's transaction.
#include "collapse/KVResources.h"
#include "data/KVJsonValueFormatter.h"
#include "economy/KVEconomy.h"
#include "garden/KVGarden.h"
#include "native/KVSocialManager.h"
#include "network/KVGameServerSessionManager.h"
#include "network/KVHttpClient.h"
#include "platform/stage/Button.h"
#include "platform/stage/Label.h"
#include "tests/support/KVGameServer.h"
#include "tests/userinterface/KVServicesFixture.h"
#include "userinterface/Modals/Base/KVDummyModalBuilder.h"
#include "userinterface/Modals/Base/KVFriendSelectorModal.h"
#include "userinterface/Modals/Base/KVGameRequestsModal.h"
#include "userinterface/Modals/Base/KVGenericMessageModal.h"
#include "userinterface/Modals/Base/KVGetMoreLivesModal.h"
#include "userinterface/Modals/Base/KVModalQueue.h"
#include "utility/KVCallbackList.h"
#include "utility/KVFileUtil.h"

#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace korvane::test {
namespace {

using data::Value;
using userinterface::GameRequestsModal;

// Drives the social dialogs through a recorded scene and checks what they show, what they send and
// what they do to the economy. The request tests share one local game server: SetUp resets its
// state, signs a session in over HTTP, hangs a social manager on it and clears the server's log,
// so the log read later holds the test's own traffic. A test then shows a dialog, presses a
// button, pumps HTTP until the dialog's list or the log changes, and compares captions, held lives
// and sent statuses. The friend selector and refill tests need no server and use the plain dialog
// fixture.
Value parseJson(const std::string& text) { return data::JsonValueFormatter().parseString(text); }

// Walks the tree depth first, so a label's own text comes before the texts of its descendants. The
// caller must pass a real node, since it is dereferenced at once.
std::vector<std::string> labelsOf(stage::Node* node)
{
    std::vector<std::string> texts;
    for (stage::Node* child : node->getChildren())
    {
        if (auto* label = dynamic_cast<stage::Label*>(child))
            texts.push_back(label->getString());
        for (const std::string& text : labelsOf(child))
            texts.push_back(text);
    }
    return texts;
}

// The id ties a user to the uid fields of the request JSON: a request whose sender uid is "bob"
// comes out as the row "Bob wants a life".
std::shared_ptr<native::SocialUser> facebookUser(const std::string& id, const std::string& name)
{
    return std::make_shared<native::SocialUser>(false, id, name, name, "", "", "", "", true,
                                                native::KVSocialNetworkFacebook);
}

// Shared by tests with and without a server. Its helpers find dialogs and buttons by what is on
// the scene, so a dialog has to be shown before they can see it.
class SocialDialogsFixture : public ServicesFixture
{
protected:
    void SetUp() override
    {
        ServicesFixture::SetUp();
        scene = runScene();
    }

    // Returns null both when nothing is shown and when the topmost dialog is of another type. That
    // lets a test poll it while waiting for a message box to appear over the dialog that caused
    // it.
    template <class T>
    T* topModal()
    {
        const std::vector<userinterface::Modal*> shown = queue().getShownModals(scene);
        return shown.empty() ? nullptr : dynamic_cast<T*>(shown.back());
    }
    // Keeps the order of buttonsOf, which lets a test check row order and the trailing action
    // buttons in one comparison. Rows without a caption stay in the list as empty strings.
    std::vector<std::string> captions(stage::Node* root)
    {
        std::vector<std::string> texts;
        for (stage::Button* button : buttonsOf(root))
            texts.push_back(button->getTitleText());
        return texts;
    }
    // Takes the first match, so with two gifts from Cid it finds the row of the first one. A
    // missing caption records a failure but does not stop the test, and the caller gets null.
    stage::Button* buttonCaptioned(stage::Node* root, const std::string& caption)
    {
        for (stage::Button* button : buttonsOf(root))
            if (button->getTitleText() == caption)
                return button;
        ADD_FAILURE() << "no button " << caption;
        return nullptr;
    }
    // Advancing the clock after queueing gives the dialog time to come up before the caller looks
    // for its buttons. The same pointer is returned so that creation and showing fit in one
    // expression.
    template <class T>
    T* show(T* modal)
    {
        EXPECT_NE(modal, nullptr);
        queue().enqueueModal(modal);
        host().advance(2.0);
        return modal;
    }

    // Set in SetUp after the base fixture is ready, and used by topModal to ask the queue for this
    // scene's dialogs.
    RecordingScene* scene = nullptr;
};

// Reports the package name defined by the local test server in place of the session's own.
class SocialTestSession : public network::GameServerSessionManager
{
public:
    std::string gameServerPackageName() const override { return GameServer::kPackageName; }
};

// The requests dialog with the test's social manager.
class TestRequestsModal : public GameRequestsModal
{
public:
    explicit TestRequestsModal(native::SocialManager* social) : m_social(social) {}
    // The base constructor runs before m_social is set, so socialManager() can be relied on only
    // once construction has finished.
    TestRequestsModal(native::SocialManager* social, const Value& requests)
        : GameRequestsModal(requests), m_social(social)
    {
    }
    // Counts the notification without calling the base. Held lives still rise in the claim tests,
    // so the award itself does not depend on this hook, and the tests check both numbers.
    void onLifeAwarded() override { ++livesAwarded; }
    int livesAwarded = 0;

protected:
    native::SocialManager& socialManager() const override { return *m_social; }

private:
    // Not owned. The fixture's manager must outlive the dialog.
    native::SocialManager* m_social;
};

class GameRequestsTest : public SocialDialogsFixture
{
protected:
    // Runs once for the whole suite, so the server and its settings carry over from one test to
    // the next. SetUp therefore puts faults, requests and stickiness back to a known state.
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
        SocialDialogsFixture::SetUp();
        // A skip here leaves the rest of SetUp undone, yet TearDown still runs. It therefore has
        // to cope with a null session, a null social manager and an empty directory.
        if (!s_server->running())
            GTEST_SKIP() << "the local game server could not be started (python3 is needed)";
        s_server->fault("signin", "none");
        s_server->fault("social_update", "none");
        s_server->command("requests null");
        s_server->command("requests_sticky off");
        // mkdtemp writes the generated name over the X characters, so this must be a writable
        // array and not a string literal.
        char pattern[] = "/tmp/kv_social_dialogs_XXXXXX";
        ASSERT_NE(::mkdtemp(pattern), nullptr);
        directory = pattern;
        auto fileToken = utility::FileUtil::getInstance()->configure(directory);
        auto httpToken = network::HttpClient::getInstance()->configure();
        network::HttpClient::getInstance()->setResposeCallbackDispatcher(nullptr);
        session = std::make_unique<SocialTestSession>();
        session->setSignInSigning(GameServer::kSignInPrefix, GameServer::kSignInConstant);
        session->configure(fileToken, httpToken, s_server->baseUrl());
        bool done = false;
        session->connectToGameServer(callbacks.create<void(bool)>([&](bool) { done = true; }));
        // Sign-in completes through a callback, so HTTP is pumped until it has fired. The
        // callback's argument is ignored, and the session itself is asked whether it is connected.
        ASSERT_TRUE(pumpHttpUntil([&] { return done; }));
        ASSERT_TRUE(session->isConnectedToGameServer());
        social = std::make_unique<native::SocialManager>(session.get());
        social->connectToNetworkCompleted(native::KVSocialNetworkFacebook, true, false);
        social->setCurrentUser(native::KVSocialNetworkFacebook, facebookUser("me", "Me"));
        social->setFriends(native::KVSocialNetworkFacebook, {facebookUser("bob", "Bob"), facebookUser("cid", "Cid")});
        // Lets traffic started by the connection and friend calls above finish before the log is
        // cleared below. Otherwise it could turn up in a test that expects an empty log.
        pumpHttpFor(50);
        // Fixes the room for lives at 5, the number the full-lives test fills up to.
        storage->setCapacity(economy::ResourceAmount(collapse::Resources::s_lives, 5));
        s_server->clearLog();
    }
    void TearDown() override
    {
        pumpHttpFor(20);
        // Order matters: the base fixture is torn down first because dialogs hold a raw pointer to
        // the social manager, and the manager goes before the session it was built on.
        SocialDialogsFixture::TearDown();
        social.reset();
        session.reset();
        s_server->command("requests null");
        std::error_code ignored;
        if (!directory.empty())
            std::filesystem::remove_all(directory, ignored);
    }

    // The statuses sent by the updates so far, in order.
    std::vector<std::string> updates()
    {
        std::vector<std::string> sent;
        // Read from the server's side, so an update counts once it has arrived there, not when the
        // dialog sends it. Tests pump HTTP before they rely on this list.
        Value log = s_server->requestLog();
        for (auto entry = log.vectorConstBegin(); entry != log.vectorConstEnd(); ++entry)
        {
            const std::string path = entry->at("path").asString();
            if (entry->at("method").asString() != "PUT" || path.find("/game_requests/") == std::string::npos)
                continue;
            const std::string body = entry->at("body").asString();
            // The body may carry the brackets percent-encoded or plain. The offsets 25 and 21 are
            // the lengths of the two spellings, so the position lands on the status digit just
            // after the equals sign.
            const size_t at = body.find("game_request%5Bstatus%5D=") != std::string::npos
                                  ? body.find("game_request%5Bstatus%5D=") + 25
                                  : body.find("game_request[status]=") + 21;
            // Cuts the id out of the last path segment. A PUT to ".../game_requests/3.json" with
            // status 2 becomes "3:2".
            std::string id = path.substr(path.rfind('/') + 1);
            id = id.substr(0, id.find(".json"));
            sent.push_back(id + ":" + body.substr(at, 1));
        }
        return sent;
    }

    static std::string gift(const std::string& id) // a life given in answer to this player's ask
    {
        // The player is the sender here because the request began as the player's own ask. Cid is
        // the recipient who answered it, which is why the row names Cid.
        return R"({"id": ")" + id + R"(", "request_type": 1, "status": 1, "sender_facebook_uid": "me", "recipient_facebook_uid": "cid"})";
    }
    // Status 0 marks an ask still waiting for an answer. Passing another uid as the recipient
    // makes a row that is not the player's to act on.
    static std::string ask(const std::string& id, const std::string& to = "me")
    {
        return R"({"id": ")" + id + R"(", "request_type": 1, "status": 0, "sender_facebook_uid": "bob", "recipient_facebook_uid": ")" +
               to + "\"}";
    }
    // A failed ASSERT leaves just this helper, not the calling test, though the failure is still
    // recorded.
    void serve(const std::string& list) { ASSERT_EQ(s_server->command("requests " + list), "OK"); }

    static GameServer* s_server;
    std::string directory;
    std::unique_ptr<SocialTestSession> session;
    std::unique_ptr<native::SocialManager> social;
    utility::CallbackList callbacks;
};

GameServer* GameRequestsTest::s_server = nullptr;

TEST_F(GameRequestsTest, theListIsFetchedOnEntryAndOffersOnlyWhatIsAddressedToThePlayer)
{
    // Five entries that differ in one respect each: an ask to the player, another request type, a
    // gift, an ask to someone else, and a status the dialog has no caption for. Four become rows,
    // since the type 2 entry gets none.
    serve("[" + ask("1") + R"(, {"id": "2", "request_type": 2, "status": 0, "recipient_facebook_uid": "me"}, )" +
          gift("3") + ", " + ask("4", "someone") + R"(, {"id": "5", "request_type": 1, "status": 7}])");
    auto* modal = show(userinterface::createCodeBuiltModal<TestRequestsModal>(social.get()));
    const std::vector<std::string> waiting = labelsOf(modal);
    EXPECT_NE(std::find(waiting.begin(), waiting.end(), "Getting requests..."), waiting.end());
    // Waits for all five entries, as getRequests() keeps the one that has no row. That is why a
    // button's tag is an index into this list and skips from 0 to 2.
    ASSERT_TRUE(pumpHttpUntil([&] { return modal->getRequests().size() == 5; }))
        << data::JsonValueFormatter().serializeToString(modal->getRequests());
    host().step();
    const std::vector<stage::Button*> buttons = buttonsOf(modal->getContent());
    EXPECT_EQ(captions(modal->getContent()),
              (std::vector<std::string>{"Bob wants a life", "Cid gave you a life", "", "", "Approve All", "Send Requests",
                                        "Close"}));
    // Stops the test before the indexed accesses below, which reach up to buttons[3].
    ASSERT_GE(buttons.size(), 4u);
    EXPECT_EQ(buttons[0]->getTag(), 0);
    EXPECT_EQ(buttons[1]->getTag(), 2) << "the other kind keeps its index";
    EXPECT_EQ(buttons[2]->getTag(), 3);

    // Rows not addressed to this player do nothing. (The buttons are pressed through their handler:
    // the placeholder list is taller than the screen.)
    modal->onRequestPressed(buttons[2]);
    modal->onRequestPressed(buttons[3]);
    pumpHttpFor(50);
    EXPECT_TRUE(updates().empty());

    // An ask is accepted: no life for this player.
    const uint64_t lives = held(collapse::Resources::s_lives);
    modal->onRequestPressed(buttons[0]);
    // Checked before any HTTP is pumped: the button goes dead at the press itself, so a second tap
    // cannot repeat the update while the first is under way.
    EXPECT_FALSE(buttons[0]->isTouchEnabled());
    // The server drops the answered request and returns the other four, and the dialog takes over
    // that list.
    ASSERT_TRUE(pumpHttpUntil([&] { return modal->getRequests().size() == 4; }));
    EXPECT_EQ(updates(), std::vector<std::string>{"1:1"});
    EXPECT_EQ(held(collapse::Resources::s_lives), lives);
    EXPECT_EQ(modal->livesAwarded, 0);
}

TEST_F(GameRequestsTest, oneRequestOffersNoApproveAllAndAListGivenAtCreationIsNotFetched)
{
    auto* modal = show(userinterface::createCodeBuiltModal<TestRequestsModal>(social.get(), parseJson("[" + gift("9") + "]")));
    pumpHttpFor(50);
    EXPECT_EQ(captions(modal->getContent()), (std::vector<std::string>{"Cid gave you a life", "Send Requests", "Close"}));
    // Holds because SetUp cleared the log, so a single fetch by this dialog would show up here.
    EXPECT_TRUE(s_server->requestLog().empty());

    modal->hideModal(false);
    host().advance(2.0);
    // An empty list is still a given list: the dialog says "No requests!" straight away, where one
    // created without a list shows "Getting requests..." and fetches.
    auto* empty = show(userinterface::createCodeBuiltModal<TestRequestsModal>(social.get(), Value(Value::kVector)));
    ASSERT_NE(empty, nullptr);
    const std::vector<std::string> texts = labelsOf(empty);
    EXPECT_NE(std::find(texts.begin(), texts.end(), "No requests!"), texts.end());
}

TEST_F(GameRequestsTest, aClaimWithFullLivesNeverCallsTheServer)
{
    // Tops lives up to the capacity set in SetUp: with 3 held, it gives 2. The amount held must
    // not exceed 5 beforehand, or the subtraction would not yield a usable amount.
    give(collapse::Resources::s_lives, 5 - held(collapse::Resources::s_lives));
    for (bool approveAll : {false, true})
    {
        SCOPED_TRACE(approveAll ? "approve all" : "press");
        auto* modal =
            show(userinterface::createCodeBuiltModal<TestRequestsModal>(social.get(), parseJson("[" + gift("1") + "," + gift("2") + "]")));
        stage::Button* button = buttonCaptioned(modal->getContent(), approveAll ? "Approve All" : "Cid gave you a life");
        if (approveAll)
            modal->onApproveAllPressed(button);
        else
            modal->onRequestPressed(button);
        host().advance(1.0);
        auto* message = topModal<userinterface::GenericMessageModal>();
        ASSERT_NE(message, nullptr);
        EXPECT_EQ(message->getTitle(), "Oops!");
        message->hideModal(false);
        modal->hideModal(false);
        EXPECT_EQ(message->getText(), "Already at capacity!");
        EXPECT_EQ(modal->getRequests().size(), 2u) << "the requests stay unclaimed";
        pumpHttpFor(50);
        EXPECT_TRUE(updates().empty());
        // Lets both hidden dialogs leave before the second pass, which looks for its own message
        // box on top of the queue.
        host().advance(2.0);
    }
}

TEST_F(GameRequestsTest, approveAllClaimsOneRequestPerServerAnswerAndGivesALifeForEachGift)
{
    // The server gets the same list as the dialog, so that each answer comes back one request
    // shorter until none is left.
    serve("[" + gift("1") + "," + gift("2") + "," + gift("3") + "]");
    const uint64_t lives = held(collapse::Resources::s_lives);
    auto* modal = show(userinterface::createCodeBuiltModal<TestRequestsModal>(
        social.get(), parseJson("[" + gift("1") + "," + gift("2") + "," + gift("3") + "]")));
    modal->onApproveAllPressed(buttonCaptioned(modal->getContent(), "Approve All"));
    // Nothing has been pumped yet, so the first update may or may not have arrived. Either count
    // is fine, but two would mean the calls were not waiting for answers.
    EXPECT_LE(updates().size(), 1u) << "one call at a time";
    ASSERT_TRUE(pumpHttpUntil([&] { return modal->getRequests().empty(); }));
    // Pumps on after the list is empty, so that a surplus update would still reach the log before
    // the exact comparison.
    pumpHttpFor(50);
    EXPECT_EQ(updates(), (std::vector<std::string>{"1:2", "2:2", "3:2"}));
    EXPECT_EQ(held(collapse::Resources::s_lives), lives + 3);
    EXPECT_EQ(modal->livesAwarded, 3);
    const std::vector<std::string> texts = labelsOf(modal->getContent());
    EXPECT_NE(std::find(texts.begin(), texts.end(), "No requests!"), texts.end());
}

TEST_F(GameRequestsTest, approveAllHandlesEachRequestAsAPressAndStopsWhenTheServerKeepsAnswering)
{
    // With sticky on, the server keeps returning the full list after each update. Approve-all
    // cannot wait for the list to empty and has to end after one pass over the requests.
    s_server->command("requests_sticky on");
    const std::string list = "[" + ask("1") + "," + gift("2") + "," + ask("3", "someone") + "]";
    serve(list);
    const uint64_t lives = held(collapse::Resources::s_lives);
    auto* modal = show(userinterface::createCodeBuiltModal<TestRequestsModal>(social.get(), parseJson(list)));
    modal->onApproveAllPressed(buttonCaptioned(modal->getContent(), "Approve All"));
    // The result is not checked here, because the comparison below fails anyway if the two updates
    // are missing. The longer pump that follows gives a repeated call time to show itself.
    pumpHttpUntil([&] { return updates().size() >= 2; });
    pumpHttpFor(200);
    EXPECT_EQ(updates(), (std::vector<std::string>{"1:1", "2:2"})) << "accept, claim, and no call for a row of someone else";
    // Two updates but one life: accepting Bob's ask gives the life to him, and only the claimed
    // gift adds one here.
    EXPECT_EQ(held(collapse::Resources::s_lives), lives + 1);
    EXPECT_EQ(modal->getRequests().size(), 3u);
}

TEST_F(GameRequestsTest, aFailedUpdateSaysSoAndShowsWhatTheServerReturned)
{
    s_server->fault("social_update", "status 500");
    // The gift is handed to the dialog but not to the server, whose list is empty after SetUp. An
    // empty list at the end therefore came from the server's answer and not from the dialog's own
    // copy.
    auto* modal = show(userinterface::createCodeBuiltModal<TestRequestsModal>(social.get(), parseJson("[" + gift("1") + "]")));
    const uint64_t lives = held(collapse::Resources::s_lives);
    modal->onRequestPressed(buttonCaptioned(modal->getContent(), "Cid gave you a life"));
    ASSERT_TRUE(pumpHttpUntil([&] { return topModal<userinterface::GenericMessageModal>() != nullptr; }));
    EXPECT_EQ(topModal<userinterface::GenericMessageModal>()->getText(), "An error occurred!");
    EXPECT_EQ(held(collapse::Resources::s_lives), lives);
    EXPECT_TRUE(modal->getRequests().empty());
}

TEST_F(SocialDialogsFixture, pressingTheSameFriendTwiceRestoresTheSelectionAndThePlainName)
{
    auto ann = facebookUser("a", "Ann");
    auto ben = facebookUser("b", "Ben");
    auto* modal = show(userinterface::FriendSelectorModal::createDummy({ann, ben}));
    EXPECT_EQ(captions(modal), (std::vector<std::string>{"Ann", "Ben", "ACTION", "Close"}));
    // The pointer is kept because selecting changes the title to "--Ann--", after which a search
    // for "Ann" would find nothing.
    stage::Button* first = buttonCaptioned(modal, "Ann");
    tapButton(first);
    tapButton(buttonCaptioned(modal, "Ben"));
    EXPECT_EQ(first->getTitleText(), "--Ann--");
    EXPECT_EQ(modal->getSelectedFriends(), (userinterface::FriendSelectorModal::Friends{ann, ben}));
    tapButton(first);
    EXPECT_EQ(first->getTitleText(), "Ann");
    EXPECT_EQ(modal->getSelectedFriends(), userinterface::FriendSelectorModal::Friends{ben});
}

// Counts its refills where the test can read them after the dialog is gone.
class RefillModal : public userinterface::GetMoreLivesModal
{
public:
    // The counter belongs to the test and must outlive the dialog, which closes itself after a
    // successful refill.
    explicit RefillModal(int* refills) : m_refills(refills) {}
    std::shared_ptr<economy::Transaction> getTransaction() const override { return transaction; }
    void onLivesRefill() override { ++*m_refills; }
    // Null until the test sets it on the open dialog, so one dialog can go through both the error
    // and the successful refill.
    std::shared_ptr<economy::Transaction> transaction;

private:
    int* m_refills;
};

TEST_F(SocialDialogsFixture, theRefillPerformsTheDialogsTransactionThenCloses)
{
    int refills = 0;
    auto* modal = show(userinterface::createCodeBuiltModal<RefillModal>(&refills));
    tapButton(buttonCaptioned(modal, "Refill lives"));
    host().advance(1.0);
    auto* message = topModal<userinterface::GenericMessageModal>();
    ASSERT_NE(message, nullptr) << "no transaction: an error, and the dialog stays";
    EXPECT_EQ(message->getTitle(), "Internal Error");
    EXPECT_EQ(refills, 0);
    // The message box has to be gone before the refill button underneath is tapped again.
    message->hideModal(false);
    host().advance(1.0);

    // Gives exactly the price of the transaction below, so the refill must leave no gold: 10 held,
    // 10 spent, 0 left, and 5 lives more.
    give(kGold, 10);
    modal->transaction = economy::Economy::getInstance()->getTransactionDatabase()->makeTransaction(
        "refill", {economy::ResourceAmount(kGold, 10)}, {economy::ResourceAmount(collapse::Resources::s_lives, 5)},
        economy::TransactionType::Exchange);
    const uint64_t lives = held(collapse::Resources::s_lives);
    tapButton(buttonCaptioned(modal, "Refill lives"));
    host().advance(1.0);
    EXPECT_EQ(refills, 1);
    EXPECT_EQ(held(kGold), 0u);
    EXPECT_EQ(held(collapse::Resources::s_lives), lives + 5);
    // An empty queue shows that the dialog closed by itself, and that no error message took its
    // place this time.
    EXPECT_TRUE(queue().getShownModals(scene).empty());
}

} // namespace
} // namespace korvane::test
