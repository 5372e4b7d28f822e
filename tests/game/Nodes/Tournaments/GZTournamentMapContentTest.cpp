// The tournament map's level nodes, its character and its content over the stand-in layout: level
// numbers and playable states, the spread of short tournaments over the nine nodes, the jumps
// between waypoints, the prize bands and the friends' pictures.
#include "data/KVJsonValueFormatter.h"
#include "game/Controllers/UI/GZTournamentDetailContentController.h"
#include "game/Nodes/Tournaments/GZTournamentDetailMapCharacterController.h"
#include "game/Nodes/Tournaments/GZTournamentDetailMapWaypoint.h"
#include "game/Nodes/Tournaments/GZTournamentMapLevelNode.h"
#include "game/Nodes/Tournaments/GZTournamentMapScene.h"
#include "platform/layout/Loader.h"
#include "platform/skeleton/SkeletonAnimation.h"
#include "platform/stage/Button.h"
#include "platform/stage/Sprite.h"
#include "platform/stage/SpriteFrames.h"
#include "platform/stage/Texture.h"
#include "platform/stage/Widgets.h"
#include "tests/game/Nodes/Modals/GZGameModalFixture.h"
#include "tests/support/KVAssertGuard.h"
#include "tournament/DataModels/KVTournament.h"
#include "tournament/DataModels/KVTournamentFriend.h"
#include "utility/KVNumberFormatter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <map>

namespace korvane::test {
namespace {

using data::Value;
using glazons::TournamentDetailContentController;
using glazons::TournamentDetailMapCharacterController;
using glazons::TournamentMapLevelNode;
using glazons::TournamentMapScene;

// Turns raw JSON text into the value that the models' configure and setUserState calls take.
Value json(const std::string& text) { return data::JsonValueFormatter().parseString(text); }

// A tournament of `levels` levels whose first `completed` levels are done (stars 1, 2, 3, 1, ...).
std::shared_ptr<tournament::Tournament> makeTournament(int levels, int completed, const std::string& prizes = "[]",
                                                       const std::string& totalScore = "\"\"")
{
    // The comma goes before each entry except the first, so two levels give
    // {"world_number":1,"level_number":0},{"world_number":1,"level_number":1}. Level numbers start
    // at 0, while the map shows them plus one.
    std::string list;
    for (int i = 0; i < levels; ++i)
        list += (i ? "," : "") + std::string(R"({"world_number":1,"level_number":)") + std::to_string(i) + "}";
    auto tournament = std::make_shared<tournament::Tournament>();
    // prizes is pasted in as raw JSON, so a caller passes the text of a whole array. totalScore
    // below works the same way and brings its own quotes: "\"2500\"" puts the string "2500" into
    // the state, not a number.
    tournament->configure(json(R"({"id":31,"stadium_id":2,"name":"Cup","total_entries":50,"tournament_levels":[)" +
                               list + R"(],"tournament_prizes":)" + prizes + "}"));
    std::string scores;
    // A completed level i gets i % 3 + 1 stars and a ticket price of i + 2, so level 0 has 1 star
    // and costs 2, level 1 has 2 stars and costs 3. Levels that are not completed get no entry at
    // all, which is how the price and star checks tell the two kinds apart.
    for (int i = 0; i < completed; ++i)
        scores += (i ? "," : "") + std::string(R"({"score":100,"stars":)") + std::to_string(i % 3 + 1) +
                  R"(,"rank":3,"tickets_required":)" + std::to_string(i + 2) + "}";
    // The rank of 6 counts from 0: the bubble test expects it on screen as "#7".
    tournament->setUserState(json(R"({"total_score":)" + totalScore + R"(,"rank":6,"level_scores":[)" + scores + "]}"));
    return tournament;
}

// Reads an image from the source tree, to serve as the picture data a friend callback receives. It
// is opened as binary so that no byte is translated. A file that can't be opened gives an empty
// vector, not an error.
std::vector<char> pictureBytes()
{
    std::ifstream file(std::string(KV_TEST_SOURCE_DIR) + "/assets/files/Glazons/tips/tip_1.png", std::ios::binary);
    return std::vector<char>(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

// The social network and the tournament server scripted: answers are kept for the test to give.
class ScriptedContent : public TournamentDetailContentController
{
public:
    using TournamentDetailContentController::TournamentDetailContentController;

    bool synced = false;
    native::SocialManager::Users friends;
    // One entry is added per request, so the size tells how often the leaderboard was asked for
    // and the entry holds the ids that were sent.
    std::vector<std::vector<std::string>> leaderboardRequests;
    tournament::TournamentManager::FriendLeaderboardCallback leaderboardCallback;
    // Keyed by the user's id. The tests read it with at(), which throws if no picture was asked
    // for that friend.
    std::map<std::string, native::SocialManager::ImageCallback> pictureCallbacks;

protected:
    bool isFacebookSynced() const override { return synced; }
    native::SocialManager::Users facebookFriends() const override { return friends; }
    void requestFriendLeaderboard(int, const std::vector<std::string>& uids,
                                  tournament::TournamentManager::FriendLeaderboardCallback callback) override
    {
        // Nothing is answered from inside the request. The test calls the kept callback itself,
        // which lets it choose the moment, even one after the content has been destroyed.
        leaderboardRequests.push_back(uids);
        leaderboardCallback = std::move(callback);
    }
    void loadImageDataForFriend(const std::shared_ptr<native::SocialUser>& user,
                                native::SocialManager::ImageCallback callback) override
    {
        pictureCallbacks[user->getId()] = std::move(callback);
    }
};

class TournamentMapContentTest : public GameModalFixture
{
protected:
    TournamentMapContentTest()
    {
        // The sheets go into the shared frame cache before the layout is created, so that frames
        // are there when nodes look them up by name.
        for (const char* sheet : {"Glazons/tournaments/detail/tournamentDetail.plist",
                                  "Glazons/tournaments/detailPaths/detailPaths.plist", "Glazons/medals/medals.plist"})
            stage::SpriteFrameCache::getInstance().addFramesFromSheet(sheet);
        // The map scene is only the owner the content searches: it is never run or initialised here.
        auto* made = new TournamentMapScene();
        // autorelease gives up the reference that new created, and the handle below keeps the
        // scene alive for the length of the test.
        made->autorelease();
        mapScene = stage::Handle<TournamentMapScene>(made);
        layoutRoot = stage::Handle<stage::Node>(layout::Loader::getInstance().createNode("tournamentWorld/TournamentDetail.csb"));
        // The content is given only the scene, so the layout has to hang below it for the level
        // nodes and labels to be found.
        mapScene->addChild(layoutRoot.get());
    }
    ~TournamentMapContentTest() override
    {
        // The content goes first, while the nodes it works on still exist. The layout is told to
        // exit only if it is running: a test may never have called show, or may have called onExit
        // itself.
        content.reset();
        if (layoutRoot && layoutRoot->isRunning())
            layoutRoot->onExit();
        mapScene->removeAllChildren();
        // The texture cache outlives the fixture. Two tests use the friend "ann", so a picture
        // left by one would make the other find facebook_profile_ann without having loaded it.
        forgetPictures();
    }

    static void forgetPictures()
    {
        // rfind with position 0 can match only at the start of the key, which makes it a prefix
        // test. Textures stored under other keys, such as those of the sheets, stay cached.
        for (const std::string& key : stage::TextureCache::getInstance().getKeys())
            if (key.rfind(TournamentDetailContentController::kPictureKeyPrefix, 0) == 0)
                stage::TextureCache::getInstance().removeTexture(key);
    }

    static bool hasPicture(const std::string& key)
    {
        const std::vector<std::string> keys = stage::TextureCache::getInstance().getKeys();
        return std::find(keys.begin(), keys.end(), key) != keys.end();
    }

    // The content made, the tournament given, then the layout entering as the scene would run it.
    ScriptedContent& show(std::shared_ptr<tournament::Tournament> tournament)
    {
        // A test that calls show again must first reset the content and call onExit on the layout,
        // since onEnter below is called without checking whether the layout is already running.
        content = std::make_unique<ScriptedContent>(mapScene.get());
        // The tournament is set before onEnter because the level nodes work out their state as
        // they enter. A null pointer skips the call and leaves the content without a tournament.
        if (tournament)
            content->setTournament(std::move(tournament));
        layoutRoot->onEnter();
        return *content;
    }

    TournamentMapLevelNode* levelNode(int i) const
    {
        // Gives null if no node has that name or if it is of another type. Most callers use the
        // result directly, so i should be from 0 to 8.
        return dynamic_cast<TournamentMapLevelNode*>(find(layoutRoot.get(), "level_" + std::to_string(i)));
    }
    // The search starts at the level's own node because names such as "star_1" and "Button" repeat
    // in the levels.
    stage::Node* child(int level, const char* name) const { return find(levelNode(level), name); }
    stage::Button* button(int level) const { return dynamic_cast<stage::Button*>(child(level, "Button")); }
    stage::Vector2 layoutPosition(int i) const { return layoutPositions.at(static_cast<size_t>(i)); }

    // Valid only after show, as the content is null until then.
    TournamentDetailMapCharacterController& character() const { return *content->getCharacter(); }
    // Where the character stands on level node i's waypoint, in its layer.
    stage::Vector2 standingAt(int waypoint) const
    {
        // The argument is a waypoint index, which differs from the level index in a short
        // tournament: with five levels, level 1 stands on waypoint 2. The point is raised by 10 in
        // world space and then converted, because the skeleton's position is relative to the
        // character layer.
        stage::Vector2 world = content->getWaypoints().at(static_cast<size_t>(waypoint))->getWorldPosition();
        return find(layoutRoot.get(), "characterLayer")->convertToNode({world.x, world.y + 10.0f});
    }
    // Counts the jumps the character starts.
    void countJumps()
    {
        // Jumps are counted by the animations started on track 2. Other animations don't disturb
        // the count: the tests find the idle one on track 0 and the fall on track 1. The listener
        // captures the fixture, which outlives the skeleton because the destructor drops the
        // content first.
        character().getSkeleton()->setStartListener([this](int track) {
            if (track == 2)
                ++jumps;
        });
    }

    // Where the layout places the nine level nodes, a zigzag that climbs by 100 at each step. The
    // tests use it both as the expected positions and to put the nodes back after a tournament has
    // moved them.
    const std::vector<stage::Vector2> layoutPositions = {{-200, 150}, {0, 250},    {200, 350}, {0, 450},  {-200, 550},
                                                         {0, 650},    {200, 750},  {0, 850},   {-200, 950}};
    LogCapture log;
    stage::Handle<TournamentMapScene> mapScene;
    stage::Handle<stage::Node> layoutRoot;
    std::unique_ptr<ScriptedContent> content;
    // Stays at 0 until countJumps is called. A test that measures several walks sets it back to 0
    // before each.
    int jumps = 0;
};

TEST_F(TournamentMapContentTest, aLevelNodeTakesItsIndexFromItsNameAndShowsItPlusOne)
{
    show(makeTournament(9, 0));
    for (int i : {0, 3, 8})
    {
        EXPECT_EQ(levelNode(i)->getLevelIndex(), i);
        auto* number = dynamic_cast<stage::Text*>(child(i, "level_number"));
        ASSERT_NE(number, nullptr);
        EXPECT_EQ(number->getString(), std::to_string(i + 1));
        EXPECT_EQ(number->getLabel()->getOutlineWidth(), 4);
        EXPECT_FALSE(child(i, "friend_icon")->isVisible());
    }
}

TEST_F(TournamentMapContentTest, aNodeWhoseNameHoldsNoLevelFailsTheCheckAndStaysHidden)
{
    stage::Handle<TournamentMapLevelNode> node(stage::create<TournamentMapLevelNode>());
    node->setName("stage_3");
    // A tournament is given so that the name is the one thing wrong with the node.
    node->setTournament(makeTournament(5, 0));
    {
        // Inside this scope a failed check throws, which shows that the bad name is reported.
        // onExit is still called afterwards, to close the onEnter that was cut short.
        AssertThrowingScope throwing;
        EXPECT_THROW(node->onEnter(), utility::AssertException);
        node->onExit();
    }
    // With false the failed check no longer throws, so onEnter runs on and its fallback can be
    // seen: index -1 and a hidden node.
    AssertThrowingScope quiet(false);
    // Three ways to fail: another prefix, the right prefix followed by no digit, and the right
    // prefix followed by nothing.
    for (const char* name : {"stage_3", "level_x", "level_"})
    {
        SCOPED_TRACE(name);
        node->setName(name);
        // Made visible again in each round, or the hiding done in the round before would be enough
        // to pass the check.
        node->setVisible(true);
        node->onEnter();
        EXPECT_EQ(node->getLevelIndex(), -1);
        EXPECT_FALSE(node->isVisible());
        node->onExit();
    }
}

TEST_F(TournamentMapContentTest, levelsOpenOneAfterAnotherAndTheLastShowsTheCoffee)
{
    // Five levels, the first two completed; no stadium definition, so the buttons keep their images.
    show(makeTournament(5, 2));
    struct Case
    {
        int level;
        bool shown;
        bool playable;
        int stars;
        const char* price;
        bool coffee;
    };
    // Levels 0 and 1 are completed and show the prices 2 and 3 from their score entries. Level 2
    // is the first open one, so it is playable with no stars and the price 1. Levels 3 and 4 are
    // shown but locked, and 4 is the last, hence the coffee. Nodes 5 and 8 lie past the five
    // levels and are hidden.
    const Case cases[] = {
        {0, true, true, 1, "2", false},  {1, true, true, 2, "3", false},  {2, true, true, 0, "1", false},
        {3, true, false, 0, "1", false}, {4, true, false, 0, "1", true},  {5, false, false, 0, "1", false},
        {8, false, false, 0, "1", false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.level);
        TournamentMapLevelNode* node = levelNode(c.level);
        EXPECT_EQ(node->isVisible(), c.shown);
        EXPECT_EQ(textOf(child(c.level, "priceText")), c.price);
        if (!c.shown)
        {
            // For a hidden node the playable, stars and coffee columns are not compared, only the
            // price and the disabled button.
            EXPECT_FALSE(button(c.level)->isEnabled());
            continue;
        }
        EXPECT_EQ(node->isPlayable(), c.playable);
        EXPECT_EQ(button(c.level)->isVisible(), c.playable);
        EXPECT_TRUE(child(c.level, "unplayableNode")->getChildren().empty()) << "no definition, no lock picture";
        EXPECT_EQ(node->getStars(), c.stars);
        EXPECT_EQ(child(c.level, "star_1")->isVisible(), c.stars > 0);
        EXPECT_EQ(child(c.level, "star_2")->isVisible(), c.stars > 1);
        EXPECT_EQ(child(c.level, "star_3")->isVisible(), c.stars > 2);
        EXPECT_EQ(child(c.level, "coffeeSprite")->isVisible(), c.coffee);
        // Separate from the visible flag above: the last level's button also has its opacity set
        // to 0, as the coffee picture is shown there.
        EXPECT_EQ(button(c.level)->getOpacity(), c.coffee ? 0 : 255);
    }
}

TEST_F(TournamentMapContentTest, shortTournamentsSpreadOverTheNodesAndLongOnesAreCut)
{
    struct Case
    {
        int levels;
        // positions[i] is the layout place, and so the waypoint index, that level i moves to.
        std::vector<int> positions;
    };
    // A tournament short of nine levels leaves out odd places from the bottom up. Seven levels
    // skip two, 1 and 3; five levels skip four, 1, 3, 5 and 7. The last level therefore still ends
    // at place 8. Twelve levels fill the nine places and the other three are dropped with a log
    // message.
    const Case cases[] = {
        {9, {0, 1, 2, 3, 4, 5, 6, 7, 8}},
        {5, {0, 2, 4, 6, 8}},
        {7, {0, 2, 4, 5, 6, 7, 8}},
        {12, {0, 1, 2, 3, 4, 5, 6, 7, 8}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.levels);
        // Cleared in each round, so that the message about twelve levels can come only from the
        // round being checked.
        log.clear();
        show(makeTournament(c.levels, 0));
        for (size_t i = 0; i < c.positions.size(); ++i)
        {
            EXPECT_EQ(levelNode(static_cast<int>(i))->getPosition(), layoutPosition(c.positions[i])) << i;
            EXPECT_EQ(levelNode(static_cast<int>(i))->getWaypoint()->getIndex(), c.positions[i]) << i;
            EXPECT_EQ(levelNode(static_cast<int>(i))->getLevelIndex(), static_cast<int>(i)) << "nodes keep their level";
            EXPECT_TRUE(levelNode(static_cast<int>(i))->isVisible()) << i;
        }
        for (size_t i = c.positions.size(); i < 9; ++i)
            EXPECT_FALSE(levelNode(static_cast<int>(i))->isVisible()) << i;
        EXPECT_EQ(log.contains("has 12 levels"), c.levels == 12);
        // With twelve levels the ninth node is the last one shown.
        EXPECT_TRUE(child(static_cast<int>(c.positions.size()) - 1, "coffeeSprite")->isVisible());
        // The rounds share one layout, so each has to undo its changes: the content is dropped,
        // the layout exits, and the nodes go back to their places. Otherwise the next round would
        // spread nodes that had already been moved.
        content.reset();
        layoutRoot->onExit();
        for (int i = 0; i < 9; ++i)
            levelNode(i)->setPosition(layoutPosition(i));
    }
}

TEST_F(TournamentMapContentTest, theCharacterJumpsOntoEveryWaypointBetweenTwoLevels)
{
    show(makeTournament(9, 8));
    // With nine levels nothing is spread, so level index and waypoint index are the same number in
    // this test.
    content->setCharacterAtLevelNode(1);
    EXPECT_EQ(character().getSkeleton()->getPosition(), standingAt(1));
    countJumps();

    struct Case
    {
        int from;
        int to;
    };
    // The second walk starts where the first one ended, so the order of the two cases matters.
    // From 1 to 4 the character lands on 2, 3 and 4, and on the way back on 3, 2 and 1: three
    // jumps each way.
    for (const Case& c : {Case{1, 4}, Case{4, 1}})
    {
        SCOPED_TRACE(c.from);
        jumps = 0;
        int completions = 0;
        character().moveToWaypoint(content->getWaypoints()[static_cast<size_t>(c.to)], [&completions] { ++completions; });
        EXPECT_TRUE(character().isMoving());
        // Three jumps take 3 * 1.15 = 3.45 s. After 3.0 s the walk is still going on, and after
        // 5.0 s it is over.
        host.advance(3.0);
        EXPECT_EQ(completions, 0) << "three jumps of 1.15 s each";
        host.advance(2.0);
        EXPECT_EQ(completions, 1);
        EXPECT_EQ(jumps, 3);
        EXPECT_FALSE(character().isMoving());
        EXPECT_EQ(character().getCurrentWaypoint()->getIndex(), c.to);
        EXPECT_EQ(character().getSkeleton()->getPosition(), standingAt(c.to));
        EXPECT_EQ(character().getSkeleton()->getCurrent(0)->getAnimationName(), "idle_01");
    }
}

TEST_F(TournamentMapContentTest, theFirstPlacementByAMoveFallsInAtOnceWithoutTheRaise)
{
    show(makeTournament(9, 8));
    int completions = 0;
    // The character has not been placed yet, so there is no starting point to jump from. The move
    // becomes a placement, and its callback runs before moveToWaypoint returns.
    character().moveToWaypoint(content->getWaypoints()[3], [&completions] { ++completions; });
    EXPECT_EQ(completions, 1);
    EXPECT_FALSE(character().isMoving());
    stage::Vector2 raised = standingAt(3);
    // standingAt includes the raise of 10, which this kind of placement doesn't add, so it is
    // taken off again.
    EXPECT_EQ(character().getSkeleton()->getPosition(), (stage::Vector2{raised.x, raised.y - 10.0f}));
    EXPECT_FALSE(character().getSkeleton()->isVisible()) << "hidden until it falls in";
    host.advance(0.45);
    EXPECT_TRUE(character().getSkeleton()->isVisible());
    ASSERT_NE(character().getSkeleton()->getCurrent(1), nullptr);
    EXPECT_EQ(character().getSkeleton()->getCurrent(1)->getAnimationName(), "fall_from_top");
}

TEST_F(TournamentMapContentTest, aPointStraightAboveTurnsTheCharacterLeftAndAPointToTheRightBack)
{
    // Level 1 straight above level 0, level 2 to its right.
    levelNode(1)->setPosition(layoutPosition(0).x, 250.0f);
    show(makeTournament(9, 8));
    content->setCharacterAtLevelNode(0);
    EXPECT_TRUE(character().isFacingRight());
    // Both points have x = -200, so the step sideways is 0. That counts as left: the character
    // faces right only for a step with a positive x, such as the next one from -200 to 200. A
    // scale of -1 mirrors the skeleton.
    character().moveToWaypoint(content->getWaypoints()[1], nullptr);
    host.advance(2.5);
    EXPECT_FALSE(character().isFacingRight());
    EXPECT_EQ(character().getSkeleton()->getScaleX(), -1.0f);
    character().moveToWaypoint(content->getWaypoints()[2], nullptr);
    host.advance(2.5);
    EXPECT_TRUE(character().isFacingRight());
    EXPECT_EQ(character().getSkeleton()->getScaleX(), 1.0f);
}

TEST_F(TournamentMapContentTest, aMoveAskedWhileMovingCompletesAtOnceWithoutMoving)
{
    show(makeTournament(9, 8));
    content->setCharacterAtLevelNode(1);
    int first = 0;
    int second = 0;
    character().moveToWaypoint(content->getWaypoints()[4], [&first] { ++first; });
    // The walk from 1 to 4 takes about 3.45 s, so the second request comes during the first jump.
    // It is not queued: its callback runs at once, and the first walk goes on to its own target.
    host.advance(0.5);
    character().moveToWaypoint(content->getWaypoints()[2], [&second] { ++second; });
    EXPECT_EQ(second, 1);
    EXPECT_EQ(first, 0);
    host.advance(5.0);
    EXPECT_EQ(first, 1);
    EXPECT_EQ(second, 1);
    EXPECT_EQ(character().getCurrentWaypoint()->getIndex(), 4);
    EXPECT_EQ(character().getSkeleton()->getPosition(), standingAt(4));

    // Where the character already stands there is nothing to walk.
    character().moveToWaypoint(content->getWaypoints()[4], [&second] { ++second; });
    // The callback still runs for a move of no length, so a caller waiting for it is not left
    // hanging.
    EXPECT_EQ(second, 2);
    EXPECT_FALSE(character().isMoving());
}

TEST_F(TournamentMapContentTest, tapsWalkOnlyToPlayableLevelsAndTheNextLevelAnimationStopsAtTheLast)
{
    // Five levels spread over 0, 2, 4, 6, 8: level 2 is not playable yet.
    show(makeTournament(5, 1));
    // One level is completed, so levels 0 and 1 are playable and level 2 is not.
    content->setCharacterAtLevelNode(0);
    host.advance(1.0);
    content->onMapNodeClicked(levelNode(2));
    EXPECT_FALSE(character().isMoving());
    content->onMapNodeClicked(levelNode(1));
    EXPECT_TRUE(character().isMoving());
    // The current waypoint is already the target while the character is still on its way. Level 1
    // stands on waypoint 2 here.
    EXPECT_EQ(character().getCurrentWaypoint()->getIndex(), 2);
    host.advance(4.0);
    EXPECT_FALSE(character().isMoving());

    int done = 0;
    // The argument is the level just finished. After level 4, the last of five, there is nowhere
    // to go, so the callback runs at once.
    content->displayNextLevelAnimation(4, [&done] { ++done; });
    EXPECT_EQ(done, 1) << "no level after the last";
    content->displayNextLevelAnimation(2, [&done] { ++done; });
    // After level 2 comes level 3, which stands on waypoint 6. It is not playable in this state,
    // yet the character goes there: unlike a tap, this animation doesn't depend on the level being
    // playable.
    EXPECT_EQ(character().getCurrentWaypoint()->getIndex(), 6);
    host.advance(4.0);
    EXPECT_EQ(done, 2);
}

TEST_F(TournamentMapContentTest, theScoreReachesABandOnlyAboveItsBubbleScore)
{
    std::vector<tournament::TournamentPrize> prizes(3);
    // The bands run from the best to the lowest, so index 0 is the best and the next band to reach
    // has the smaller index.
    const int bubbles[] = {5000, 2000, 500};
    for (int i = 0; i < 3; ++i)
        prizes[static_cast<size_t>(i)].configure(json(R"({"bubble_score":)" + std::to_string(bubbles[i]) + "}"));
    struct Case
    {
        int score;
        int current;
        int next;
    };
    // A score equal to the limit is not enough. 2500 is above 2000 but not 5000, so band 1 is
    // reached and band 0 is next. 5000 gives the same result, while 501 just reaches band 2. With
    // no band reached the next is the lowest, 2; with the best reached there is no next, -1.
    const Case cases[] = {{2500, 1, 0}, {500, -1, 2}, {6000, 0, -1}, {0, -1, 2}, {501, 2, 1}, {5000, 1, 0}};
    for (const Case& c : cases)
    {
        // 7 is neither a band index here nor -1, so a result that was never written would show up.
        int current = 7;
        int next = 7;
        TournamentDetailContentController::findPrizeBands(prizes, c.score, current, next);
        EXPECT_EQ(current, c.current) << c.score;
        EXPECT_EQ(next, c.next) << c.score;
    }
    int current = 7;
    int next = 7;
    TournamentDetailContentController::findPrizeBands({}, 100, current, next);
    EXPECT_EQ(current, -1);
    EXPECT_EQ(next, -1);
}

TEST_F(TournamentMapContentTest, theBubbleShowsTheReachedBandsMedalAndThePointsToTheNext)
{
    const std::string prizes = R"([{"bubble_score":5000,"end_rank":1},{"bubble_score":2000,"end_rank":3},
                                  {"bubble_score":500,"end_rank":10}])";
    show(makeTournament(5, 0, prizes, "\"2500\""));
    stage::Node* root = layoutRoot.get();
    EXPECT_EQ(textOf(find(root, "yourRankLabel")), "#7");
    // The labels show the end rank of a band, 3 for the reached band of 2000 and 1 for the best.
    EXPECT_EQ(textOf(find(root, "currentPrizeMedalLabel")), "3");
    stage::Node* spot = find(root, "currentPrizeMedal");
    EXPECT_FALSE(spot->isVisible());
    // The medal is a new sprite beside the hidden placeholder, at the same position. Its order of
    // -1 puts it first among the parent's children, behind the labels.
    auto* medal = dynamic_cast<stage::Sprite*>(spot->getParent()->getChildren().front());
    ASSERT_NE(medal, nullptr);
    EXPECT_EQ(medal->getLocalZOrder(), -1);
    EXPECT_EQ(medal->getPosition(), spot->getPosition());
    // The rank passed here counts from 0, so 2 belongs to the end rank of 3.
    EXPECT_EQ(medal->getSpriteFrameName(), glazons::AssetManager::medalFrameForRank(2, false));
    EXPECT_TRUE(find(root, "currentPrizeLevelNode")->isVisible());
    // The best band is next: its label takes the best band's colour, and only the missing points stay.
    auto* nextLabel = dynamic_cast<stage::Text*>(find(root, "nextPrizeMedalLabel"));
    EXPECT_EQ(nextLabel->getString(), "1");
    EXPECT_EQ(nextLabel->getTextColor(), (stage::Rgba{252, 119, 0, 255}));
    // 5000 - 2500 = 2500 points are missing. The expected text goes through the number formatter,
    // so the check doesn't depend on how thousands are separated.
    EXPECT_EQ(textOf(find(root, "nextPrizeMorePointsLabel")), utility::NumberFormatter().toString(2500));
    for (const char* hidden : {"nextRank", "nextPrizeLevel", "nextPrizeSprite", "nextPrizeMedal", "whiteBubble",
                               "nextPrizeLevelTextNode", "nextPrizeMedalNode"})
        EXPECT_FALSE(find(root, hidden)->isVisible()) << hidden;
    EXPECT_TRUE(find(root, "nextPrizeMorePointsLabel")->isVisible());
}

TEST_F(TournamentMapContentTest, anEmptyScoreCountsAsNoneAndReachesNoBand)
{
    const std::string prizes = R"([{"bubble_score":5000,"end_rank":1},{"bubble_score":2000,"end_rank":3},
                                  {"bubble_score":500,"end_rank":10}])";
    show(makeTournament(5, 0, prizes, "\"\""));
    stage::Node* root = layoutRoot.get();
    for (const char* hidden : {"currentPrizeHeaderLabel", "prizeLevel", "currentPrizeSprite", "currentPrizeMedal",
                               "currentPrizeMedalLabel", "currentPrizeLevelNode"})
        EXPECT_FALSE(find(root, hidden)->isVisible()) << hidden;
    // With no band reached the next is the lowest one, with the end rank 10, and the full 500
    // points are still missing.
    EXPECT_EQ(textOf(find(root, "nextPrizeMedalLabel")), "10");
    EXPECT_EQ(textOf(find(root, "nextPrizeMorePointsLabel")), "500");
}

TEST_F(TournamentMapContentTest, friendsAreAskedOnlyWhenSyncedAndOnceAndTheirPicturesGoOnTheirLevels)
{
    ScriptedContent& map = show(makeTournament(9, 3));
    auto user = [](const std::string& id, bool installed) {
        return std::make_shared<native::SocialUser>(false, id, id, id, "", "", "", "", installed,
                                                    native::KVSocialNetworkFacebook);
    };
    // "bob" does not have the app installed, so the request below holds the other two ids only.
    map.friends = {user("ann", true), user("bob", false), user("cat", true)};
    // This call without a sync sends nothing and doesn't use up the single request: the first call
    // after the sync still sends it.
    map.showFacebookFriends();
    EXPECT_TRUE(map.leaderboardRequests.empty()) << "not synced";

    map.synced = true;
    map.showFacebookFriends();
    map.showFacebookFriends();
    ASSERT_EQ(map.leaderboardRequests.size(), 1u);
    EXPECT_EQ(map.leaderboardRequests[0], (std::vector<std::string>{"ann", "cat"}));

    std::vector<tournament::TournamentFriend> rows(2);
    rows[0].configure(json(R"({"facebook_uid":"ann","highest_level_completed":2,"score":10,"rank":1})"));
    // Level 20 has no node on the map, so no picture is loaded for "cat". The value is matched
    // with the level index counted from 0, which puts "ann" on node 2.
    rows[1].configure(json(R"({"facebook_uid":"cat","highest_level_completed":20,"score":10,"rank":2})"));
    map.leaderboardCallback(rows);
    ASSERT_EQ(map.pictureCallbacks.size(), 1u) << "no node for level 20";
    map.pictureCallbacks.at("ann")(std::make_shared<native::SocialUserImageData>(pictureBytes()));
    EXPECT_TRUE(child(2, "friend_icon")->isVisible());
    EXPECT_TRUE(hasPicture("facebook_profile_ann"));
    EXPECT_FALSE(child(1, "friend_icon")->isVisible());
}

TEST_F(TournamentMapContentTest, aPictureThatArrivesAfterTheContentIsGoneIsDropped)
{
    ScriptedContent& map = show(makeTournament(9, 3));
    map.synced = true;
    map.friends = {std::make_shared<native::SocialUser>(false, "ann", "Ann", "Ann", "", "", "", "", true,
                                                        native::KVSocialNetworkFacebook)};
    map.showFacebookFriends();
    std::vector<tournament::TournamentFriend> rows(1);
    rows[0].configure(json(R"({"facebook_uid":"ann","highest_level_completed":1,"score":10,"rank":1})"));
    map.leaderboardCallback(rows);
    // Copied out before the reset, because map refers to the content and is not valid after it.
    native::SocialManager::ImageCallback late = map.pictureCallbacks.at("ann");
    content.reset();
    // The callback runs with its content gone, so it must not touch it. The layout is still alive,
    // which is why the level's icon can be checked below, and the picture must not have reached
    // the texture cache either.
    late(std::make_shared<native::SocialUserImageData>(pictureBytes()));
    EXPECT_FALSE(child(1, "friend_icon")->isVisible());
    EXPECT_FALSE(hasPicture("facebook_profile_ann"));
}

} // namespace
} // namespace korvane::test
