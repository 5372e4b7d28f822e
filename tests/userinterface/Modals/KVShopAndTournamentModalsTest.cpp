// The framework's sale, ticket-shop, winnings, mystery-box and lobby dialogs on the headless stage:
// what each pays or awards and when, against the local game server for the ticket grants, the
// winnings claims and the sale's picture.
#include "collapse/KVResources.h"
#include "data/KVJsonValueFormatter.h"
#include "economy/KVEconomy.h"
#include "economy/ResourceStorage/KVSimpleResourceStorage.h"
#include "garden/KVGarden.h"
#include "native/Events/KVLiveEventsManager.h"
#include "network/KVGameServerSessionManager.h"
#include "network/KVHttpClient.h"
#include "network/RequestService/KVGameServerDataService.h"
#include "platform/stage/Label.h"
#include "platform/stage/Sprite.h"
#include "tests/support/KVGameServer.h"
#include "tests/userinterface/KVServicesFixture.h"
#include "tournament/KVResources.h"
#include "tournament/KVTournamentManager.h"
#include "userinterface/Modals/Base/KVDummyModalBuilder.h"
#include "userinterface/Modals/Base/KVGenericMessageModal.h"
#include "userinterface/Modals/Base/KVMysteryBoxesModal.h"
#include "userinterface/Modals/Base/KVNotEnoughResourcesModal.h"
#include "userinterface/Modals/Base/KVResourceSaleModal.h"
#include "userinterface/Modals/Base/KVTournamentLobbyModal.h"
#include "userinterface/Modals/Base/KVTournamentSlotController.h"
#include "userinterface/Modals/Base/KVTournamentTicketShopModal.h"
#include "userinterface/Modals/Base/KVTournamentWinningsModal.h"
#include "utility/KVCallbackList.h"
#include "utility/KVFileUtil.h"

#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace korvane::test {
namespace {

using data::Value;
using economy::ResourceAmount;
using tournament::TournamentManager;

// Opens the ticket shop, winnings, sale, lobby and mystery-box dialogs, taps their buttons and
// checks what was paid, awarded or shown. Small subclasses hand the dialogs the test's own
// tournament manager, session or live events. ServerDialogsTest keeps one local game server for
// its suite and signs a session in before each test; answers are handled while the test pumps
// HTTP, so it can act between a request and its answer. The server's request log tells what was
// asked, and the journal tells what the dialogs did.
Value parseJson(const std::string& text) { return data::JsonValueFormatter().parseString(text); }

// The texts of every label under the node, in tree order.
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

class DialogsFixture : public ServicesFixture
{
protected:
    void SetUp() override
    {
        // The base fixture comes first, as the storage is added to the economy and the scene
        // started on top of it.
        ServicesFixture::SetUp();
        // Gives the economy a place to hold tickets. It is made anew for each test, so the ticket
        // count starts at zero, and the shared pointer lets the tests read it directly.
        tickets = std::make_shared<economy::SimpleResourceStorage>();
        tickets->addType(tournament::Resources::s_tickets);
        economy::Economy::getInstance()->getResourceStorage()->addStorage(tickets);
        scene = runScene();
    }

    // The shown modals are listed from the bottom up, so the last one is the top. The result is
    // null both when nothing shows and when the top modal is of another type.
    template <class T>
    T* topModal()
    {
        const std::vector<userinterface::Modal*> shown = queue().getShownModals(scene);
        return shown.empty() ? nullptr : dynamic_cast<T*>(shown.back());
    }
    // Takes the first button whose caption matches exactly. Without a match it records a failure
    // and returns null but does not stop the test.
    stage::Button* buttonCaptioned(stage::Node* root, const std::string& caption)
    {
        for (stage::Button* button : buttonsOf(root))
            if (button->getTitleText() == caption)
                return button;
        ADD_FAILURE() << "no button " << caption;
        return nullptr;
    }
    // Queues the dialog, gives its show a second to finish and hands the same pointer back. The
    // pointer is good until the dialog has hidden.
    template <class T>
    T* show(T* modal)
    {
        EXPECT_NE(modal, nullptr);
        queue().enqueueModal(modal);
        host().advance(1.0);
        return modal;
    }

    std::shared_ptr<economy::SimpleResourceStorage> tickets;
    RecordingScene* scene = nullptr;
    // Each test has its own manager, so packs and tournaments set in one do not carry over to the
    // next.
    TournamentManager manager;
};

// Package name and signing as the local server expects; the Java side does not run here.
class TestSession : public network::GameServerSessionManager
{
public:
    std::string gameServerPackageName() const override { return GameServer::kPackageName; }
};

class ServerDialogsTest : public DialogsFixture
{
protected:
    // The server runs once for the whole suite, not per test. State that tests leave on it is put
    // back in SetUp.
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
        DialogsFixture::SetUp();
        // The skip leaves just this SetUp. TearDown still runs, with no session and an empty
        // directory name, and a derived SetUp has to ask IsSkipped before it goes on.
        if (!s_server->running())
            GTEST_SKIP() << "the local game server could not be started (python3 is needed)";
        // Faults and tournament answers set by an earlier test live on in the shared server, so
        // they are cleared before the session signs in.
        for (const char* route : {"signin", "grant", "claim_winnings"})
            s_server->fault(route, "none");
        s_server->command("tournament reset");
        s_server->command("tournament answer claim_winnings none");
        // A modifiable array, because mkdtemp writes the final directory name over the X
        // characters.
        char pattern[] = "/tmp/kv_shop_dialogs_XXXXXX";
        ASSERT_NE(::mkdtemp(pattern), nullptr);
        directory = pattern;
        // File access and the HTTP client are configured first, as the session's configure takes
        // the token that each of them returns.
        auto fileToken = utility::FileUtil::getInstance()->configure(directory);
        auto httpToken = network::HttpClient::getInstance()->configure();
        network::HttpClient::getInstance()->setResposeCallbackDispatcher(nullptr);
        session = std::make_unique<TestSession>();
        session->setSignInSigning(GameServer::kSignInPrefix, GameServer::kSignInConstant);
        session->configure(fileToken, httpToken, s_server->baseUrl());
        session->getDataService().setResourceGrantConstant(GameServer::kGrantConstant);
        bool done = false;
        // The callback marks the attempt as over whatever its outcome, so the connection itself is
        // checked separately after the wait.
        session->connectToGameServer(callbacks.create<void(bool)>([&](bool) { done = true; }));
        ASSERT_TRUE(pumpHttpUntil([&] { return done; }));
        ASSERT_TRUE(session->isConnectedToGameServer());
        manager.setSession(session.get());
        // Drops the sign-in's own requests, so that tests count just those of their dialogs.
        s_server->clearLog();
    }
    void TearDown() override
    {
        // Lets outstanding answers arrive while the dialogs and the session still exist.
        pumpHttpFor(20);
        DialogsFixture::TearDown();
        // The test dialogs keep plain pointers to the session, so it is released after the base
        // fixture's teardown.
        session.reset();
        // With an error code remove_all does not throw, so a directory that cannot be removed does
        // not fail the test. The name is empty when SetUp was skipped early.
        std::error_code ignored;
        if (!directory.empty())
            std::filesystem::remove_all(directory, ignored);
    }

    // Counts logged requests whose path ends in the given text, whatever stands before it.
    size_t requestsTo(const std::string& pathEnd)
    {
        size_t count = 0;
        Value log = s_server->requestLog();
        for (auto entry = log.vectorConstBegin(); entry != log.vectorConstEnd(); ++entry)
        {
            const std::string path = entry->at("path").asString();
            // The length is checked first: for a path shorter than the ending the unsigned
            // subtraction would wrap round to a huge position.
            if (path.size() >= pathEnd.size() && path.compare(path.size() - pathEnd.size(), pathEnd.size(), pathEnd) == 0)
                ++count;
        }
        return count;
    }
    std::string grantBody()
    {
        Value log = s_server->requestLog();
        // Takes the first grant in the log and gives an empty text when there is none, so clear
        // the log before a purchase whose body matters.
        for (auto entry = log.vectorConstBegin(); entry != log.vectorConstEnd(); ++entry)
            if (entry->at("path").asString().find("add_resources") != std::string::npos)
                return entry->at("body").asString();
        return "";
    }

    static GameServer* s_server;
    std::string directory;
    std::unique_ptr<TestSession> session;
    utility::CallbackList callbacks;
};

GameServer* ServerDialogsTest::s_server = nullptr;

class TestTicketShop : public userinterface::TournamentTicketShopModal
{
public:
    // Keeps both pointers without owning them; they have to outlive the dialog.
    TestTicketShop(TournamentManager* manager, network::GameServerSessionManager* session)
        : manager_(manager), session_(session)
    {
    }

protected:
    TournamentManager& tournamentManager() const override { return *manager_; }
    network::GameServerSessionManager& gameServerSession() const override { return *session_; }

private:
    TournamentManager* manager_;
    network::GameServerSessionManager* session_;
};

class TicketShopTest : public ServerDialogsTest
{
protected:
    void SetUp() override
    {
        ServerDialogsTest::SetUp();
        // A skip in the base SetUp returns from that function alone, so without this check the
        // set-up would carry on.
        if (IsSkipped())
            return;
        // The packs' tiers start at 1 while their indices start at 0: tier 2 is the pack at index
        // 1. Prices are written as resource name, colon, amount.
        manager.setTicketShop(parseJson(R"([{"tier":1,"num_tickets":5,"resource_price":"goldenGlazons:10"},)"
                                        R"({"tier":2,"num_tickets":12,"resource_price":"goldenGlazons:20"}])"));
    }
    // The packs have to be set in the manager before this, as the shop's buttons are made from
    // them.
    TestTicketShop* openShop()
    {
        return show(userinterface::createCodeBuiltModal<TestTicketShop>(&manager, session.get()));
    }
};

TEST_F(TicketShopTest, thePlaceholderHasOneButtonPerPackTaggedWithItsIndex)
{
    TestTicketShop* shop = openShop();
    ASSERT_NE(shop, nullptr);
    const std::vector<stage::Button*> buttons = buttonsOf(shop);
    ASSERT_EQ(buttons.size(), 3u);
    EXPECT_EQ(buttons[0]->getTitleText(), "5 tickets for goldenGlazons:10");
    EXPECT_EQ(buttons[1]->getTitleText(), "12 tickets for goldenGlazons:20");
    // The tag is the index of the pack in the shop and not its tier: the pack of tier 2 carries
    // tag 1.
    EXPECT_EQ(buttons[1]->getTag(), 1);
    EXPECT_EQ(buttons[2]->getTitleText(), "Back");
    EXPECT_EQ(shop->getContextName(), "TournamentTicketShopModal");
}

TEST_F(TicketShopTest, aPackIsBoughtByItsTierAndPaidOnlyOnceTheServerAddedTheTickets)
{
    // The shop looks the pack up by name: a price of its own under "tournament_tickets2" shows which
    // transaction was performed.
    economy::Economy* economy = economy::Economy::getInstance();
    // Its price of 7 differs from the pack's 20, so the amount left afterwards tells the two
    // apart: 30 - 7 = 23 for this transaction, 10 had the pack's own price been taken.
    economy->getTransactionDatabase()->addTransaction(
        "tournament_tickets2", "tournament_tickets", economy->priceFromString("goldenGlazons:7"),
        economy->priceFromString("tournament_tickets:12"), economy::TransactionType::Exchange);
    give(kGold, 30);
    TestTicketShop* shop = openShop();
    journal.clear();
    // Button 1 is the pack of tier 2, which leads to the name "tournament_tickets2".
    tapButton(buttonsOf(shop).at(1));
    EXPECT_EQ(held(kGold), 30u) << "nothing is paid before the server's answer";
    ASSERT_TRUE(pumpHttpUntil([&] { return held(kGold) != 30; }));
    EXPECT_EQ(held(kGold), 23u);
    EXPECT_EQ(tickets->getAmount(tournament::Resources::s_tickets), 12u);
    // The server is asked for the 12 tickets of the pack, in the same amount as the local storage
    // receives.
    EXPECT_NE(grantBody().find("resource=tournament_tickets&amount=12"), std::string::npos) << grantBody();
    host().advance(1.0);
    EXPECT_EQ(linesWith("hideFinished TournamentTicketShopModal").size(), 1u);
}

TEST_F(TicketShopTest, whatEndsAPurchaseWithoutPayment)
{
    struct Case
    {
        const char* name;
        uint64_t gold;
        const char* grantFault;
        // Gold spent elsewhere while the server answers.
        uint64_t spentMeanwhile;
        // Whether a grant request has to reach the server, to tell a purchase refused beforehand
        // from one that fails after the request.
        bool requestSent;
        // Class name of the dialog expected on top of the shop.
        const char* dialog;
    };
    // The pack costs 20. With 30 gold and 25 spent meanwhile, 5 are left when the server has
    // answered, so the payment fails and no tickets are added. With 5 from the start the purchase
    // ends before a request is made.
    const Case kCases[] = {
        {"the server fails", 30, "status 500", 0, true, "GenericMessageModal"},
        {"the server answers no map", 30, "nonobject", 0, true, "GenericMessageModal"},
        {"the price was spent while the server answered", 30, "none", 25, true, "GenericMessageModal"},
        {"the player cannot pay", 5, "none", 0, false, "NotEnoughResourcesModal"},
    };
    for (const Case& c : kCases)
    {
        SCOPED_TRACE(c.name);
        // Takes away whatever the round before left, so that the gold held is exactly the amount
        // in the table.
        storage->substract(ResourceAmount(kGold, held(kGold)));
        give(kGold, c.gold);
        s_server->fault("grant", c.grantFault);
        s_server->clearLog();
        TestTicketShop* shop = openShop();
        tapButton(buttonsOf(shop).at(1));
        // Spent between the tap and the pump: the request is on its way, but its answer has not
        // been handled yet.
        if (c.spentMeanwhile > 0)
            storage->substract(ResourceAmount(kGold, c.spentMeanwhile));
        // Read after the spending elsewhere, so the comparison below shows that the purchase
        // itself took nothing.
        const uint64_t before = held(kGold);
        // Serves both kinds of outcome, because NotEnoughResourcesModal is itself a
        // GenericMessageModal and passes this cast.
        ASSERT_TRUE(pumpHttpUntil([&] { return topModal<userinterface::GenericMessageModal>() != nullptr; }));
        host().advance(1.0);
        EXPECT_EQ(held(kGold), before);
        EXPECT_EQ(tickets->getAmount(tournament::Resources::s_tickets), 0u);
        EXPECT_EQ(requestsTo("/add_resources.json"), c.requestSent ? 1u : 0u);
        userinterface::Modal* top = queue().getShownModals(scene).back();
        EXPECT_EQ(std::string(dynamic_cast<stage::Node*>(top)->className()), c.dialog);
        // The derived type has to be tried first; the other way round the generic branch would
        // catch this dialog too.
        if (auto* message = dynamic_cast<userinterface::NotEnoughResourcesModal*>(top))
            EXPECT_EQ(message->getAmounts(), (economy::Price{ResourceAmount(kGold, 20)}));
        else if (auto* error = dynamic_cast<userinterface::GenericMessageModal*>(top))
        {
            EXPECT_EQ(error->getTitle(), "Oops!");
            EXPECT_EQ(error->getText(), "There was an error adding tickets!");
            EXPECT_EQ(error->getButtonText(), "OK");
        }
        // The message goes first and then the shop beneath it, so that the next round starts with
        // nothing on the scene.
        top->hideModal(false);
        shop->hideModal(false);
        host().advance(1.0);
    }
}

TEST_F(TicketShopTest, aPackOutsideTheShopAndAnAnswerAfterTheShopIsGoneChangeNothing)
{
    give(kGold, 30);
    TestTicketShop* shop = openShop();
    // The handle keeps the loose node alive for the call. Its tag of 2 is one past the last pack,
    // as the two packs have indices 0 and 1.
    stage::Handle<stage::Node> outside(stage::Node::create());
    outside->setTag(2);
    shop->onBuyTickets(outside.get());
    // Pumps for a while before counting, so that a request sent by mistake would have had time to
    // reach the log.
    pumpHttpFor(50);
    EXPECT_EQ(requestsTo("/add_resources.json"), 0u);

    // The answer is completed only by the pump below, after the shop has hidden and gone.
    journal.clear();
    tapButton(buttonsOf(shop).at(0));
    // The shop hides with its request still open, so the answer comes when there is no dialog left
    // to receive it.
    shop->hideModal(false);
    host().advance(1.0);
    ASSERT_EQ(linesWith("hideFinished TournamentTicketShopModal").size(), 1u);
    ASSERT_TRUE(pumpHttpUntil([&] { return requestsTo("/add_resources.json") == 1; }));
    // The log shows that the request arrived, not that its answer was handled. This further
    // pumping gives the answer time to come back before the amounts are checked.
    pumpHttpFor(100);
    EXPECT_EQ(held(kGold), 30u);
    EXPECT_EQ(tickets->getAmount(tournament::Resources::s_tickets), 0u);
}

class TestWinnings : public userinterface::TournamentWinningsModal
{
public:
    // The winnings go to the base dialog. The manager is a plain pointer that is not owned and has
    // to outlive the dialog.
    TestWinnings(const tournament::TournamentWinnings& winnings, TournamentManager* manager)
        : TournamentWinningsModal(winnings), manager_(manager)
    {
    }

protected:
    TournamentManager& tournamentManager() const override { return *manager_; }

private:
    TournamentManager* manager_;
};

tournament::TournamentWinnings winningsOf(int prizeId, int finishRank)
{
    // Goes through JSON and configure, the form in which a prize is read, and varies just the
    // prize id and the rank. Both are integers, so joining them into the text needs no quoting.
    tournament::TournamentWinnings winnings;
    winnings.configure(parseJson(R"({"tournament_id":5,"tournament_prize_id":)" + std::to_string(prizeId) +
                                 R"(,"tournament_prize_description":"fifty gold","prize_code_internal":"goldenGlazons:50",)"
                                 R"("finish_rank":)" + std::to_string(finishRank) + "}"));
    return winnings;
}

TEST_F(ServerDialogsTest, theWinningsNameThePlaceCountedFromOne)
{
    // The rank counts from zero and the text from one: rank 0 gives "You came in 1 place" and rank
    // 3 gives "4 place".
    for (int rank : {0, 3})
    {
        auto* dialog = userinterface::createCodeBuiltModal<TestWinnings>(winningsOf(12, rank), &manager);
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(labelsOf(dialog),
                  (std::vector<std::string>{"Tournament Prize Won!",
                                            "You came in " + std::to_string(rank + 1) +
                                                " place in a tournament and won fifty gold"}));
        EXPECT_EQ(dialog->getContextName(), "TournamentWinningsModal");
        dialog->onDispose();
    }
}

TEST_F(ServerDialogsTest, theWinningsAreAwardedOnlyForAConfirmedClaim)
{
    struct Case
    {
        const char* name;
        int prizeId;
        const char* fault;
        uint64_t gold;
    };
    // The server is told about prize 12 alone, so a claim for 99 is refused although the request
    // itself works. The 50 gold come from the prize code "goldenGlazons:50".
    const Case kCases[] = {
        {"claimed", 12, "none", 50},
        {"not the player's prize", 99, "none", 0},
        {"the server fails", 12, "status 500", 0},
    };
    for (const Case& c : kCases)
    {
        SCOPED_TRACE(c.name);
        storage->substract(ResourceAmount(kGold, held(kGold)));
        // Set anew for each row, since the first row claims the prize and the last one needs the
        // server to hold it again.
        s_server->command("tournament winnings " + session->gameServerUserId() +
                          R"( [{"tournament_id":5,"tournament_prize_id":12}])");
        s_server->fault("claim_winnings", c.fault);
        auto* dialog = show(userinterface::createCodeBuiltModal<TestWinnings>(winningsOf(c.prizeId, 0), &manager));
        journal.clear();
        tapButton(buttonCaptioned(dialog, "Claim Winnings"));
        // Nothing is awarded at the tap; the gold waits for the server's answer.
        EXPECT_EQ(held(kGold), 0u);
        // The wait steps the host as well as the HTTP client until the hide begins. The dialog
        // closes in all three cases, so the hide marks the end of the claim whatever its outcome.
        ASSERT_TRUE(pumpHttpUntil([&] {
            host().step();
            return !linesWith("hideStarted TournamentWinningsModal").empty();
        }));
        host().advance(1.0);
        EXPECT_EQ(held(kGold), c.gold);
        EXPECT_EQ(linesWith("hideFinished TournamentWinningsModal").size(), 1u);
    }
}

class TestSale : public userinterface::ResourceSaleModal
{
public:
    // Keeps the two pointers without owning them, so both have to outlive the dialog.
    TestSale(const Value& sale, native::LiveEventsManager* events, network::GameServerSessionManager* session)
        : ResourceSaleModal(sale), events_(events), session_(session)
    {
    }

protected:
    native::LiveEventsManager& liveEventsManager() const override { return *events_; }
    network::GameServerSessionManager& gameServerSession() const override { return *session_; }

private:
    native::LiveEventsManager* events_;
    network::GameServerSessionManager* session_;
};

// Answers every sale with a set result.
class AnsweringLiveEvents : public native::LiveEventsManager
{
public:
    void executeEvent(const Value& event, ResultCallback callback) override
    {
        // The event is recorded before the answer. The callback runs inside this call, so the
        // dialog has its result by the time the buy handler returns.
        executed.push_back(event);
        callback(result);
    }
    // May be changed before the sale is executed; it is read at the moment of the answer.
    int result = ResultDone;
    std::vector<Value> executed;
};

Value saleRecord(const std::string& imageUrl)
{
    Value sale = parseJson(R"({"id":"s1","event_type":"resource_sale","name":"Gold rush","text":"Lives for gold",)"
                           R"("resource_sale_income":"goldenGlazons:10","resource_sale_outcome":"collapse_lives:2"})");
    // Without a picture the key is left out altogether, not set to an empty text.
    if (!imageUrl.empty())
        sale["image_url"] = imageUrl;
    return sale;
}

TEST_F(ServerDialogsTest, theSaleShowsItsRecordAndItsPictureWhenOneIsDownloaded)
{
    struct Case
    {
        const char* name;
        std::string url;
        bool picture;
    };
    // The picture rows differ in the path alone: one names a file that the server delivers, the
    // other a path that fails. All three dialogs have to look the same apart from the picture.
    const Case kCases[] = {
        {"no picture named", "", false},
        {"a picture", s_server->baseUrl() + "/assets/etc/hd/sale.png", true},
        {"a download that fails", s_server->baseUrl() + "/missing/sale.png", false},
    };
    // Declared outside the loop so that it outlives each sale, which keeps a pointer to it.
    AnsweringLiveEvents events;
    for (const Case& c : kCases)
    {
        SCOPED_TRACE(c.name);
        s_server->clearLog();
        auto* sale = show(userinterface::createCodeBuiltModal<TestSale>(saleRecord(c.url), &events, session.get()));
        ASSERT_NE(sale, nullptr);
        EXPECT_EQ(labelsOf(sale), (std::vector<std::string>{"Gold rush", "Lives for gold"}));
        std::vector<std::string> captions;
        for (stage::Button* button : buttonsOf(sale))
            captions.push_back(button->getTitleText());
        EXPECT_EQ(captions, (std::vector<std::string>{"Buy for goldenGlazons:10", "Back"}));
        if (!c.url.empty())
        {
            // Makes sure the download was really asked for. Without this wait the row of the
            // failing download would pass even if no request had been made.
            ASSERT_TRUE(pumpHttpUntil([&] { return !s_server->requestLog().empty(); }));
        }
        // The request in the log does not mean the picture has arrived, so pumping goes on. For
        // the row without a picture it gives an unwanted download time to show up.
        pumpHttpFor(100);
        size_t sprites = 0;
        // Looks at the sale's direct children alone, which is where the picture is put.
        for (stage::Node* child : sale->getChildren())
            sprites += dynamic_cast<stage::Sprite*>(child) != nullptr ? 1 : 0;
        EXPECT_EQ(sprites, c.picture ? 1u : 0u);
        EXPECT_EQ(sale->getImageData().empty(), !c.picture);
        // The placeholder's buy button only closes it.
        tapButton(buttonsOf(sale).at(0));
        host().advance(1.0);
        EXPECT_TRUE(events.executed.empty());
    }
}

TEST_F(DialogsFixture, theSaleHidesWhenDoneAndOffersThePriceWhenThePlayerCannotPay)
{
    struct Case
    {
        int result;
        bool hides;
        bool cannotAfford;
    };
    // Just one result closes the sale, and just one opens the dialog about the price. After a
    // cancelled or failed purchase the sale stays open with nothing on top, so the player can try
    // again.
    const Case kCases[] = {
        {native::LiveEventsManager::ResultDone, true, false},
        {native::LiveEventsManager::ResultCannotAfford, false, true},
        {native::LiveEventsManager::ResultPurchaseCancelled, false, false},
        {native::LiveEventsManager::ResultPurchaseFailed, false, false},
    };
    for (const Case& c : kCases)
    {
        SCOPED_TRACE(c.result);
        AnsweringLiveEvents events;
        events.result = c.result;
        // Needs no configuration: the record names no picture, so the sale downloads nothing.
        TestSession unused;
        auto* sale = show(userinterface::createCodeBuiltModal<TestSale>(saleRecord(""), &events, &unused));
        journal.clear();
        // Calls the handler directly, because the placeholder's buy button closes the dialog
        // without executing the sale.
        sale->onExecuteClicked(nullptr);
        host().advance(1.0);
        ASSERT_EQ(events.executed.size(), 1u);
        EXPECT_EQ(events.executed[0].at("name").asString(), "Gold rush");
        EXPECT_EQ(linesWith("hideFinished ResourceSaleModal").size(), c.hides ? 1u : 0u);
        auto* lacking = topModal<userinterface::NotEnoughResourcesModal>();
        EXPECT_EQ(lacking != nullptr, c.cannotAfford);
        if (lacking != nullptr)
        {
            // The price comes from the record's income entry, "goldenGlazons:10".
            EXPECT_EQ(lacking->getAmounts(), (economy::Price{ResourceAmount(kGold, 10)}));
            lacking->hideModal(false);
        }
        // The events and the session are locals of this round and the sale points at both, so it
        // has to be hidden and gone before the round ends.
        if (!c.hides)
            sale->hideModal(false);
        host().advance(1.0);
    }
}

class TestLobby : public userinterface::TournamentLobbyModal
{
public:
    explicit TestLobby(TournamentManager* manager) : manager_(manager) {}
    // Notes the index and then lets the lobby do its own work, so the test sees the order of the
    // calls and still gets real slots.
    void setupSlotController(int index) override
    {
        indices.push_back(index);
        TournamentLobbyModal::setupSlotController(index);
    }
    std::vector<int> indices;

protected:
    TournamentManager& tournamentManager() const override { return *manager_; }

private:
    TournamentManager* manager_;
};

TEST_F(DialogsFixture, theLobbyBuildsOneSlotPerRunningTournamentAtTheIndicesInOrder)
{
    // The ids 4, 9 and 6 are out of order on purpose: the indices follow the position in the list,
    // not the id.
    manager.setActiveTournaments(parseJson(R"({"running_tournaments":[{"id":4,"name":"A"},{"id":9,"name":"B"},)"
                                           R"({"id":6,"name":"C"}]})"));
    ASSERT_EQ(manager.getTournaments().size(), 3u);
    auto* lobby = show(userinterface::createNodeOnlyModal<TestLobby>(&manager));
    ASSERT_NE(lobby, nullptr);
    EXPECT_EQ(lobby->indices, (std::vector<int>{0, 1, 2}));
    ASSERT_EQ(lobby->getSlotControllers().size(), 3u);
    auto* list = dynamic_cast<stage::ListView*>(lobby->getListNode());
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(list->getItemCount(), 3u);
    for (size_t index = 0; index < 3; ++index)
    {
        SCOPED_TRACE(index);
        const auto& controller = lobby->getSlotControllers()[index];
        EXPECT_EQ(controller->getState(), 2);
        // Ties the two lists together: the controller at an index owns the list item at the same
        // index.
        EXPECT_EQ(list->getItem(index), controller->getNode());
        EXPECT_EQ(controller->getNode()->getContentSize(), stage::Size(400, 200));
        // All three slots show the same placeholder title, not the names A, B and C from the
        // record.
        EXPECT_EQ(labelsOf(controller->getNode()), std::vector<std::string>{"Tournament X"});
    }
    tapButton(buttonCaptioned(lobby, "Close"));
    host().advance(1.0);
    EXPECT_EQ(linesWith("hideFinished TournamentLobbyModal").size(), 1u);
}

class TestMysteryBoxes : public userinterface::MysteryBoxesModal
{
public:
    // The dialog is gone once it hid: the presses are kept by the test.
    explicit TestMysteryBoxes(std::vector<stage::Node*>* pressed)
    {
        // The handler copies the pointer and writes through it while the dialog is closing, so the
        // vector has to outlive the dialog.
        setBackHandler([pressed](stage::Node* sender) { pressed->push_back(sender); });
    }
};

TEST_F(DialogsFixture, theMysteryBoxesIgnoreTheBackKeyAndTellTheirBackHandler)
{
    std::vector<stage::Node*> pressed;
    auto* boxes = show(userinterface::createCodeBuiltModal<TestMysteryBoxes>(&pressed));
    ASSERT_NE(boxes, nullptr);
    journal.clear();
    // The default answer to the back key is to hide. This dialog must take the key without
    // starting a hide, and the Back button has to work afterwards.
    host().backKey();
    host().advance(1.0);
    EXPECT_TRUE(linesWith("hideStarted").empty());
    stage::Button* back = buttonCaptioned(boxes, "Back");
    tapButton(back);
    host().advance(1.0);
    // Compares the pointer's value alone. The button is gone with its dialog by now and must not
    // be used.
    EXPECT_EQ(pressed, std::vector<stage::Node*>{back});
    EXPECT_EQ(linesWith("hideFinished MysteryBoxesModal").size(), 1u);
}

} // namespace
} // namespace korvane::test
