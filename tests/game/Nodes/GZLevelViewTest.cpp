/*
 * Drives the game's level screen through a real scene and checks what it shows: where its parts
 * sit, how they follow a wider screen, and how its signs and particle effects take turns. A test
 * enters a level from generated text, calls the view or drags on the board, lets the host advance
 * time, and reads the result from the node tree. Effects carry no names, so they are told apart by
 * class and duration. Positions assume a 640 x 1136 design, whose centre is (320, 568).
 */
#include "game/Nodes/GZLevelView.h"

#include "collapse/DataModels/KVLevelDataModel.h"
#include "collapse/DataModels/KVMatchBoardModel.h"
#include "collapse/KVSwap.h"
#include "game/Controllers/GZLevelController.h"
#include "game/Controllers/UI/GZBoosterBarController.h"
#include "levelnodes/Controllers/KVScoreViewController.h"
#include "platform/skeleton/SkeletonAnimation.h"
#include "platform/stage/Label.h"
#include "platform/stage/ParticleSystem.h"
#include "platform/stage/Widgets.h"
#include "platform/system/Random.h"
#include "tests/support/GZLevelSceneFixture.h"
#include "utility/KVRandom.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <vector>

using namespace korvane;
using collapse::Point;

namespace {

// Adds ways to count what the level view shows. They look at its direct children, so an effect
// that has removed itself drops out of the count.
class GameLevelViewTest : public test::GameLevelSceneFixture
{
protected:
    // The celebration's rain lasts longer than a praise's fireworks.
    int rainSystems() const
    {
        int count = 0;
        for (stage::Node* child : levelView()->getChildren())
            if (auto* system = dynamic_cast<stage::ParticleSystem*>(child))
                count += system->getDuration() > 1.0f ? 1 : 0;
        return count;
    }
    // The complement of rainSystems: a duration of exactly one second falls here, so a particle
    // system among the children is counted by one of the two and not by both.
    int fireworks() const
    {
        int count = 0;
        for (stage::Node* child : levelView()->getChildren())
            if (auto* system = dynamic_cast<stage::ParticleSystem*>(child))
                count += system->getDuration() <= 1.0f ? 1 : 0;
        return count;
    }
    // The sign is one skeleton whose skin changes, so the skin's name tells which message was put
    // up last.
    std::string skin() const { return levelView()->getExclamation()->getSkin(); }

    // Counts the filled cells of the model; empty ones hold null and are skipped. The result can
    // be compared with the number of piece nodes on the board.
    size_t piecesOnBoard() const
    {
        size_t count = 0;
        const auto& pieces = controller()->getBoardModel()->getState()->getPieces();
        for (auto it = pieces.begin(); it != pieces.end(); ++it)
            count += *it ? 1 : 0;
        return count;
    }
};

} // namespace

TEST_F(GameLevelViewTest, theScreenIsBuiltAroundTheGenericLevelView)
{
    enterLevel(level::LevelId(1, 1), test::plainLevelText(9, 9));
    EXPECT_NE(dynamic_cast<glazons::LevelController*>(controller()), nullptr);
    EXPECT_NE(board(), nullptr);
    ASSERT_NE(levelView()->getDesignContent(), nullptr);
    EXPECT_EQ(levelView()->getTopBar()->getPosition(), stage::Vector2(320.0f, 1136.0f));
    EXPECT_EQ(levelView()->getTopBar()->getLocalZOrder(), 1);
    EXPECT_NE(levelView()->getMovesButton(), nullptr);
    EXPECT_NE(levelView()->getPauseButton(), nullptr);
    EXPECT_EQ(levelView()->getPauseButton()->getName(), "pause_button");
    ASSERT_NE(levelView()->getExclamation(), nullptr);
    EXPECT_EQ(levelView()->getExclamation()->getPosition(), stage::Vector2(320.0f, 568.0f));
    EXPECT_EQ(levelView()->getExclamation()->getLocalZOrder(), 100);
    EXPECT_EQ(levelView()->getBackgroundManager().getBackground()->getPosition(), stage::Vector2(0.0f, 243.5f));

    // A goal display sits on the top bar's anchor, above the background.
    stage::Handle<stage::Node> goal(stage::Node::create());
    levelView()->positionGoalNode(goal.get());
    stage::Node* anchor = levelView()->getDesignContent()->getChildByName("goalAnchor");
    ASSERT_NE(anchor, nullptr);
    // The goal node and the anchor have different parents, so their positions can be compared only
    // after both are turned into world coordinates.
    EXPECT_EQ(levelView()->convertToWorld(goal->getPosition()), anchor->getParent()->convertToWorld(anchor->getPosition()));
    EXPECT_EQ(goal->getLocalZOrder(), 1);

    // The golden counter shows the amount and follows it every frame.
    glazons::GoldenGlazonsViewController& golden = levelView()->getGoldenGlazonsViewController();
    ASSERT_NE(golden.getText(), nullptr);
    ASSERT_NE(golden.getBackground(), nullptr);
    EXPECT_EQ(golden.getText()->getString(), "0");
    EXPECT_FLOAT_EQ(golden.getBackground()->getContentSize().width, 0.55f * 120.0f);
    EXPECT_TRUE(golden.isAutoRefreshed());
    // The scheduler is asked for this controller as the target, since another object's update
    // under the same key would not refresh the counter.
    EXPECT_TRUE(stage::Director::getInstance().getScheduler().isScheduled("update", &golden));
    // One call on the view has to reach both the moves button and the golden counter's button.
    levelView()->setEnabled(false);
    EXPECT_FALSE(levelView()->getMovesButton()->isEnabled());
    EXPECT_FALSE(golden.getButton()->isEnabled());
    levelView()->setEnabled(true);
    EXPECT_TRUE(golden.getButton()->isEnabled());
}

TEST_F(GameLevelViewTest, theBoardSitsInTheFreeBandShrunkToFitButNeverEnlarged)
{
    struct Case
    {
        int rows;
        float scale;
    };
    // The free band runs from 243.5, where the background begins, to 1136 - 200 = 936 under the
    // top display: 692.5 high, with its middle at 589.75. Nine rows of 64 need 576 and keep scale
    // 1; twelve need 768 and shrink to 692.5 / 768, about 0.9. The centre is the same for both.
    const Case cases[] = {{9, 1.0f}, {12, 692.5f / 768.0f}};
    int world = 1;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.rows);
        // The game definition's height is set before the level is entered and matches the rows of
        // the text; the level id's first number changes so that each pass has a level of its own.
        collapse::CollapseServiceLocator::getInstance()->getGameDefinition()->setHeight(c.rows);
        enterLevel(level::LevelId(world++, 1), test::plainLevelText(9, c.rows));
        ASSERT_FLOAT_EQ(levelView()->getHudBackground()->getContentSize().height, 200.0f);
        EXPECT_FLOAT_EQ(board()->getContentSize().height, 64.0f * static_cast<float>(c.rows));
        EXPECT_FLOAT_EQ(board()->getScale(), c.scale);
        EXPECT_FLOAT_EQ(board()->getPosition().x, 320.0f);
        EXPECT_FLOAT_EQ(board()->getPosition().y, 589.75f);
    }
}

TEST_F(GameLevelViewTest, aWiderScreenRecentresBoardBarsAndBackgroundsWithoutRescaling)
{
    // Twelve rows give a board that is already shrunk, so a scale worked out anew from the wider
    // screen would have something to change.
    collapse::CollapseServiceLocator::getInstance()->getGameDefinition()->setHeight(12);
    enterLevel(level::LevelId(1, 1), test::plainLevelText(9, 12));
    levelView()->reloadBoosterBar();
    ASSERT_NE(levelView()->getBoosterBar(), nullptr);
    EXPECT_EQ(levelView()->getBoosterBar()->getPosition(), stage::Vector2(320.0f, 0.0f));
    const float scale = board()->getScale();
    const float y = board()->getPosition().y;

    stage::View* view = stage::Director::getInstance().getView();
    // Only the width grows, from 640 to 768. The centre moves from 320 to 384, while the board's
    // height on screen and its scale, saved above, have no reason to change.
    view->setFrameSize(stage::Size(768.0f, 1136.0f));
    view->setDesignResolutionSize(768.0f, 1136.0f, 3);
    ASSERT_FLOAT_EQ(view->getDesignResolutionSize().width, 768.0f);
    levelView()->onApplicationSizeChanged();

    EXPECT_FLOAT_EQ(board()->getPosition().x, 384.0f);
    EXPECT_FLOAT_EQ(board()->getPosition().y, y);
    EXPECT_FLOAT_EQ(board()->getScale(), scale);
    EXPECT_FLOAT_EQ(levelView()->getTopBar()->getPosition().x, 384.0f);
    EXPECT_FLOAT_EQ(levelView()->getBoosterBar()->getPosition().x, 384.0f);
    // The booster background is widened through its content size, whereas the backgrounds checked
    // next are stretched by 768 / 640 = 1.2.
    EXPECT_FLOAT_EQ(levelView()->getBoosterBar()->getChildByName("boostersBackground")->getContentSize().width, 768.0f);
    EXPECT_FLOAT_EQ(levelView()->getHudBackground()->getScaleX(), 768.0f / 640.0f);
    stage::Node* background = levelView()->getBackgroundManager().getBackground()->getChildByName("background");
    EXPECT_FLOAT_EQ(background->getScaleX(), 768.0f / 640.0f);

    // A second load replaces the bar.
    stage::Node* first = levelView()->getBoosterBar();
    levelView()->reloadBoosterBar();
    EXPECT_NE(levelView()->getBoosterBar(), first);
    // Looks for bars by their background among the view's children: a reload that added a bar
    // without removing the old one would count 2.
    int bars = 0;
    for (stage::Node* child : levelView()->getChildren())
        bars += child->getChildByName("boostersBackground") != nullptr ? 1 : 0;
    EXPECT_EQ(bars, 1);
}

TEST_F(GameLevelViewTest, aLevelWonDuringAPraiseCelebratesOnceWhenThePraiseEnds)
{
    enterLevel(level::LevelId(1, 1), test::plainLevelText(9, 9));
    levelView()->exclaimPraise();
    EXPECT_TRUE(levelView()->isExclamationPlaying());
    EXPECT_EQ(fireworks(), 30);
    const std::string praise = skin();
    // Which praise comes up is left open. It must differ from the winning sign, or the change of
    // skin checked below would prove nothing.
    EXPECT_NE(praise, "YouDidIt");

    // Asked for twice while the praise is still playing, the celebration is remembered as a flag
    // and not as a count, so it later brings 14 rain systems and not 28.
    levelView()->celebrateWaggle();
    levelView()->celebrateWaggle();
    EXPECT_TRUE(levelView()->isWagglePending());
    EXPECT_EQ(rainSystems(), 0);
    ASSERT_TRUE(test::advanceUntil(host, [this]() { return !levelView()->isExclamationPlaying(); }, "the praise"));
    EXPECT_EQ(skin(), "YouDidIt");
    EXPECT_FALSE(levelView()->isWagglePending());
    EXPECT_EQ(rainSystems(), 14);

    // The celebration's own end starts nothing more; every effect removes itself.
    host.advance(8.0);
    EXPECT_EQ(rainSystems(), 0);
    EXPECT_EQ(fireworks(), 0);
}

// A seeded praise puts its fireworks where the same seed puts them on every processor: each
// position's two draws are made in a fixed order (the height's first), not as two arguments of one
// call, whose order of evaluation the compilers of x86-64 and ARM choose differently.
TEST_F(GameLevelViewTest, aSeededPraisePutsItsFireworksAtTheSameDrawsOnEveryProcessor)
{
    enterLevel(level::LevelId(1, 1), test::plainLevelText(9, 9));
    // Remembers the children that were there already, so that particle systems belonging to the
    // screen itself are not taken for fireworks.
    std::vector<stage::Node*> before(levelView()->getChildren().begin(), levelView()->getChildren().end());
    platform::random::seedAll(4242);
    levelView()->exclaimPraise();
    std::vector<stage::Vector2> positions;
    for (stage::Node* child : levelView()->getChildren())
        if (dynamic_cast<stage::ParticleSystem*>(child) != nullptr &&
            std::find(before.begin(), before.end(), child) == before.end())
            positions.push_back(child->getPosition());
    ASSERT_EQ(positions.size(), 30u);

    // The same seed again lets the test repeat the draws by hand. It begins with the first one, so
    // a draw added to the praise ahead of the fireworks, from this same generator, would shift the
    // positions.
    platform::random::seedAll(4242);
    const stage::Size design = stage::Director::getInstance().getView()->getDesignResolutionSize();
    for (size_t i = 0; i < positions.size(); ++i)
    {
        const float y = utility::randomFloat() * design.height;
        const float x = utility::randomFloat() * design.width;
        // The value is unused, but the draw must be made: a firework takes three, and leaving this
        // out would shift the positions from the second one on.
        utility::randomFloat(); // the firework's delay
        EXPECT_EQ(positions[i], stage::Vector2(x, y)) << "firework " << i;
    }
}

TEST_F(GameLevelViewTest, aLevelWonRightAfterTheShuffleSignCelebratesAtOnce)
{
    enterLevel(level::LevelId(1, 1), test::plainLevelText(9, 9));
    // The shuffle sign changes the skin without counting as a praise in progress, so the
    // celebration does not wait for it. The sign for the remaining moves, tried last, behaves the
    // same way.
    levelView()->exclaimScramble();
    EXPECT_EQ(skin(), "NoMatches");
    EXPECT_FALSE(levelView()->isExclamationPlaying());
    levelView()->celebrateWaggle();
    EXPECT_EQ(skin(), "YouDidIt");
    EXPECT_EQ(rainSystems(), 14);

    levelView()->celebrateWaggleMoves();
    EXPECT_EQ(skin(), "Dipsters");
    EXPECT_FALSE(levelView()->isExclamationPlaying());
}

TEST_F(GameLevelViewTest, exclaimTextGrowsAtTheCentreAndGoes)
{
    enterLevel(level::LevelId(1, 1), test::plainLevelText(9, 9));
    // The child count is the baseline for both ends of the label's life: one more right after the
    // call, and the same number again once it has gone.
    const size_t before = levelView()->getChildrenCount();
    levelView()->exclaimText("Shuffle!");
    ASSERT_EQ(levelView()->getChildrenCount(), before + 1);
    stage::Label* label = nullptr;
    for (stage::Node* child : levelView()->getChildren())
        if (auto* found = dynamic_cast<stage::Label*>(child))
            label = found;
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->getPosition(), stage::Vector2(320.0f, 568.0f));
    // The label begins at scale 0, so it is invisible until its growth has run for a while. At
    // 1.75 seconds in total it has been removed, and from then on the pointer is not used again.
    EXPECT_FLOAT_EQ(label->getScale(), 0.0f);
    host.advance(1.0);
    EXPECT_GT(label->getScale(), 0.0f);
    host.advance(0.75);
    EXPECT_EQ(levelView()->getChildrenCount(), before);
}

TEST_F(GameLevelViewTest, aFixtureLevelPlayedByDragsCompletesEveryPresentationOnceAndShowsTheEnginesScore)
{
    enterLevel(level::LevelId(1, 1), test::plainLevelText(9, 9));
    // A fixed seed keeps the choice of swaps the same from run to run, as the sequence of
    // std::mt19937 is laid down by the standard.
    std::mt19937 random(11);
    auto model = controller()->getBoardModel();
    // Plays at most three turns and stops early when the level ends, since a finished level would
    // not answer a further drag with a play.
    for (int turn = 0; turn < 3 && !controller()->isLimitReached() && !controller()->isGoalReached(); ++turn)
    {
        SCOPED_TRACE(turn);
        // The model may offer moves of other kinds, but a drag from one cell to another can carry
        // out just a swap.
        std::vector<std::shared_ptr<collapse::Swap>> swaps;
        for (const auto& move : model->allMoves())
            if (auto swap = std::dynamic_pointer_cast<collapse::Swap>(move))
                swaps.push_back(swap);
        ASSERT_FALSE(swaps.empty());
        auto swap = swaps[random() % swaps.size()];
        // Taken before the drag, so that a gesture the board ignored is noticed: settling would
        // succeed and the later checks would pass on an unchanged board.
        const size_t firedBefore = counting->fired.size();
        dragCells(swap->getFrom(), swap->getTo());
        ASSERT_TRUE(settle("turn " + std::to_string(turn)));
        EXPECT_GT(counting->fired.size(), firedBefore) << "the drag made no play";
        // After settling, the board must have one node for each piece in the model; a removed
        // piece still drawn, or a new one not drawn, makes the numbers differ.
        EXPECT_EQ(board()->getPieceNodes().size(), piecesOnBoard());
        ASSERT_NE(controller()->getLevelDataModel(), nullptr);
        EXPECT_EQ(levelView()->getScoreViewController()->getScore(),
                  static_cast<unsigned long>(controller()->getLevelDataModel()->getScore()));
    }
    // Checked once at the end, over the presentations of the turns together, when none can still
    // be running.
    counting->counter.expectEachOnce();
}

TEST_F(GameLevelViewTest, theBoosterBarFollowsTheBoardsEnabling)
{
    enterLevel(level::LevelId(1, 1), test::plainLevelText(9, 9));
    auto* game = dynamic_cast<glazons::LevelController*>(controller());
    ASSERT_NE(game, nullptr);
    glazons::BoosterBarController* bar = game->getBoosterBarController();
    ASSERT_NE(bar, nullptr);
    // The bar is never addressed directly here. Disabling touches on the board has to pass through
    // to the bar's controller, and enabling the board's UI has to bring it back.
    board()->disableTouches();
    EXPECT_FALSE(bar->isEnabled());
    board()->enableUI();
    EXPECT_TRUE(bar->isEnabled());
}
