// The tournament result dialogs on the headless stage: the ended dialog's name, the winnings' rank,
// prize slots and prize box, and the claim against the local game server with the reveals of the
// cards and boxes won.
#include "collapse/KVResources.h"
#include "data/KVDataManager.h"
#include "data/KVJsonValueFormatter.h"
#include "economy/KVEconomy.h"
#include "economy/ResourceStorage/KVSimpleResourceStorage.h"
#include "game/GZResources.h"
#include "game/Nodes/GZCardsRevealNode.h"
#include "game/Nodes/GZModalFactory.h"
#include "game/Nodes/Modals/GZGenericModal.h"
#include "game/Nodes/Modals/GZMysteryBoxesModal.h"
#include "game/Nodes/Modals/GZTournamentEndedModal.h"
#include "game/Nodes/Modals/GZTournamentWinningsModal.h"
#include "game/Nodes/Modals/GZWaitingModal.h"
#include "garden/KVGarden.h"
#include "network/KVGameServerSessionManager.h"
#include "network/KVHttpClient.h"
#include "platform/skeleton/SkeletonAnimation.h"
#include "platform/stage/Sprite.h"
#include "platform/stage/Widgets.h"
#include "tests/game/Nodes/Modals/GZGameModalFixture.h"
#include "tests/support/KVGameServer.h"
#include "tournament/DataModels/KVTournament.h"
#include "tournament/DataModels/KVTournamentWinnings.h"
#include "tournament/KVResources.h"
#include "tournament/KVTournamentManager.h"
#include "userinterface/Character/KVCharactersManager.h"
#include "userinterface/KVUserInterfaceServiceLocator.h"
#include "utility/KVCallbackList.h"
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
using glazons::TournamentEndedModal;
using glazons::TournamentWinningsModal;

// This id gets a storage in the economy but no entry in the characters manager, which is the
// mismatch the last case of the slots test needs.
constexpr const char* kUnknownCharacter = "character_nobody";

// Storages keep the address of the resource they hold.
const economy::Resource& unknownCharacterResource()
{
    static const economy::Resource resource(kUnknownCharacter);
    return resource;
}

Value parseJson(const std::string& text) { return data::JsonValueFormatter().parseString(text); }

// Builds the winnings as the dialog gets them, by way of their JSON. The prize code is a
// comma-separated list of `resource:amount` and is pasted in unescaped, so it must not contain
// quotes or backslashes. The rank counts from zero: 0 is shown as "#1". The defaults, prize id 12
// and tournament 5, match what the claim tests store on the server.
tournament::TournamentWinnings winningsOf(const std::string& prizeCode, int finishRank = 0, int prizeId = 12)
{
    tournament::TournamentWinnings winnings;
    winnings.configure(parseJson(R"({"tournament_id":5,"tournament_name":"Spring Cup","tournament_prize_id":)" +
                                 std::to_string(prizeId) + R"(,"prize_code_internal":")" + prizeCode +
                                 R"(","finish_rank":)" + std::to_string(finishRank) +
                                 R"(,"total_entries":57})"));
    return winnings;
}

// Sets everything up in the constructor and not in SetUp, so that WinningsClaimTest can override
// SetUp and TearDown and still find the economy and the services there before the first and after
// the second.
class ResultModalsTest : public GameModalFixture
{
protected:
    ResultModalsTest()
    {
        // The data manager is a singleton, so it is emptied before the economy starts; otherwise
        // values stored by an earlier test would still be there.
        data::DataManager::getInstance()->clear();
        economy::Economy::init();
        collapse::Resources::init();
        glazons::Resources::init();
        tournament::Resources::init();
        // A character the game knows (collecting cards) and a character resource it does not.
        auto* characters = new userinterface::CharactersManager();
        userinterface::CharacterInfo cardy(
            "cardy", userinterface::CharacterUIInfo("Glazons/world/common/character/spine/character.atlas",
                                                    "spine/character.json", "default", "", "", "", "Cardy"));
        cardy.setUnlockWithCards(100);
        characters->addCharacter(cardy);
        characters->initCustomResources();
        // With a storage of its own the resource is known to the economy, so what sets it apart
        // from cardy's is the missing character entry.
        auto unknown = std::make_shared<economy::SimpleResourceStorage>();
        unknown->addType(unknownCharacterResource());
        economy::Economy::getInstance()->getResourceStorage()->addStorage(unknown);
        // The factory and the characters manager go in as raw pointers and the fixture deletes
        // neither; the destructor just calls destroy() on the locator.
        userinterface::UserInterfaceServiceLocator::init(new glazons::ModalFactory(), nullptr, characters, nullptr);
    }

    ~ResultModalsTest() override
    {
        // The dialogs go first, and the pool is drained to release nodes still waiting in it,
        // while the services and the economy they were built on still exist.
        disposeShownModals();
        stage::ReleasePool::instance().drain();
        if (userinterface::UserInterfaceServiceLocator::isInitialized())
            userinterface::UserInterfaceServiceLocator::destroy();
        economy::Economy::destroy();
        data::DataManager::getInstance()->clear();
    }

    static std::string cardyResource()
    {
        // Index 0 is cardy, the one character the constructor adds. The name is asked for instead
        // of written out, so the prize codes follow whatever the manager calls the resource.
        return userinterface::UserInterfaceServiceLocator::getInstance()
            ->getCharactersManager()
            ->getCharacterAtIndex(0)
            .getCharacterResourceName();
    }

    static uint64_t held(const economy::Resource& resource)
    {
        return economy::Economy::getInstance()->getResourceStorage()->getAmount(resource);
    }

    template <class T>
    T* topModal()
    {
        // Takes the last entry of the queue's list as the top one. The result is null both when
        // nothing is shown and when the top dialog is of another type, so comparing with null also
        // tells that a certain dialog is not on top.
        const std::vector<userinterface::Modal*> shown = queue().getShownModals(scene.get());
        return shown.empty() ? nullptr : dynamic_cast<T*>(shown.back());
    }

    bool isShown(userinterface::Modal* modal)
    {
        // Compares addresses and never follows the argument, so it can be asked about a dialog
        // that has already been released.
        for (userinterface::Modal* shown : queue().getShownModals(scene.get()))
            if (shown == modal)
                return true;
        return false;
    }

    template <class T>
    T* show(T* dialog)
    {
        EXPECT_NE(dialog, nullptr);
        queue().pushModal(dialog);
        // Past the show motion and the buttons' first half second.
        settle(0.6);
        return dialog;
    }

    // A node that was not found counts as not visible.
    static bool visible(stage::Node* node) { return node != nullptr && node->isVisible(); }
};

TEST_F(ResultModalsTest, theEndedDialogShowsTheNameItWasGivenAndAsksTheManagerNothing)
{
    // A finished tournament the manager still holds: showing the dialog must leave it there.
    Value pending(Value::kMap);
    // The name differs from the one given to the dialog, so a dialog that took its text from the
    // manager would show "Other Cup" and fail the text check.
    pending["77"] = Value("Other Cup");
    data::DataManager::getInstance()->setValue(tournament::Tournament::kDataKeyPendingTournaments, pending);

    struct Case
    {
        const char* idAndName;
        bool shown;
        const char* name;
    };
    // The label needs a name: with a null value, or a map that has just the id, it is hidden and
    // its text is not looked at.
    const Case kCases[] = {
        {R"({"id": 3, "name": "Spring Cup"})", true, "Spring Cup"},
        {"null", false, ""},
        {R"({"id": 3})", false, ""},
    };
    for (const Case& c : kCases)
    {
        SCOPED_TRACE(c.idAndName);
        TournamentEndedModal* dialog = show(TournamentEndedModal::create(parseJson(c.idAndName)));
        stage::Node* label = find(dialog, "tournamentNameLabel");
        ASSERT_NE(label, nullptr);
        EXPECT_EQ(label->isVisible(), c.shown);
        if (c.shown)
        {
            EXPECT_EQ(textOf(label), c.name);
        }
        // Compares the whole stored map, so removing the entry and changing it would both be
        // noticed.
        EXPECT_EQ(data::DataManager::getInstance()->getValue(tournament::Tournament::kDataKeyPendingTournaments),
                  pending);
        tap(find(dialog, "okButton"));
        // Gives the hide motion time to finish, because a dialog still on its way out counts as
        // shown.
        settle();
        EXPECT_FALSE(isShown(dialog));
    }
}

TEST_F(ResultModalsTest, theWinningsShowTheRankCountedFromOneAndOnePrizePerSlot)
{
    struct Slot
    {
        const char* frame; // "" for a character
        const char* amount;
    };
    struct Case
    {
        std::string code;
        int rank;
        const char* rankText;
        std::vector<Slot> slots;
    };
    // In the second case the tickets appear twice and are added up, 3 + 2 = 5, in one slot; the
    // ball comes first although the code names it last, and rank 4 reads "#5". In the last case
    // four prizes are named: the unknown character drops out, and of the three left the ticket
    // finds no slot.
    const Case kCases[] = {
        // One prize: the second slot is hidden.
        {"goldenGlazons:50", 0, "#1", {{"award-gold-glazon.png", "50"}}},
        {"tournament_tickets:3,tournament_tickets:2,bowlingBalls:1", 4, "#5",
         {{"award-bowling-ball.png", "1"}, {"award-pink-tickets.png", "5"}}},
        // A character shows its skeleton instead of a picture.
        {cardyResource() + ":1,mysteryBoxes:2", 1, "#2", {{"", "1"}, {"award-mystery-box.png", "2"}}},
        // A character the game does not know is skipped, and prizes beyond the two slots are not shown.
        {std::string(kUnknownCharacter) + ":1,bowlingBalls:2,goldenGlazons:5,tournament_tickets:1", 2, "#3",
         {{"award-bowling-ball.png", "2"}, {"award-gold-glazon.png", "5"}}},
    };
    for (const Case& c : kCases)
    {
        SCOPED_TRACE(c.code);
        TournamentWinningsModal* dialog = show(TournamentWinningsModal::create(winningsOf(c.code, c.rank)));
        auto* rank = dynamic_cast<stage::Text*>(find(dialog, "rankLabel"));
        ASSERT_NE(rank, nullptr);
        EXPECT_EQ(rank->getString(), c.rankText);
        EXPECT_EQ(rank->getFontSize(), TournamentWinningsModal::kRankFontSize);
        EXPECT_EQ(textOf(find(dialog, "outOfLabel")), "OUT OF 57");
        EXPECT_EQ(textOf(find(dialog, "tournamentNameLabel")), "Spring Cup");
        // The dialog lists the icons of the prizes it shows, not those of its layout: with one
        // prize the count is 1, although both slot nodes exist.
        EXPECT_EQ(dialog->getPrizeIcons().size(), c.slots.size());
        // Goes through both slots of the layout, not just the filled ones. The node names count
        // from one, so index 0 looks at `prizeIcon_1`.
        for (size_t i = 0; i < 2; ++i)
        {
            SCOPED_TRACE("slot " + std::to_string(i + 1));
            const std::string number = std::to_string(i + 1);
            auto* icon = dynamic_cast<stage::Sprite*>(find(dialog, "prizeIcon_" + number));
            stage::Node* label = find(dialog, "prizeLabel_" + number);
            stage::Node* anchor = find(dialog, "characterSpineAnchor_" + number);
            ASSERT_NE(icon, nullptr);
            // An unused slot must hide its picture and its text. The rest of the pass is skipped,
            // since `c.slots[i]` would read past the end.
            if (i >= c.slots.size())
            {
                EXPECT_FALSE(icon->isVisible());
                EXPECT_FALSE(label->isVisible());
                continue;
            }
            const Slot& slot = c.slots[i];
            EXPECT_TRUE(label->isVisible());
            EXPECT_EQ(textOf(label), slot.amount);
            const bool character = std::string(slot.frame).empty();
            EXPECT_EQ(icon->isVisible(), !character);
            // Must stop the test on a mismatch, because the character branch below takes the front
            // of this list, which is not allowed on an empty one.
            ASSERT_EQ(anchor->getChildrenCount(), character ? 1u : 0u);
            if (character)
            {
                auto* skeleton = dynamic_cast<skeleton::SkeletonAnimation*>(anchor->getChildren().front());
                ASSERT_NE(skeleton, nullptr);
                EXPECT_EQ(skeleton->getScaleX(), 0.5f);
                EXPECT_EQ(skeleton->getCurrent(0)->getAnimationName(), "book_in");
            }
            else
            {
                EXPECT_EQ(icon->getSpriteFrameName(), slot.frame);
            }
        }
        // Taken down without opening the box, so nothing is claimed, and the next case starts with
        // its own dialog.
        dialog->hideModal(false);
        settle();
    }
}

// Follows the animation on track 0 through its three states: "ClosedState" until the button is
// tapped, "Open" right after it, then "Loop". The layouts change over with the tap, while the
// opened one still has to fade in.
TEST_F(ResultModalsTest, theBoxOpensOnItsButtonAndThenLoops)
{
    TournamentWinningsModal* dialog = show(TournamentWinningsModal::create(winningsOf("goldenGlazons:50")));
    ASSERT_NE(dialog->getBoxAnimation(), nullptr);
    EXPECT_EQ(dialog->getBoxAnimation()->getCurrent(0)->getAnimationName(), "ClosedState");
    EXPECT_FALSE(visible(find(dialog, "boxOpenedLayout")));
    EXPECT_TRUE(visible(find(dialog, "boxClosedLayout")));
    settle(1.0);
    EXPECT_EQ(dialog->getBoxAnimation()->getCurrent(0)->getAnimationName(), "ClosedState") << "the closed box waits";

    tap(find(dialog, "openBoxButton"));
    EXPECT_TRUE(dialog->isBoxOpened());
    EXPECT_FALSE(visible(find(dialog, "boxClosedLayout")));
    stage::Node* opened = find(dialog, "boxOpenedLayout");
    EXPECT_TRUE(visible(opened));
    // The opened layout is visible at once but fully transparent; a second later its opacity has
    // reached 255.
    EXPECT_EQ(opened->getOpacity(), 0);
    EXPECT_EQ(dialog->getBoxAnimation()->getCurrent(0)->getAnimationName(), "Open");
    settle(1.0);
    EXPECT_EQ(opened->getOpacity(), 255);
    // The track entry itself is kept, not just its name. Finding the same entry 2.5 seconds later
    // shows that the animation repeats within it, where starting "Loop" anew would have put
    // another entry on the track.
    skeleton::TrackEntry* loop = dialog->getBoxAnimation()->getCurrent(0);
    ASSERT_NE(loop, nullptr);
    EXPECT_EQ(loop->getAnimationName(), "Loop");
    settle(2.5);
    EXPECT_EQ(dialog->getBoxAnimation()->getCurrent(0), loop) << "the loop keeps running by itself";
}

// The claims against the local game server.
class ClaimSession : public network::GameServerSessionManager
{
public:
    std::string gameServerPackageName() const override { return GameServer::kPackageName; }
};

// The server is started once for the whole suite, so whatever one test changes on it is still
// there for the next. SetUp therefore puts the faults, the tournaments and the log back each time,
// and gives every test its own folder and session.
class WinningsClaimTest : public ResultModalsTest
{
protected:
    static void SetUpTestSuite()
    {
        s_server = new GameServer();
        // Both callbacks are empty: a function handed to the first one is dropped and never run.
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
        // Skipping leaves SetUp before the folder and the session exist. GoogleTest still calls
        // TearDown, which for that reason has to cope with a null session and an empty folder
        // name.
        if (!s_server->running())
            GTEST_SKIP() << "the local game server could not be started (python3 is needed)";
        // Clears faults an earlier test may have left behind, such as the "status 500" of the last
        // case below.
        for (const char* route : {"signin", "claim_winnings"})
            s_server->fault(route, "none");
        s_server->command("tournament reset");
        s_server->command("tournament answer claim_winnings none");
        // `mkdtemp` writes the final name over the X's, so this has to be a writable array and not
        // a pointer to a literal.
        char pattern[] = "/tmp/kv_winnings_XXXXXX";
        ASSERT_NE(::mkdtemp(pattern), nullptr);
        directory = pattern;
        auto fileToken = utility::FileUtil::getInstance()->configure(directory);
        auto httpToken = network::HttpClient::getInstance()->configure();
        network::HttpClient::getInstance()->setResposeCallbackDispatcher(nullptr);
        session = std::make_unique<ClaimSession>();
        session->setSignInSigning(GameServer::kSignInPrefix, GameServer::kSignInConstant);
        session->configure(fileToken, httpToken, s_server->baseUrl());
        // The callback ignores its argument and just notes that an answer came; whether it was a
        // good one is asked of the session afterwards. It refers to this local, so the wait below
        // has to see it called before SetUp returns.
        bool done = false;
        session->connectToGameServer(callbacks.create<void(bool)>([&](bool) { done = true; }));
        ASSERT_TRUE(pumpHttpUntil([&] { return done; }));
        ASSERT_TRUE(session->isConnectedToGameServer());
        // The dialog claims through the program's manager.
        tournament::TournamentManager::getInstance()->setSession(session.get());
        // Drops the requests made while connecting, so the log starts with the test's own.
        s_server->clearLog();
    }

    void TearDown() override
    {
        // Requests still under way get some time to finish while the dialogs and the session that
        // wait for them are alive.
        pumpHttpFor(20);
        disposeShownModals();
        stage::ReleasePool::instance().drain();
        tournament::TournamentManager::getInstance()->setSession(nullptr);
        // The manager holds a plain pointer to the session, so it is set to null above before the
        // session is destroyed here.
        session.reset();
        // With an error code `remove_all` does not throw on file system errors, so a folder that
        // cannot be removed does not fail the test.
        std::error_code ignored;
        if (!directory.empty())
            std::filesystem::remove_all(directory, ignored);
    }

    // Stores the prize for the user this session signed in as. A claim succeeds when the dialog's
    // prize id is the one stored here; the dialog's default is 12.
    void serverHoldsPrize(int prizeId)
    {
        s_server->command("tournament winnings " + session->gameServerUserId() +
                          R"( [{"tournament_id":5,"tournament_prize_id":)" + std::to_string(prizeId) + "}]");
    }

    // Counts the logged requests whose path contains "tournament_winnings", from the last
    // clearLog() on; a test with several cases has to clear the log before each.
    size_t claimRequests()
    {
        size_t count = 0;
        Value log = s_server->requestLog();
        for (auto entry = log.vectorConstBegin(); entry != log.vectorConstEnd(); ++entry)
            count += entry->at("path").asString().find("tournament_winnings") != std::string::npos ? 1 : 0;
        return count;
    }

    // Opens the box, presses collect (twice: the claim goes once) and waits for the answer; the
    // back key cannot close the dialog before it.
    void collect(TournamentWinningsModal* dialog)
    {
        tap(find(dialog, "openBoxButton"));
        settle(0.6);
        stage::Node* button = find(dialog, "collectButton");
        tap(button);
        // The spinner is up right after the first tap, before the answer has been waited for, and
        // lies over the dialog during the second tap and the back keys.
        EXPECT_NE(topModal<glazons::WaitingModal>(), nullptr);
        tap(button);
        for (int press = 0; press < 2; ++press)
        {
            host.backKey();
            host.step();
        }
        EXPECT_TRUE(dialog->isClaimPending());
        EXPECT_FALSE(dialog->isHiding());
        // Steps the stage on each check, so the dialog gets its frames while the request is under
        // way. A failed wait leaves just this helper, not the calling test.
        ASSERT_TRUE(pumpHttpUntil([&] {
            host.step();
            return !dialog->isClaimPending();
        }));
        EXPECT_EQ(claimRequests(), 1u);
        // The spinner's hide motion.
        settle(1.0);
        EXPECT_EQ(topModal<glazons::WaitingModal>(), nullptr);
    }

    static GameServer* s_server;
    std::string directory;
    std::unique_ptr<ClaimSession> session;
    utility::CallbackList callbacks;
};

GameServer* WinningsClaimTest::s_server = nullptr;

TEST_F(WinningsClaimTest, aConfirmedClaimWithoutCardsOrBoxesPaysAndClosesAndAFailedOneClosesSilently)
{
    struct Case
    {
        const char* name;
        int prizeId;
        const char* fault;
        uint64_t gold;
    };
    // The second dialog carries prize id 99 while the server holds 12, so the claim is refused. In
    // the third case the prize is right but the server answers with an error. Both must leave the
    // gold as it was.
    const Case kCases[] = {
        {"claimed", 12, "none", 50},
        {"not the player's prize", 99, "none", 0},
        {"the server fails", 12, "status 500", 0},
    };
    for (const Case& c : kCases)
    {
        SCOPED_TRACE(c.name);
        s_server->command("tournament reset");
        serverHoldsPrize(12);
        s_server->fault("claim_winnings", c.fault);
        s_server->clearLog();
        // The economy lives through all the cases and keeps the 50 won in the first, so each case
        // is measured against its own starting amount.
        const uint64_t before = held(glazons::Resources::s_goldenGlazons);
        TournamentWinningsModal* dialog =
            show(TournamentWinningsModal::create(winningsOf("goldenGlazons:50", 0, c.prizeId)));
        collect(dialog);
        settle();
        EXPECT_EQ(held(glazons::Resources::s_goldenGlazons), before + c.gold);
        EXPECT_FALSE(isShown(dialog));
        EXPECT_TRUE(queue().getShownModals(scene.get()).empty()) << "no message, no spinner left";
    }
}

TEST_F(WinningsClaimTest, sevenCardsGiveThreeRevealsThenEachBoxItsDialog)
{
    serverHoldsPrize(12);
    TournamentWinningsModal* dialog =
        show(TournamentWinningsModal::create(winningsOf("characterCards:7,mysteryBoxes:2")));
    collect(dialog);
    EXPECT_EQ(held(glazons::Resources::s_mysteryBoxes), 2u) << "the reward is given with the claim";
    for (stage::Node* icon : dialog->getPrizeIcons())
        EXPECT_FALSE(icon->isVisible());
    for (stage::Node* label : dialog->getPrizeLabels())
        EXPECT_FALSE(label->isVisible());
    EXPECT_FALSE(visible(find(dialog, "collectButton")));
    EXPECT_FALSE(visible(find(dialog, "collectButtonText")));

    // Each reveal counts three cards off what remains (7, 4 and 1 before each).
    std::vector<int> remainingAfter;
    glazons::CardsRevealNode* reveal = dialog->getCardsRevealNode();
    // Each pass handles one reveal, and a null node ends the loop. The limit of five passes ends
    // it too if the dialog keeps making new ones.
    while (reveal != nullptr && remainingAfter.size() < 5)
    {
        remainingAfter.push_back(dialog->getCardsToReveal());
        EXPECT_EQ(reveal->getParent(), dialog);
        stage::Node* anchor = find(dialog, "cardsRevealAnchor");
        ASSERT_NE(anchor, nullptr);
        EXPECT_GE(anchor->getChildrenCount(), 1u) << "the reveal's box lies on the anchor";
        settle(1.1); // the cards jump in
        for (int card = 0; card < 3; ++card)
            tap(find(reveal, "characterButton_" + std::to_string(card)));
        // Held, so that the next reveal cannot take its address.
        stage::Handle<glazons::CardsRevealNode> previous(reveal);
        // Waits at most 600 frames for the dialog to put another reveal, or null after the last,
        // in place of this one.
        for (int frame = 0; frame < 60 * 10 && dialog->getCardsRevealNode() == previous.get(); ++frame)
            host.step();
        reveal = dialog->getCardsRevealNode();
        ASSERT_NE(reveal, previous.get()) << "the reveal finishes";
        EXPECT_EQ(previous->getParent(), nullptr) << "the finished reveal is taken away";
    }
    // Read while each reveal is up, the counter has already dropped: 7 - 3 = 4, 4 - 3 = 1, and the
    // single card left gives 0 and not a negative number. Three entries also mean exactly three
    // reveals.
    EXPECT_EQ(remainingAfter, (std::vector<int>{4, 1, 0}));

    // Then one mystery-box dialog per box, each after the previous one has closed.
    for (int box = 0; box < 2; ++box)
    {
        SCOPED_TRACE("box " + std::to_string(box));
        settle(0.1);
        // The handle keeps the dialog alive after it closes, so its address cannot be reused
        // before isShown() is asked about it. It is empty if another kind of dialog is on top.
        stage::Handle<glazons::MysteryBoxesModal> boxes(topModal<glazons::MysteryBoxesModal>());
        ASSERT_TRUE(boxes);
        // The box on show is already counted off: 1 is left during the first dialog and 0 during
        // the second. The winnings dialog stays up beneath both.
        EXPECT_EQ(dialog->getBoxesToReveal(), 1 - box);
        EXPECT_TRUE(isShown(dialog));
        boxes->onBackClicked(nullptr);
        settle();
        EXPECT_FALSE(isShown(boxes.get()));
    }
    EXPECT_FALSE(isShown(dialog)) << "closes after the last box";
    EXPECT_TRUE(queue().getShownModals(scene.get()).empty());
}

} // namespace
} // namespace korvane::test
