// The tournament map's drawers on a plain parent node: the slide in and out with its completions,
// the close button, the leaderboard rows with their avatars and friends' pictures (answers that
// come after the drawer has gone are dropped), the prize bands and the per-level ranks.
#include "data/KVDataManager.h"
#include "data/KVJsonValueFormatter.h"
#include "economy/KVEconomy.h"
#include "economy/ResourceStorage/KVSimpleResourceStorage.h"
#include "game/Controllers/UI/GZTournamentDetailLeaderboardDrawerController.h"
#include "game/Controllers/UI/GZTournamentDetailPrizeDrawerController.h"
#include "game/Controllers/UI/GZTournamentDetailRankDrawerController.h"
#include "game/GZButton.h"
#include "game/GZResources.h"
#include "game/GZTournamentPrizes.h"
#include "platform/skeleton/SkeletonAnimation.h"
#include "platform/stage/ScrollView.h"
#include "platform/stage/Sprite.h"
#include "platform/stage/Texture.h"
#include "tests/game/Nodes/Modals/GZGameModalFixture.h"
#include "tournament/DataModels/KVTournament.h"
#include "tournament/DataModels/KVTournamentPrize.h"
#include "tournament/KVResources.h"
#include "userinterface/Character/KVCharactersManager.h"
#include "userinterface/KVUserInterfaceServiceLocator.h"
#include "utility/KVMurmurHash.h"
#include "utility/KVNumberFormatter.h"

#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace korvane::test {
namespace {

using data::Value;
using glazons::TournamentDetailDrawerController;
using glazons::TournamentDetailLeaderboardDrawerController;
using glazons::TournamentDetailPrizeDrawerController;
using glazons::TournamentDetailRankDrawerController;
using Players = std::vector<tournament::TournamentPlayer>;
using Picture = std::shared_ptr<native::SocialUserImageData>;

Value parseJson(const std::string& text) { return data::JsonValueFormatter().parseString(text); }

// An empty userState means setUserState is not called at all, which is how the tests describe a
// player without any result.
std::shared_ptr<tournament::Tournament> tournamentFrom(const std::string& definition, const std::string& userState)
{
    auto tournament = std::make_shared<tournament::Tournament>();
    tournament->configure(parseJson(definition));
    if (!userState.empty())
        tournament->setUserState(parseJson(userState));
    return tournament;
}

// Fields left out of the JSON keep whatever configure gives them, so a test names only those it is
// about. Ranks here start at 0, while the drawers show them from 1.
tournament::TournamentPlayer player(const std::string& json)
{
    tournament::TournamentPlayer row;
    row.configure(parseJson(json));
    return row;
}

tournament::TournamentPrize band(const std::string& json)
{
    tournament::TournamentPrize prize;
    prize.configure(parseJson(json));
    return prize;
}

// Expected scores go through the formatter, so the tests hold no assumption about how digits are
// grouped.
std::string format(long long value) { return utility::NumberFormatter().toString(value); }

// The leaderboard with its request and the social network scripted: the test keeps the callbacks
// and answers them when it likes.
class ScriptedLeaderboardDrawer : public TournamentDetailLeaderboardDrawerController
{
public:
    using TournamentDetailLeaderboardDrawerController::TournamentDetailLeaderboardDrawerController;

    // Keeps the id of each request, so a test sees both that one was made and for which
    // tournament.
    std::vector<int> leaderboardRequests;
    // Holds the latest request's callback only; a further request replaces it.
    tournament::TournamentManager::LeaderboardCallback leaderboardCallback;
    bool synced = false;
    // Must be filled, like synced, before the leaderboard answer is delivered, because that answer
    // is what starts the picture requests.
    native::SocialManager::Users friends;
    // Keyed by user id, so its size is the number of different friends asked for; a repeated
    // request for one friend would replace the earlier callback.
    std::map<std::string, native::SocialManager::ImageCallback> pictureCallbacks;

protected:
    void requestLeaderboard(int id, tournament::TournamentManager::LeaderboardCallback callback) override
    {
        leaderboardRequests.push_back(id);
        leaderboardCallback = std::move(callback);
    }
    bool isSyncedToNetwork() const override { return synced; }
    native::SocialManager::Users facebookFriends() const override { return friends; }
    void loadImageDataForFriend(const std::shared_ptr<native::SocialUser>& user,
                                native::SocialManager::ImageCallback callback) override
    {
        pictureCallbacks[user->getId()] = std::move(callback);
    }
};

// All friends share one name and differ only by id, so a match in a test can come from the id
// alone.
std::shared_ptr<native::SocialUser> facebookFriend(const std::string& id)
{
    return std::make_shared<native::SocialUser>(false, id, "Ann Smith", "Ann", "Smith", "", "", "", true,
                                                native::KVSocialNetworkFacebook);
}

class TournamentDrawersTest : public GameModalFixture
{
protected:
    // The data manager, economy and service locator are process-wide, so whatever an earlier test
    // left is torn down before the fresh economy is set up. The service locator stays
    // uninitialized; only the character test needs it and sets it up itself.
    TournamentDrawersTest()
    {
        data::DataManager::getInstance()->clear();
        if (economy::Economy::isInitialized())
            economy::Economy::destroy();
        economy::Economy::init();
        if (userinterface::UserInterfaceServiceLocator::isInitialized())
            userinterface::UserInterfaceServiceLocator::destroy();
        auto storage = std::make_shared<economy::SimpleResourceStorage>();
        storage->addType(glazons::Resources::s_goldenGlazons);
        storage->addType(glazons::Resources::s_mysteryBoxes);
        storage->addType(tournament::Resources::s_tickets);
        // The storage is given its resource types first and then added to the economy. Two of
        // them, golden glazons and mystery boxes, are named by the prize codes in the tests below.
        economy::Economy::getInstance()->getResourceStorage()->addStorage(storage);
        parent = stage::Handle<stage::Node>(stage::Node::create());
        scene->addChild(parent.get());
    }

    // Drawers are locals of the tests and are gone by now. The service locator goes before the
    // economy, and the shared data is cleared last, so the next test starts empty.
    ~TournamentDrawersTest() override
    {
        if (userinterface::UserInterfaceServiceLocator::isInitialized())
            userinterface::UserInterfaceServiceLocator::destroy();
        parent->removeFromParent();
        parent.reset();
        if (economy::Economy::isInitialized())
            economy::Economy::destroy();
        data::DataManager::getInstance()->clear();
    }

    static std::string text(stage::Node* root, const std::string& name) { return textOf(find(root, name)); }
    static bool visible(stage::Node* root, const std::string& name)
    {
        // A name that is not found counts as not visible. A false result therefore does not prove
        // that the node exists, and tests that care look it up separately.
        stage::Node* node = find(root, name);
        return node != nullptr && node->isVisible();
    }

    stage::Handle<stage::Node> parent;
};

// Three bands reached at 5000, 2000 and 500 points. The first carries two prizes and the others
// one, and the last is a percent band. Five entries are fewer than some ranks used below, which
// brings out how ranks beyond the entries are shown.
const char* const kTwoLevels = R"({"id": 7, "name": "Cup", "total_entries": 5,
    "tournament_levels": [{"id": 1}, {"id": 2}],
    "tournament_prizes": [{"bubble_score": 5000, "start_rank": 1, "end_rank": 1, "rank_type": "fixed",
                           "prize_code_internal": "goldenGlazons:50,mysteryBoxes:2"},
                          {"bubble_score": 2000, "start_rank": 3, "end_rank": 3, "rank_type": "fixed",
                           "prize_code_internal": "goldenGlazons:20"},
                          {"bubble_score": 500, "start_rank": 4, "end_rank": 10, "rank_type": "percent",
                           "prize_code_internal": "goldenGlazons:5"}]})";

// --- The slide ---------------------------------------------------------------------------------

TEST_F(TournamentDrawersTest, aDrawerStartsHiddenOnTheParentAndSlidesInThenOutOnTheSecondShow)
{
    TournamentDetailRankDrawerController drawer(parent.get(), nullptr);
    stage::Node* node = drawer.getDrawerNode();
    ASSERT_NE(node, nullptr);
    EXPECT_EQ(node->getParent(), parent.get());
    EXPECT_EQ(node->getLocalZOrder(), 11);
    EXPECT_FALSE(node->isVisible());

    int opened = 0;
    drawer.showDrawer([&] { ++opened; });
    EXPECT_TRUE(node->isVisible());
    // The drawer is put at 1136 when it is shown and slides to 0. It must still be travelling
    // after 0.1 s and have arrived by 0.4 s in total.
    EXPECT_FLOAT_EQ(node->getPosition().y, 1136.0f);
    host.advance(0.1);
    EXPECT_EQ(opened, 0);
    host.advance(0.3);
    EXPECT_EQ(opened, 1);
    EXPECT_FLOAT_EQ(node->getPosition().y, 0.0f);

    // The second press closes it, and that press's completion is never called.
    int secondPress = 0;
    // showDrawer works as a toggle: on an open drawer it starts the slide out. The drawer also
    // drops from z order 11 to 10 at once, before it has moved.
    drawer.showDrawer([&] { ++secondPress; });
    EXPECT_EQ(node->getLocalZOrder(), 10);
    host.advance(0.4);
    EXPECT_FALSE(node->isVisible());
    EXPECT_FLOAT_EQ(node->getPosition().y, 1136.0f);
    host.advance(1.0);
    EXPECT_EQ(secondPress, 0);
    // The first completion is spent after its call and must not run again when the drawer closes.
    EXPECT_EQ(opened, 1);
}

TEST_F(TournamentDrawersTest, hidingAHiddenDrawerDoesNothingAndHidingAShownOneCompletesOnce)
{
    TournamentDetailRankDrawerController drawer(parent.get(), nullptr);
    stage::Node* node = drawer.getDrawerNode();
    int hidden = 0;
    // The completion is dropped here, not called at once, so a caller cannot wait for it when the
    // drawer is already hidden.
    drawer.hideDrawer([&] { ++hidden; });
    host.advance(1.0);
    EXPECT_EQ(hidden, 0);
    EXPECT_FALSE(node->isVisible());

    drawer.showDrawer(nullptr);
    host.advance(0.1);
    // Interrupting the slide in: the slide out starts from where the drawer is.
    drawer.hideDrawer([&] { ++hidden; });
    // The slide in was cut short at 0.1 s. Had it kept running, it would pull the drawer back or
    // leave it visible after the hide.
    host.advance(0.4);
    EXPECT_EQ(hidden, 1);
    EXPECT_FALSE(node->isVisible());
    drawer.hideDrawer([&] { ++hidden; });
    // The drawer is hidden again, so this third request is ignored like the first and the count
    // stays at 1.
    host.advance(1.0);
    EXPECT_EQ(hidden, 1);
}

TEST_F(TournamentDrawersTest, theCloseButtonClosesAShownDrawerAndFollowsTheEnabledState)
{
    TournamentDetailRankDrawerController drawer(parent.get(), nullptr);
    drawer.setTournament(tournamentFrom(kTwoLevels, ""));
    glazons::Button* close = drawer.getCloseButton();
    ASSERT_NE(close, nullptr);
    drawer.showDrawer(nullptr);
    // Waits past the end of the slide in, so the button is tried on a drawer at rest.
    host.advance(0.6);
    // Switched off and on again before the tap, so the tap also proves that the button still works
    // after being disabled.
    drawer.setEnabled(false);
    EXPECT_FALSE(close->isEnabled());
    drawer.setEnabled(true);
    EXPECT_TRUE(close->isEnabled());
    tap(close);
    host.advance(0.4);
    EXPECT_FALSE(drawer.getDrawerNode()->isVisible());
}

TEST_F(TournamentDrawersTest, aDrawerDestroyedWhileSlidingTakesItsNodeAndNeverCompletes)
{
    // Declared outside the block because the lambda refers to it and the clock runs on after the
    // drawer is destroyed.
    int completions = 0;
    {
        TournamentDetailRankDrawerController drawer(parent.get(), nullptr);
        drawer.showDrawer([&] { ++completions; });
        host.advance(0.1);
    }
    // The drawer removes its own node from the parent, which is what ends the slide as well.
    EXPECT_TRUE(parent->getChildren().empty());
    host.advance(1.0);
    EXPECT_EQ(completions, 0);
}

// --- Leaderboard -------------------------------------------------------------------------------

TEST_F(TournamentDrawersTest, leaderboardRowsShowRankPlusOneNamesScoresAndSeparatorsBetweenRows)
{
    ScriptedLeaderboardDrawer drawer(parent.get(), nullptr);
    drawer.setTournament(tournamentFrom(kTwoLevels, ""));
    // Setting the tournament is enough to send the request, with the id 7 from the definition. No
    // rows are expected until the callback is answered.
    ASSERT_EQ(drawer.leaderboardRequests, std::vector<int>{7});
    drawer.leaderboardCallback(Players{
        player(R"({"rank": 0, "score": 12345, "name": "Ann", "facebook_uid": "fb-123456789"})"),
        player(R"({"rank": 1, "score": 900, "name": "", "is_current_user": true})"),
        player(R"({"rank": 2, "score": 5, "name": ""})"),
    });
    auto* list = dynamic_cast<stage::ListView*>(find(drawer.getDrawerNode(), "listView"));
    ASSERT_NE(list, nullptr);
    // Three players give three rows with a separator between neighbours: 3 + 2 = 5 items, the rows
    // at 0, 2 and 4.
    ASSERT_EQ(list->getItemCount(), 5u);
    std::vector<stage::Node*> rows = {list->getItem(0), list->getItem(2), list->getItem(4)};
    // Separators are recognised by having no name label.
    for (stage::Node* spacer : {list->getItem(1), list->getItem(3)})
        EXPECT_EQ(find(spacer, "nameLabel"), nullptr);

    EXPECT_EQ(text(rows[0], "rankLabel"), "1");
    EXPECT_EQ(text(rows[0], "nameLabel"), "Ann");
    EXPECT_EQ(text(rows[0], "scoreLabel"), format(12345));
    EXPECT_EQ(text(rows[1], "rankLabel"), "2");
    // With an empty name the current user is shown as YOU and anyone else by a general name. Both
    // rows below have no name, so only is_current_user makes the difference.
    EXPECT_EQ(text(rows[1], "nameLabel"), "YOU");
    EXPECT_EQ(text(rows[2], "nameLabel"), "Glazon Friend");
    EXPECT_EQ(text(rows[2], "rankLabel"), "3");

    // The uid's hash seeded with its length: 0x59327c1a, which picks the third avatar.
    auto* avatar = dynamic_cast<stage::Sprite*>(find(rows[0], "profileIconSprite"));
    ASSERT_NE(avatar, nullptr);
    EXPECT_EQ(avatar->getSpriteFrameName(), "glazon_avatar_pink.png");
    // Nobody is synced: no picture was asked for.
    EXPECT_TRUE(drawer.pictureCallbacks.empty());
}

TEST_F(TournamentDrawersTest, aUidAlwaysGetsTheSameAvatarAndEveryPlayerGetsOneOfTheFour)
{
    // Getting the icon needs neither a tournament nor a leaderboard answer; it depends on the
    // player alone.
    ScriptedLeaderboardDrawer drawer(parent.get(), nullptr);
    const std::set<std::string> frames = {"glazon_avatar_blue.png", "glazon_avatar_brown.png",
                                          "glazon_avatar_pink.png", "glazon_avatar_purple.png"};
    std::set<std::string> seen;
    for (int i = 0; i < 40; ++i)
    {
        const std::string uid = "uid-" + std::to_string(i);
        const auto withUid = player(R"({"facebook_uid": ")" + uid + R"("})");
        const std::string avatar = drawer.getPlayerOfflineIcon(withUid);
        // Asked twice on purpose: the choice must come from the uid and not from a random draw, or
        // a player's face would change between openings.
        EXPECT_EQ(drawer.getPlayerOfflineIcon(withUid), avatar) << uid;
        // The frame index is the uid's hash, seeded with the uid's length, modulo 4. Computing it
        // here separately pins the formula; changing it would give existing players other avatars.
        EXPECT_EQ(avatar, TournamentDetailLeaderboardDrawerController::offlineAvatarFrame(
                              static_cast<int>(utility::murmurHash2(uid, static_cast<uint32_t>(uid.size())) % 4)));
        seen.insert(avatar);
        // Without a uid there is nothing to hash, so the test asks only for one of the four frames
        // and not for a particular one.
        EXPECT_EQ(frames.count(drawer.getPlayerOfflineIcon(player("{}"))), 1u);
    }
    // Forty different uids are enough to meet all four frames, which shows that none of them is
    // out of reach.
    EXPECT_EQ(seen, frames);
}

TEST_F(TournamentDrawersTest, aSyncedFriendsPictureCoversTheAvatarAndIsCached)
{
    ScriptedLeaderboardDrawer drawer(parent.get(), nullptr);
    drawer.synced = true;
    drawer.friends = {facebookFriend("fb-1"), facebookFriend("fb-2")};
    drawer.setTournament(tournamentFrom(kTwoLevels, ""));
    // The friends are fb-1 and fb-2, the players fb-2 and fb-9. Only fb-2 is in both lists, so
    // exactly one picture may be requested: fb-1 has no row and fb-9 is no friend.
    drawer.leaderboardCallback(Players{player(R"({"rank": 0, "facebook_uid": "fb-2"})"),
                                       player(R"({"rank": 1, "facebook_uid": "fb-9"})")});
    ASSERT_EQ(drawer.pictureCallbacks.size(), 1u);
    ASSERT_EQ(drawer.pictureCallbacks.count("fb-2"), 1u);

    auto* list = dynamic_cast<stage::ListView*>(find(drawer.getDrawerNode(), "listView"));
    stage::Node* row = list->getItem(0);
    // Counted before the answer, so the new picture can be recognised as the one child added at
    // the end.
    const size_t before = row->getChildren().size();
    drawer.pictureCallbacks.at("fb-2")(std::make_shared<native::SocialUserImageData>(std::vector<char>{'p'}));
    ASSERT_EQ(row->getChildren().size(), before + 1);
    stage::Node* picture = row->getChildren().back();
    stage::Node* frame = find(row, "profileIconSprite");
    EXPECT_EQ(picture->getLocalZOrder(), 100);
    EXPECT_EQ(picture->getPosition(), frame->getPosition());
    // Each axis is scaled by itself, so the picture fills the avatar's frame exactly whatever its
    // own proportions are.
    EXPECT_FLOAT_EQ(picture->getContentSize().width * picture->getScaleX(), frame->getContentSize().width);
    EXPECT_FLOAT_EQ(picture->getContentSize().height * picture->getScaleY(), frame->getContentSize().height);
    // The texture is stored under a key made from the user's id, where a later row for the same
    // friend can find it.
    EXPECT_NE(stage::TextureCache::getInstance().findTexture("facebook_profile_fb-2"), nullptr);
}

TEST_F(TournamentDrawersTest, answersAfterTheDrawerHasGoneAreDropped)
{
    // Both callbacks are copied out of their drawers and live longer than them, like a network
    // answer that comes late.
    tournament::TournamentManager::LeaderboardCallback leaderboard;
    native::SocialManager::ImageCallback picture;
    {
        ScriptedLeaderboardDrawer first(parent.get(), nullptr);
        first.setTournament(tournamentFrom(kTwoLevels, ""));
        // This drawer is destroyed with its leaderboard still unanswered.
        leaderboard = first.leaderboardCallback;
    }
    {
        ScriptedLeaderboardDrawer second(parent.get(), nullptr);
        second.synced = true;
        second.friends = {facebookFriend("fb-1")};
        second.setTournament(tournamentFrom(kTwoLevels, ""));
        // This one does get its rows, so that a picture request is open when it is destroyed. The
        // two late answers thus reach different stages of the work.
        second.leaderboardCallback(Players{player(R"({"facebook_uid": "fb-1"})")});
        picture = second.pictureCallbacks.at("fb-1");
    }
    EXPECT_TRUE(parent->getChildren().empty());
    // Each call must notice that its drawer is gone before touching any node. The parent staying
    // empty shows that nothing was added.
    leaderboard(Players{player(R"({"rank": 3})")});
    picture(std::make_shared<native::SocialUserImageData>(std::vector<char>{'p'}));
    EXPECT_TRUE(parent->getChildren().empty());
}

// --- Prizes ------------------------------------------------------------------------------------

TEST_F(TournamentDrawersTest, theReachedBandIsTheHighestBubbleScoreAtMostTheScore)
{
    // The thresholds are not sorted and 2000 stands twice, at 1 and 3. A score of 2000 must give
    // 1, so among equal bands the first one wins.
    const std::vector<tournament::TournamentPrize> bands = {band(R"({"bubble_score": 5000})"),
                                                           band(R"({"bubble_score": 2000})"),
                                                           band(R"({"bubble_score": 500})"),
                                                           band(R"({"bubble_score": 2000})")};
    struct Case
    {
        long long score;
        int band;
    };
    // Each threshold is tried just below and exactly at its value: 499 gives -1 and 500 gives 2,
    // 1999 still 2 and 2000 gives 1, 4999 still 1 and 5000 gives 0. Reaching the exact score is
    // enough.
    for (const Case& c : {Case{100, -1}, Case{499, -1}, Case{500, 2}, Case{1999, 2}, Case{2000, 1}, Case{4999, 1},
                          Case{5000, 0}, Case{90000, 0}})
        EXPECT_EQ(TournamentDetailPrizeDrawerController::reachedBandIndex(bands, c.score), c.band) << c.score;
    // With no bands there is nothing to reach, so the answer is the same -1 as for a score that is
    // too low.
    EXPECT_EQ(TournamentDetailPrizeDrawerController::reachedBandIndex({}, 100), -1);
}

TEST_F(TournamentDrawersTest, aScoreOf2000ShowsTheSecondBandWithItsBigMedalAndEveryBandInTheList)
{
    TournamentDetailPrizeDrawerController drawer(parent.get(), nullptr);
    // The total comes as text and has to be parsed. 2000 is exactly the second band's threshold.
    drawer.setTournament(tournamentFrom(kTwoLevels, R"({"total_score": "2000"})"));
    stage::Node* node = drawer.getDrawerNode();

    stage::Node* medalNode = find(node, "currentRankMedalNode");
    ASSERT_NE(medalNode, nullptr);
    ASSERT_EQ(medalNode->getChildren().size(), 1u);
    auto* medal = dynamic_cast<stage::Sprite*>(medalNode->getChildren().front());
    ASSERT_NE(medal, nullptr);
    // The medal goes by the band's place in the list, counted from 1, so band index 1 gives 2. The
    // label beside it shows the band's start_rank, which is 3. The true asks for the big medal;
    // the list rows use false.
    EXPECT_EQ(medal->getSpriteFrameName(), glazons::AssetManager::medalFrameForRank(2, true));
    EXPECT_EQ(text(node, "currentMedalRankLabel"), "3");
    EXPECT_EQ(text(node, "currentPrizeLevelLabel_1"), "20");
    // One prize: the second entry is hidden.
    EXPECT_FALSE(visible(node, "bigPrizeIcon_2"));
    EXPECT_FALSE(visible(node, "currentPrizeLevelLabel_2"));
    // Only the best band is coloured.
    EXPECT_NE(find(node, "currentMedalRankLabel")->getColor(), (stage::Rgb{252, 119, 0}));

    auto* list = dynamic_cast<stage::ListView*>(find(node, "listView"));
    ASSERT_NE(list, nullptr);
    // The list shows all the bands whatever the player has reached.
    ASSERT_EQ(list->getItemCount(), 3u);
    stage::Node* best = list->getItem(0);
    // A fixed band is labelled start_rank, a dash and end_rank, even when both are the same.
    EXPECT_EQ(text(best, "levelLabel"), "1-1");
    EXPECT_EQ(find(best, "rankLabel")->getColor(), (stage::Rgb{252, 119, 0}));
    EXPECT_EQ(find(best, "rankText")->getColor(), (stage::Rgb{252, 119, 0}));
    // Amounts in the band's order of prizes; two prizes show both entries.
    EXPECT_EQ(text(best, "prizeLabel_1"), "50");
    EXPECT_EQ(text(best, "prizeLabel_2"), "2");
    EXPECT_TRUE(visible(best, "prizeIcon_2"));
    auto* rowMedal = dynamic_cast<stage::Sprite*>(find(best, "medalContainer")->getChildren().front());
    EXPECT_EQ(rowMedal->getSpriteFrameName(), glazons::AssetManager::medalFrameForRank(1, false));

    stage::Node* fixed = list->getItem(1);
    EXPECT_EQ(text(fixed, "levelLabel"), "3-3");
    EXPECT_EQ(text(fixed, "rankLabel"), "3");
    EXPECT_NE(find(fixed, "rankLabel")->getColor(), (stage::Rgb{252, 119, 0}));
    EXPECT_FALSE(visible(fixed, "prizeLabel_2"));
    // Every row but the last has a divider below it, so this row and the next are checked for
    // opposite results.
    EXPECT_TRUE(visible(fixed, "blue-divider-line"));

    stage::Node* last = list->getItem(2);
    // A percent band shows its end_rank only: ranks 4 to 10 become Top 10%.
    EXPECT_EQ(text(last, "levelLabel"), "Top 10%");
    EXPECT_FALSE(visible(last, "blue-divider-line"));
    auto* lastMedal = dynamic_cast<stage::Sprite*>(find(last, "medalContainer")->getChildren().front());
    EXPECT_EQ(lastMedal->getSpriteFrameName(), glazons::AssetManager::medalFrameForRank(3, false));
}

TEST_F(TournamentDrawersTest, theBestBandIsColouredAndALowOrEmptyScoreHidesTheReachedBand)
{
    {
        TournamentDetailPrizeDrawerController drawer(parent.get(), nullptr);
        // 7000 is above the highest threshold of 5000, so the first band is the one reached and
        // its two prizes fill both entries.
        drawer.setTournament(tournamentFrom(kTwoLevels, R"({"total_score": "7000"})"));
        stage::Node* node = drawer.getDrawerNode();
        EXPECT_EQ(find(node, "currentMedalRankLabel")->getColor(), (stage::Rgb{252, 119, 0}));
        EXPECT_EQ(text(node, "currentPrizeLevelLabel_2"), "2");
        EXPECT_TRUE(visible(node, "bigPrizeIcon_2"));
    }
    // Three ways to reach no band: a total below the lowest threshold of 500, no user state at
    // all, and a total that is not a number. All must look the same to the player.
    for (const char* state : {R"({"total_score": "100"})", "", R"({"total_score": "lots"})"})
    {
        TournamentDetailPrizeDrawerController drawer(parent.get(), nullptr);
        drawer.setTournament(tournamentFrom(kTwoLevels, state));
        stage::Node* node = drawer.getDrawerNode();
        // The whole group has to be hidden together; one node left visible would show the layout's
        // placeholder or half a prize.
        for (const char* name : {"currentRankMedalNode", "currentPrizeLevelLabel_1", "currentPrizeLevelLabel_2",
                                 "bigPrizeIcon_1", "bigPrizeIcon_2", "currentPrizeLevelText", "rankText",
                                 "currentMedalRankLabel"})
            EXPECT_FALSE(visible(node, name)) << name << " with " << state;
        auto* list = dynamic_cast<stage::ListView*>(find(node, "listView"));
        // The list does not depend on the score, so a player without a result still sees what can
        // be won.
        EXPECT_EQ(list->getItemCount(), 3u);
    }
}

TEST_F(TournamentDrawersTest, aCharacterPrizeShowsTheCharacterInPlaceOfItsIcon)
{
    auto* characters = new userinterface::CharactersManager();
    userinterface::CharacterInfo hero(
        "hero", userinterface::CharacterUIInfo("Glazons/world/common/character/spine/character.atlas",
                                               "spine/character.json", "default", "", "", "", "Hero"));
    hero.setUnlockWithNoRules();
    // The character is added before initCustomResources, and its resource id is read only after
    // both. The manager is then published through the service locator, which the fixture's
    // destructor takes down.
    characters->addCharacter(hero);
    characters->initCustomResources();
    userinterface::UserInterfaceServiceLocator::init(nullptr, nullptr, characters, nullptr);
    const std::string heroId = characters->getCharacterAtIndex(0).getCharacterResource()->getId();
    // Entries follow the prize ids' order: the character comes first.
    ASSERT_LT(heroId, std::string("goldenGlazons"));
    TournamentDetailPrizeDrawerController drawer(parent.get(), nullptr);
    // The prize code names the golden glazons first, yet the character is expected in entry 1. The
    // bubble score of 0 makes the band reached with a total of 10.
    drawer.setTournament(tournamentFrom(
        R"({"id": 8, "tournament_levels": [{"id": 1}], "tournament_prizes": [{"bubble_score": 0, "start_rank": 1,
            "end_rank": 1, "rank_type": "fixed", "prize_code_internal": "goldenGlazons:30,)" + heroId + R"(:1"}]})",
        R"({"total_score": "10"})"));
    stage::Node* node = drawer.getDrawerNode();
    // Only the icon gives way to the character; the amount beside it is still shown.
    EXPECT_FALSE(visible(node, "bigPrizeIcon_1"));
    EXPECT_EQ(text(node, "currentPrizeLevelLabel_1"), "1");
    EXPECT_TRUE(visible(node, "bigPrizeIcon_2"));
    EXPECT_EQ(text(node, "currentPrizeLevelLabel_2"), "30");
    stage::Node* anchor = find(node, "characterSpineAnchor_1");
    ASSERT_EQ(anchor->getChildren().size(), 1u);
    auto* skeleton = dynamic_cast<skeleton::SkeletonAnimation*>(anchor->getChildren().front());
    ASSERT_NE(skeleton, nullptr);
    EXPECT_FLOAT_EQ(skeleton->getScaleX(), glazons::TournamentPrizes::getBigCharacterScale());
    // The anchor of the other entry stays empty, so the character is drawn once and only where it
    // belongs.
    EXPECT_TRUE(find(node, "characterSpineAnchor_2")->getChildren().empty());

    // The same prize in the list row follows the same rule, but with the small character scale.
    stage::Node* row = dynamic_cast<stage::ListView*>(find(node, "listView"))->getItem(0);
    EXPECT_FALSE(visible(row, "prizeIcon_1"));
    EXPECT_TRUE(visible(row, "prizeIcon_2"));
    stage::Node* rowAnchor = find(row, "characterSpineAnchor_1");
    ASSERT_EQ(rowAnchor->getChildren().size(), 1u);
    EXPECT_FLOAT_EQ(rowAnchor->getChildren().front()->getScaleX(), glazons::TournamentPrizes::getSmallCharacterScale());
}

// --- Ranks per level ---------------------------------------------------------------------------

TEST_F(TournamentDrawersTest, levelRowsShowScoresAndRanksPlusOneOnlyForPlayedLevels)
{
    TournamentDetailRankDrawerController drawer(parent.get(), nullptr);
    // Three level scores for a tournament of two levels. The second has a rank but an empty score,
    // and the third has both but no level to belong to.
    drawer.setTournament(tournamentFrom(
        kTwoLevels, R"({"total_score": "12500", "rank": 2,
                        "level_scores": [{"score": "12000", "rank": 9}, {"score": "", "rank": 1}, {"score": "77", "rank": 0}]})"));
    stage::Node* node = drawer.getDrawerNode();
    EXPECT_EQ(find(node, "layoutNode")->getPosition(), stage::Vector2(0.0f, 0.0f));

    stage::Node* first = find(node, "level_0");
    // Rows are named from 0 and labelled from 1.
    EXPECT_EQ(text(first, "levelLabel"), "1");
    EXPECT_TRUE(visible(first, "levelLabel"));
    EXPECT_EQ(text(first, "yourScoreLabel"), format(12000));
    // Rank 10 of 5 entries: the larger number stands on both sides.
    EXPECT_EQ(text(first, "yourRankLabel"), "10 / 10");
    EXPECT_TRUE(visible(first, "yourRankLabel"));

    stage::Node* unplayed = find(node, "level_1");
    EXPECT_TRUE(visible(unplayed, "levelLabel"));
    // An empty score marks the level as not played, and then the rank of 1 that came with it is
    // hidden too. The level number stays.
    EXPECT_FALSE(visible(unplayed, "yourScoreLabel"));
    EXPECT_FALSE(visible(unplayed, "yourRankLabel"));

    // Beyond the tournament's two levels, even with a score from the server.
    for (int i = 2; i < 8; ++i)
    {
        // The layout has eight rows, level_0 to level_7. The spare ones must exist and stay
        // hidden, and level_2 would show the score 77 if rows were filled by scores and not by
        // levels.
        stage::Node* row = find(node, "level_" + std::to_string(i));
        ASSERT_NE(row, nullptr) << i;
        EXPECT_EQ(text(row, "levelLabel"), std::to_string(i + 1));
        EXPECT_FALSE(visible(row, "levelLabel")) << i;
        EXPECT_FALSE(visible(row, "yourScoreLabel")) << i;
    }

    // The total is the one in the user state and not a sum: the level scores would give 12000 + 77
    // = 12077.
    EXPECT_EQ(text(node, "totalScoreLabel"), format(12500));
    EXPECT_TRUE(visible(node, "totalScoreLabel"));
    // Rank 2 is shown as 3, and as that is within the 5 entries, the second number stays 5.
    EXPECT_EQ(text(node, "totalRankLabel"), "3 / 5");
}

TEST_F(TournamentDrawersTest, withoutAScoreTheTotalIsHiddenAndTheRankIsLastPlace)
{
    TournamentDetailRankDrawerController drawer(parent.get(), nullptr);
    drawer.setTournament(tournamentFrom(kTwoLevels, ""));
    stage::Node* node = drawer.getDrawerNode();
    EXPECT_FALSE(visible(node, "totalScoreLabel"));
    // A player without a result is placed one behind the 5 entries, hence 6. The second number
    // stays 5 here, unlike in the level rows, where the larger number is shown on both sides.
    EXPECT_EQ(text(node, "totalRankLabel"), "6 / 5");
    EXPECT_FALSE(visible(find(node, "level_0"), "yourRankLabel"));
}

} // namespace
} // namespace korvane::test
