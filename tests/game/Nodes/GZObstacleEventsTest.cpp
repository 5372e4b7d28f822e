// The obstacle presentations through the real play driver: when each completes, what its tile
// plays, and that the children go on once.
#include "collapse/DataModels/Board/KVCell.h"
#include "platform/skeleton/SkeletonAnimation.h"
#include "platform/stage/AudioPlayer.h"
#include "tests/game/Nodes/GZBoardPresentationFixture.h"

#include <gtest/gtest.h>

namespace korvane::test {
namespace {

using collapse::Cell;
using collapse::Point;
using Event = std::shared_ptr<collapse::BoardEvent>;

// No match, and a swap at the bottom that makes one: a board without moves would be scrambled by
// the level controller in the middle of the next play.
BoardRows rows5() { return {"01201", "12012", "20120", "01201", "11012"}; }

// Names the animation on track 0. A missing skeleton or an empty track gives an empty string, so a
// comparison with an expected name fails without a crash.
std::string current(skeleton::SkeletonAnimation* animation)
{
    return animation != nullptr && animation->getCurrent(0) != nullptr ? animation->getCurrent(0)->getAnimationName()
                                                                        : std::string();
}

// Puts one obstacle on a small board, fires its event through the play driver and reads the
// timing, the sounds and the tile afterwards. Each call of showWith builds a new level, so cells
// and tiles have to be looked up again after it.
class ObstacleEventsTest : public BoardPresentationFixture
{
protected:
    // The board with the counter set on the cell before the views are made; a cell that blocks
    // pieces holds none.
    void showWith(const Point& at, const std::string& key, int count)
    {
        showLevel(rows5(), {}, [&](BoardScenario& s) { setUp(s, at, key, count); });
    }
    // Works on the model alone, from the callback that showLevel runs, so the tiles are created
    // with the obstacle already in place.
    static void setUp(BoardScenario& s, const Point& at, const std::string& key, int count)
    {
        s.model->getState()->cellAt(at)->setCountForKey(key, count);
        // Honey and freeze share their cell with a piece, so the piece stays. For any other key
        // the piece is taken out, or the board would hold a piece inside a blocking obstacle.
        if (key != Cell::kCellAttributeHoney && key != Cell::kCellAttributeFreeze)
            s.model->getState()->setPieceAt(nullptr, at);
    }
    // Returns a plain pointer into the current scenario's board state. It does not keep the cell
    // alive, so it should be fetched after the level is shown and not carried over to the next
    // one.
    Cell* cellAt(const Point& at) { return scenario->model->getState()->cellAt(at).get(); }
    // Time between the event firing and completing. Zero means that it completed without waiting
    // for any animation.
    double took(const Event& event) { return completedAt(event) - firedAt(event); }
    // Looks for the key anywhere inside each journal entry, and the journal keeps growing. Clear
    // it before the play of interest, or an earlier sound will answer for a later one.
    bool soundPlayed(const std::string& key) const
    {
        for (const auto& entry : stage::AudioPlayer::getInstance().getJournal())
            if (entry.find(key) != std::string::npos)
                return true;
        return false;
    }
};

TEST_F(ObstacleEventsTest, aBearGoesOnAtOnceWhileHitsAreLeftAndWaitsForItsDestructionOnTheLast)
{
    // In the top row: the cell the mug leaves refills from above.
    const Point at(2, 4);
    // With a count of 2 the first hit leaves 1 and the second leaves 0, so a single level covers
    // both the immediate and the waiting path.
    showWith(at, Cell::kCellAttributeBear, 2);
    // The same skeleton is read after both hits, including after the tile has been released, when
    // its track must still be there to give the duration.
    skeleton::SkeletonAnimation* bear = tile(at)->getBearAnimation();
    auto first = std::make_shared<collapse::HitBearEvent>(cellAt(at));
    ASSERT_TRUE(playThrough({first}, "the first hit"));
    EXPECT_EQ(first->getRemaining(), 1);
    EXPECT_DOUBLE_EQ(took(first), 0.0);
    EXPECT_EQ(current(bear), "hit");

    auto last = std::make_shared<collapse::HitBearEvent>(cellAt(at));
    double explodedAt = -1.0;
    // Drops what the first hit played, so that the search below can only find sounds from the last
    // hit.
    stage::AudioPlayer::getInstance().clearJournal();
    // The callback is polled while the play runs. The negative start value lets only the first
    // sighting of the sound set the time, measured from the moment the hit fired.
    ASSERT_TRUE(playThrough({last}, "the last hit", [&]() {
        if (explodedAt < 0.0 && soundPlayed("pig_explode"))
            explodedAt = host.getElapsed() - firedAt(last);
    }));
    EXPECT_TRUE(last->isCleared()) << "the driver has released the last hit";
    EXPECT_EQ(current(bear), "destroy");
    // The expected wait is read from the destroy track itself, so the check follows the
    // animation's length instead of a fixed number.
    EXPECT_NEAR(took(last), bear->getCurrent(0)->getDuration(), kSlack);
    EXPECT_NEAR(explodedAt, 0.4, kSlack);
    EXPECT_TRUE(tile(at)->isReleased());

    // A later hit on the leaving mug only hands its children on.
    auto later = std::make_shared<collapse::HitBearEvent>(cellAt(at));
    // The marker is a child of the late hit, so its fire time shows that control was passed on
    // although the mug had nothing left to play.
    auto marker = std::make_shared<MarkerEvent>(at);
    later->addChild(marker);
    ASSERT_TRUE(playThrough({later}, "a later hit"));
    EXPECT_DOUBLE_EQ(took(later), 0.0);
    EXPECT_GE(firedAt(marker), 0.0);
    controller()->counter.expectEachOnce();
}

TEST_F(ObstacleEventsTest, aLadybugCageShowsTheHitsTakenAndOpensOnTheLast)
{
    const Point at(1, 3);
    struct Case
    {
        int before;
        const char* animation;
    };
    // The state number is six minus the count before the hit: 5 gives CageState01, 4 gives
    // CageState02 and 1 gives CageState05.
    const Case cases[] = {{5, "CageState01"}, {4, "CageState02"}, {2, "CageState04"}, {1, "CageState05"}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.before);
        showWith(at, Cell::kCellAttributeLadybug, c.before);
        auto hit = std::make_shared<collapse::HitLadybugEvent>(cellAt(at));
        ASSERT_TRUE(playThrough({hit}, "the cage hit"));
        EXPECT_EQ(hit->getRemaining(), c.before - 1);
        EXPECT_EQ(current(tile(at)->getLadybugAnimation()), c.animation);
        EXPECT_DOUBLE_EQ(took(hit), 0.0);
        // Only the hit that takes the count from 1 to 0 releases the tile; with more hits left the
        // cage must keep its cell.
        EXPECT_EQ(tile(at)->isReleased(), c.before == 1);
        controller()->counter.expectEachOnce();
    }
}

// Redraws are detected by node identity. Each neighbour first gets a honey layer whose pointer is
// remembered, and after the play that pointer must differ for the neighbours and be unchanged for
// a distant tile.
TEST_F(ObstacleEventsTest, honeyBreaksPurpleThenBlueAndExactlyTheUsedNeighboursRedraw)
{
    const Point at(0, 2);
    struct Case
    {
        int before;
        const char* animation;
    };
    // The colour follows the count before the hit: 2 breaks Purple and leaves 1, while 1 breaks
    // Blue and leaves 0.
    for (const Case& c : {Case{2, "Purple"}, Case{1, "Blue"}})
    {
        SCOPED_TRACE(c.before);
        showWith(at, Cell::kCellAttributeHoney, c.before);
        std::map<Point, stage::Node*> firstLayers;
        // A neighbour's honey is redrawn when its layer node is made again.
        auto layerOf = [&](const Point& p) {
            // The honey layer hangs beside the cell layer under their common parent, not under the
            // tile, so it is found by the tile's own node name there. Without a parent the result
            // is null.
            glazons::BoardTile* t = tile(p);
            stage::Node* parent = t->getCellLayerNode()->getParent();
            return parent != nullptr ? parent->getChildByName(t->getNodeName(1)) : nullptr;
        };
        std::vector<Point> neighbours;
        // Keeps the tiles at most one step away in both directions, diagonals included, without
        // the cell itself. At (0,2) the three positions with x = -1 do not exist, so eight becomes
        // five.
        for (const auto& entry : board()->getBoardTiles())
            if (std::abs(entry.first.x - at.x) <= 1 && std::abs(entry.first.y - at.y) <= 1 && !(entry.first == at))
                neighbours.push_back(entry.first);
        ASSERT_EQ(neighbours.size(), 5u) << "an edge cell has five used neighbours";
        // Give the neighbours a layer of their own, so that a redraw shows as a new node.
        for (const Point& n : neighbours)
        {
            tile(n)->setCountForKey(Cell::kCellAttributeHoney, 1);
            tile(n)->updateHoney();
            firstLayers[n] = layerOf(n);
        }
        // The tile at (4,4) lies outside the three-by-three block around the hit. It is given
        // honey as well, so a redraw of the whole board would be caught by its layer changing.
        stage::Node* far = nullptr;
        tile({4, 4})->setCountForKey(Cell::kCellAttributeHoney, 1);
        tile({4, 4})->updateHoney();
        far = layerOf({4, 4});
        auto honey = std::make_shared<collapse::HoneyDecrementEvent>(cellAt(at));
        ASSERT_TRUE(playThrough({honey}, "the honey"));
        EXPECT_DOUBLE_EQ(took(honey), 0.0);
        // This reads the count on the tile, not in the model, so it shows that the view has
        // followed the hit.
        EXPECT_EQ(tile(at)->getCountForKey(Cell::kCellAttributeHoney), c.before - 1);
        for (const Point& n : neighbours)
            EXPECT_NE(layerOf(n), firstLayers[n]) << n.x << "," << n.y;
        EXPECT_EQ(layerOf({4, 4}), far);
        // The break effect is a direct child of the hit tile, recognised by its skeleton file. It
        // has to be found before its animation name can tell the colour.
        skeleton::SkeletonAnimation* shatter = nullptr;
        for (stage::Node* child : tile(at)->getChildren())
            if (auto* animation = dynamic_cast<skeleton::SkeletonAnimation*>(child))
                if (animation->getSkeletonFile() == glazons::HoneyCellDecrementedEvent::kBreakSkeleton)
                    shatter = animation;
        ASSERT_NE(shatter, nullptr);
        EXPECT_EQ(current(shatter), c.animation);
        controller()->counter.expectEachOnce();
    }
}

TEST_F(ObstacleEventsTest, aFrozenCellCompletesAtOnceUntilItThawsItsPiece)
{
    const Point at(3, 1);
    // Two layers of ice: the first thaw leaves 1 and the piece stays frozen, the second leaves 0
    // and frees it. Both must complete in no time, though only the second involves the piece node.
    showWith(at, Cell::kCellAttributeFreeze, 2);
    auto stays = std::make_shared<collapse::CellDefreezeEvent>(cellAt(at));
    ASSERT_TRUE(playThrough({stays}, "the first thaw"));
    EXPECT_EQ(stays->getRemaining(), 1);
    EXPECT_DOUBLE_EQ(took(stays), 0.0);
    for (stage::Node* child : tile(at)->getChildren())
        EXPECT_STRNE(child->className(), "SkeletonAnimation");
    auto thaws = std::make_shared<collapse::CellDefreezeEvent>(cellAt(at));
    ASSERT_TRUE(playThrough({thaws}, "the last thaw"));
    EXPECT_EQ(thaws->getRemaining(), 0);
    EXPECT_DOUBLE_EQ(took(thaws), 0.0) << "the piece node's thaw calls back at once";
    controller()->counter.expectEachOnce();
}

TEST_F(ObstacleEventsTest, punkAndYetiHitsGoOnAtOnce)
{
    const Point at(2, 3);
    // Two different obstacles are set up in one level, so the helper for a single cell does not
    // fit here.
    showLevel(rows5(), {}, [&](BoardScenario& s) {
        setUp(s, at, Cell::kCellAttributePunk, 2);
        setUp(s, {1, 1}, Cell::kCellAttributeYeti, 2);
    });
    auto punk = std::make_shared<collapse::PunkDecrementEvent>(cellAt(at));
    auto yeti = std::make_shared<collapse::HitYetiEvent>(cellAt({1, 1}));
    // Both hits go into the same play, so each has to complete on its own without holding up the
    // other.
    ASSERT_TRUE(playThrough({punk, yeti}, "the hits"));
    EXPECT_DOUBLE_EQ(took(punk), 0.0);
    EXPECT_DOUBLE_EQ(took(yeti), 0.0);
    EXPECT_EQ(tile(at)->getCountForKey(Cell::kCellAttributePunk), 1);
    controller()->counter.expectEachOnce();
}

TEST_F(ObstacleEventsTest, aMoleHoleGoesOnAfterItsHitAndAStillShuffleAfterAFifth)
{
    const Point at(2, 2);
    // There is a hole but no mole on this board. The shuffle therefore has nothing to move, which
    // is the still case with its short wait of 0.2.
    showLevel(rows5(), {}, [&](BoardScenario& s) { setUp(s, at, Cell::kCellAttributeMoleHole, 1); });
    auto hole = std::make_shared<collapse::MoleHoleDecrementEvent>(cellAt(at));
    ASSERT_TRUE(playThrough({hole}, "the mole hit"));
    EXPECT_NEAR(took(hole), 1.4, kSlack);
    // The count is taken after the mole hit, so the check below measures only what the shuffle
    // adds: exactly one bounce.
    const size_t bounces = board()->bounces.size();
    auto shuffle = std::make_shared<collapse::MoleShuffleEvent>();
    ASSERT_TRUE(playThrough({shuffle}, "the shuffle"));
    EXPECT_TRUE(shuffle->getMolesEntered().empty());
    EXPECT_NEAR(took(shuffle), 0.2, kSlack);
    EXPECT_EQ(board()->bounces.size(), bounces + 1) << "the board view hears of the landing";
    controller()->counter.expectEachOnce();
}

// The effect skeleton of the file on the tile, null when none.
skeleton::SkeletonAnimation* effectOn(stage::Node* tile, const std::string& file)
{
    // Only direct children are searched and the first match wins; an effect nested deeper in the
    // tile would not be found.
    for (stage::Node* child : tile->getChildren())
        if (auto* animation = dynamic_cast<skeleton::SkeletonAnimation*>(child))
            if (animation->getSkeletonFile() == file)
                return animation;
    return nullptr;
}

// Writes a node's tint as text, red as "255,0,0", so it can be compared in the same way as an
// animation name. A missing node reads "gone", which no tint can equal.
std::string colourName(const stage::Node* node)
{
    if (node == nullptr)
        return "gone";
    const stage::Rgb& c = node->getColor();
    return std::to_string(c.r) + "," + std::to_string(c.g) + "," + std::to_string(c.b);
}

// Runs one table over all the obstacles. Each row builds a fresh level, fires a single hit and
// then compares the tile's look, the colour of the score pop and, where one is given, the sound.
TEST_F(ObstacleEventsTest, eachObstacleHitShowsItsTilesReactionPlaysItsSoundAndPopsItsScoreInItsColour)
{
    const Point at(2, 3);
    const stage::Rgb white{255, 255, 255};
    const stage::Rgb red{255, 0, 0};
    const stage::Rgb blue{0, 0, 255};
    const stage::Rgb orange{255, 127, 0};
    using Make = std::function<Event(Cell*)>;
    using Look = std::function<std::string(glazons::BoardTile*)>;
    // Each look reduces a tile to one string, whatever it shows: a skeleton's animation, an
    // effect's animation or a tint. That is what lets the loop use one comparison for all rows.
    const Look bear = [](glazons::BoardTile* t) { return current(t->getBearAnimation()); };
    const Look ladybug = [](glazons::BoardTile* t) { return current(t->getLadybugAnimation()); };
    const Look honey = [](glazons::BoardTile* t) {
        return current(effectOn(t, glazons::HoneyCellDecrementedEvent::kBreakSkeleton));
    };
    const Look freeze = [](glazons::BoardTile* t) { return current(effectOn(t, glazons::UICellDefreezeEvent::kBreakSkeleton)); };
    // The yeti's reaction is read from its node's tint, not from an animation. It is separate from
    // the score colour: the row expects a red yeti and a blue pop.
    const Look yeti = [](glazons::BoardTile* t) {
        return colourName(t->getDecorationNode()->getChildByName(glazons::BoardTile::kYetiNodeName));
    };
    // The skeleton is the first child of the named node. A node that is absent or has no children
    // gives "gone", and a first child of another type gives an empty string.
    const Look punk = [](glazons::BoardTile* t) {
        stage::Node* node = t->getDecorationNode()->getChildByName(glazons::BoardTile::kPunkNodeName);
        return node != nullptr && !node->getChildren().empty()
                   ? current(dynamic_cast<skeleton::SkeletonAnimation*>(node->getChildren()[0]))
                   : std::string("gone");
    };
    const Look mole = [](glazons::BoardTile* t) { return current(t->getMoleAnimation()); };
    struct Case
    {
        const char* what;
        std::string key;
        int before;
        // The event is made by a function because its cell does not exist until the row's own
        // level has been shown.
        Make hit;
        Look look;
        std::string shown;
        // Null means that the row makes no statement about sound; it does not assert silence.
        const char* sound;
        stage::Rgb colour;
    };
    // Where a row is the last hit, the count before it is 1, and for the bear and the cage both
    // the animation and the sound change with it. The cage at 3 shows CageState03, by the same
    // count as in its own test.
    const std::vector<Case> cases = {
        {"a bear with a hit left", Cell::kCellAttributeBear, 2,
         [](Cell* c) { return std::make_shared<collapse::HitBearEvent>(c); }, bear, "hit", "pig_hit", white},
        {"a bear's last hit", Cell::kCellAttributeBear, 1,
         [](Cell* c) { return std::make_shared<collapse::HitBearEvent>(c); }, bear, "destroy", "pig_explode", white},
        {"a ladybug cage", Cell::kCellAttributeLadybug, 3,
         [](Cell* c) { return std::make_shared<collapse::HitLadybugEvent>(c); }, ladybug, "CageState03", "jail_hit", red},
        {"a ladybug cage's last hit", Cell::kCellAttributeLadybug, 1,
         [](Cell* c) { return std::make_shared<collapse::HitLadybugEvent>(c); }, ladybug, "CageState05", "jail_remove",
         red},
        {"a yeti", Cell::kCellAttributeYeti, 2, [](Cell* c) { return std::make_shared<collapse::HitYetiEvent>(c); },
         yeti, "255,0,0", nullptr, blue},
        {"honey", Cell::kCellAttributeHoney, 2,
         [](Cell* c) { return std::make_shared<collapse::HoneyDecrementEvent>(c); }, honey, "Purple", "frosting", orange},
        {"a punk cube", Cell::kCellAttributePunk, 2,
         [](Cell* c) { return std::make_shared<collapse::PunkDecrementEvent>(c); }, punk, "cube_break_hat", "sugarcube",
         white},
        {"a frozen cell thawing", Cell::kCellAttributeFreeze, 1,
         [](Cell* c) { return std::make_shared<collapse::CellDefreezeEvent>(c); }, freeze, "FreezeBreak", "frozen", blue},
        {"a mole hole", Cell::kCellAttributeMoleHole, 1,
         [](Cell* c) { return std::make_shared<collapse::MoleHoleDecrementEvent>(c); }, mole, "hole_close", nullptr, red},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        showWith(at, c.key, c.before);
        // Cleared after the level is shown and before the hit, so sounds from building the level
        // cannot satisfy the check.
        clearSounds();
        Event hit = c.hit(cellAt(at));
        ASSERT_TRUE(playThrough({hit}, c.what));
        EXPECT_EQ(c.look(tile(at)), c.shown);
        // Comparing whole lists demands exactly one pop for this event; a second pop fails even if
        // its colour is right.
        EXPECT_EQ(board()->colourPopsOf(hit), std::vector<stage::Rgb>{c.colour});
        if (c.sound != nullptr)
        {
            EXPECT_TRUE(played(c.sound)) << c.sound;
        }
        controller()->counter.expectEachOnce();
    }
}

TEST_F(ObstacleEventsTest, iceThatStaysShowsNoBreakNoSoundAndNoScore)
{
    const Point at(3, 1);
    // Starting at 2 leaves one layer after the hit. The same event starting from 1 does break the
    // ice, with effect, sound and score, as the table above expects.
    showWith(at, Cell::kCellAttributeFreeze, 2);
    clearSounds();
    auto stays = std::make_shared<collapse::CellDefreezeEvent>(cellAt(at));
    ASSERT_TRUE(playThrough({stays}, "the first thaw"));
    EXPECT_EQ(effectOn(tile(at), glazons::UICellDefreezeEvent::kBreakSkeleton), nullptr);
    EXPECT_FALSE(played("frozen"));
    EXPECT_TRUE(board()->colourPopsOf(stays).empty());
    controller()->counter.expectEachOnce();
}

TEST_F(ObstacleEventsTest, aMoleThatMovesGoesDownInItsOldHoleAndComesUpInTheNewOneBeforeTheShuffleCompletes)
{
    const Point first(1, 1);
    const Point second(3, 3);
    // Both cells get a hole, but only the first gets a mole, so there is one mole with one other
    // place to go.
    showLevel(rows5(), {}, [&](BoardScenario& s) {
        setUp(s, first, Cell::kCellAttributeMoleHole, 1);
        setUp(s, second, Cell::kCellAttributeMoleHole, 1);
        s.model->getState()->cellAt(first)->setCountForKey(Cell::kCellAttributeMole, 1);
    });
    // The mole is up in its first hole (and not yet idling).
    host.advance(0.8);
    // The check after the shuffle expects "out" in the old hole, so the mole has to be seen up
    // here first; otherwise the rest would prove nothing.
    ASSERT_EQ(current(tile(first)->getMoleAnimation()), "in");
    // Where the mole goes is drawn at random: shuffle until it has moved once.
    bool moved = false;
    // The loop ends at the first real move. The limit keeps a mole that never moves from running
    // the test forever, and the check after the loop then reports it.
    for (int attempt = 0; attempt < 30 && !moved; ++attempt)
    {
        SCOPED_TRACE(attempt);
        auto shuffle = std::make_shared<collapse::MoleShuffleEvent>();
        ASSERT_TRUE(playThrough({shuffle}, "the shuffle"));
        // A mole is listed as leaving and entering even when it is drawn back into its own hole,
        // so both lists hold one entry on every attempt.
        ASSERT_EQ(shuffle->getMolesLeft().size(), 1u);
        ASSERT_EQ(shuffle->getMolesEntered().size(), 1u);
        const Point from = shuffle->getMolesLeft()[0];
        const Point to = shuffle->getMolesEntered()[0];
        // A draw of the same hole is not wasted: it must take the short wait of 0.2. A move takes
        // 1.2, a second longer, for going down and coming up.
        if (from == to)
        {
            EXPECT_NEAR(took(shuffle), 0.2, kSlack);
            continue;
        }
        moved = true;
        EXPECT_NEAR(took(shuffle), 1.2, kSlack);
        EXPECT_EQ(current(tile(from)->getMoleAnimation()), "out");
        EXPECT_EQ(current(tile(to)->getMoleAnimation()), "in") << "up a second after the shuffle began";
    }
    EXPECT_TRUE(moved);
    controller()->counter.expectEachOnce();
}

// Needs no level, since the function works on two plain lists: the holes left and the holes
// entered.
TEST(MovedMolesTest, molesInBothListsStayAndTheRestAreSorted)
{
    using Shuffle = glazons::UIMoleShuffleEvent;
    // (1,1) is in both lists, so that mole stayed and is dropped from each. What remains is
    // ordered by x: (3,1),(0,2) becomes (0,2),(3,1), and (2,0),(0,5) becomes (0,5),(2,0).
    auto moved = Shuffle::movedMoles({{3, 1}, {0, 2}, {1, 1}}, {{1, 1}, {2, 0}, {0, 5}});
    EXPECT_EQ(moved.first, (std::vector<Point>{{0, 2}, {3, 1}}));
    EXPECT_EQ(moved.second, (std::vector<Point>{{0, 5}, {2, 0}}));
    // The same holes in a different order still count as no movement, so the match cannot depend
    // on positions in the lists.
    auto still = Shuffle::movedMoles({{1, 1}, {2, 2}}, {{2, 2}, {1, 1}});
    EXPECT_TRUE(still.first.empty());
    EXPECT_TRUE(still.second.empty());
}

} // namespace
} // namespace korvane::test
