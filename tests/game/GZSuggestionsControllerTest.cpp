/*
 * Drives the suggestions controller over a fixed board on the fixture's clock and checks when
 * hints come, what they show and what is left after they end. Each test calls make() with a level
 * id, enables the controller and moves the clock on, then reads the hint count, the outline node
 * or the tutorial bubble. The view, the interpreter and the controller point at one another
 * through raw pointers, so the order in which make() builds them and the destructor drops them
 * matters. Two tests use a smaller part alone: the move indicator with a hand-built swap, and the
 * tutorial with a chooser of its own.
 */
#include "game/Controllers/UI/GZSuggestionsController.h"

#include "collapse/KVBoardInterpreter.h"
#include "collapse/KVColorBombPowerup.h"
#include "collapse/KVLinearPowerup.h"
#include "collapse/KVMatchFactory.h"
#include "collapse/KVMatchGameDefinition.h"
#include "game/Controllers/UI/GZMoveTutorial.h"
#include "game/Controllers/UI/GZShapeOutliner.h"
#include "game/Controllers/UI/GZTutorialNodeController.h"
#include "levelnodes/Controllers/KVLevelController.h"
#include "levelnodes/Controllers/KVMoveIndicator.h"
#include "platform/stage/Label.h"
#include "tests/game/GZMoveChooserTestSupport.h"

#include <gtest/gtest.h>

namespace korvane::test {
namespace {

using collapse::Point;

// A level controller that only knows its level.
class LevelOnlyController : public levelnodes::LevelController
{
public:
    // The base gets two null pointers, so this object can only stand in where the level id is
    // asked for. The id is written straight into the inherited member, and setLevel() can change
    // it while a controller is alive.
    explicit LevelOnlyController(const level::LevelId& id) : LevelController(nullptr, nullptr) { m_levelId = id; }
    void setLevel(const level::LevelId& id) { m_levelId = id; }
};

// Searches depth first and tests the root itself before its children, so the first match in child
// order wins when a name occurs twice. A null root gives null, which lets callers pass a node that
// may be absent.
stage::Node* findNamed(stage::Node* root, const std::string& name)
{
    if (root == nullptr)
        return nullptr;
    if (root->getName() == name)
        return root;
    for (stage::Node* child : root->getChildren())
        if (stage::Node* found = findNamed(child, name))
            return found;
    return nullptr;
}

// A missing bubble, a missing "infoText" node and a node that is no label all give an empty
// string. A comparison with the expected text then fails instead of crashing.
std::string bubbleText(const std::shared_ptr<glazons::TutorialNodeController>& bubble)
{
    auto* label = dynamic_cast<stage::LabelProtocol*>(findNamed(bubble ? bubble->getBubbleNode() : nullptr, "infoText"));
    return label != nullptr ? label->getString() : std::string();
}

class GameSuggestionsTest : public GameHintFixture
{
protected:
    GameSuggestionsTest() { showBoard({"223245", "456354", "345643", "561456", "110134"}); }
    ~GameSuggestionsTest() override
    {
        // The controller goes first, while the view and its nodes still exist. The three seconds
        // let a bubble that is still hiding finish, and the view must let go of the interpreter
        // before the driver it points to is freed.
        controller.reset();
        host.advance(3.0);
        if (view)
            view->getController()->setInterpreter(nullptr);
        driver.reset();
    }

    // The controller as the game's board view makes it: two new children, the tutorial node first.
    void make(const level::LevelId& id)
    {
        // A test may call make() several times. The previous controller is dropped before the
        // level controller and the interpreter under it are replaced.
        controller.reset();
        levelController = std::make_unique<LevelOnlyController>(id);
        driver = std::make_unique<collapse::BoardInterpreter>(model);
        driver->setDelegate(levelController.get());
        // The view receives a raw pointer to the driver, which the fixture owns. The destructor
        // therefore sets it back to null before it resets the driver.
        view->getController()->setInterpreter(driver.get());
        tutorialNode = stage::Node::create();
        outlineNode = stage::Node::create();
        view->addChild(tutorialNode);
        view->addChild(outlineNode);
        controller = std::make_unique<glazons::SuggestionsController>(view.get(), tutorialNode, outlineNode, 64.0f);
    }

    // Enables and waits for the hint: true when it came by `after` seconds and not before.
    ::testing::AssertionResult hintComesAfter(double after)
    {
        // The count is compared with its value at entry, not with zero, because one controller
        // gives several hints in a row within a level.
        const int before = controller->getHintsMade();
        controller->setEnabled(true);
        if (after > 0.0)
        {
            // The delay is bracketed to a tenth of a second. For 5 the clock moves 4.95 s, when no
            // hint may have come, and then 0.1 s more to 5.05 s, when exactly one must have.
            host.advance(after - 0.05);
            if (controller->getHintsMade() != before)
                return ::testing::AssertionFailure() << "the hint came before " << after << " s";
            host.advance(0.1);
        }
        else
        {
            // A delay of zero means the very next frame, so a single step has to be enough.
            host.step();
        }
        const bool came = controller->getHintsMade() == before + 1;
        // Later timer runs of the period show nothing.
        host.advance(6.0);
        // Six seconds is longer than the longest delay used here, five, so a timer that showed a
        // hint on every run would have raised the count a second time.
        const bool once = controller->getHintsMade() == before + 1;
        // Disabling closes the period. The next call enables the controller again and so measures
        // its delay from a fresh start.
        controller->setEnabled(false);
        // The bubble's hide runs out.
        host.advance(3.0);
        if (!came)
            return ::testing::AssertionFailure() << "no hint by " << after << " s";
        if (!once)
            return ::testing::AssertionFailure() << "a second hint in one period";
        return ::testing::AssertionSuccess();
    }

    std::unique_ptr<LevelOnlyController> levelController;
    std::unique_ptr<collapse::BoardInterpreter> driver;
    stage::Node* tutorialNode = nullptr;
    stage::Node* outlineNode = nullptr;
    std::unique_ptr<glazons::SuggestionsController> controller;
};

TEST_F(GameSuggestionsTest, theTutorialLevelsHintSoonerAndSoonerForTheFirstHints)
{
    struct Case
    {
        level::LevelId id;
        std::vector<double> after; // per hint of the level; 0: the next frame
    };
    // Read the list by position: on level (0, 4) the first hint comes on the next frame, the
    // second and third after one second each, and the fourth after five. The default id and (2, 5)
    // have no shortened delays and wait five seconds from the first hint on.
    const Case cases[] = {
        {level::LevelId(0, 0), {0, 0, 0, 5}}, {level::LevelId(0, 1), {0, 0, 0, 5}},
        {level::LevelId(0, 3), {0, 5, 5}},    {level::LevelId(0, 4), {0, 1, 1, 5}},
        {level::LevelId(0, 6), {0, 5}},       {level::LevelId(0, 7), {5, 5}},
        {level::LevelId(1, 2), {0, 0, 0, 5}}, {level::LevelId(2, 5), {5, 5}},
        {level::LevelId(), {5, 5}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE("level " + c.id.asString());
        make(c.id);
        // The controller is made once per level and kept for the whole inner loop, because the
        // delay depends on how many hints it has already given.
        for (size_t i = 0; i < c.after.size(); ++i)
            EXPECT_TRUE(hintComesAfter(c.after[i])) << "hint " << i + 1;
        EXPECT_EQ(controller->getLevelId(), c.id);
    }
}

TEST_F(GameSuggestionsTest, resettingStartsTheForcedTutorialOverAndTheLevelIdStays)
{
    make(level::LevelId(0, 3));
    EXPECT_TRUE(hintComesAfter(0));
    EXPECT_TRUE(hintComesAfter(5));
    // Level (2, 5) would make the first hint wait five seconds. The hint on the next frame after
    // the reset shows that the controller still goes by (0, 3), the id it was made with.
    levelController->setLevel(level::LevelId(2, 5));
    controller->resetSuggestions();
    EXPECT_EQ(controller->getHintsMade(), 0);
    EXPECT_TRUE(hintComesAfter(0));
    EXPECT_EQ(controller->getLevelId(), level::LevelId(0, 3));
}

TEST_F(GameSuggestionsTest, aHintAnimatesOutlinesAndShowsTheBubbleAboveTheBoard)
{
    playLevel(2, 5);
    // The board is that of level (2, 5), but the controller is told (0, 3), whose first hint comes
    // on the next frame. One step is then enough to have everything on screen.
    make(level::LevelId(0, 3));
    controller->setEnabled(true);
    host.step();
    ASSERT_TRUE(controller->getCurrentSwap());
    EXPECT_EQ(controller->getMoveIndicator()->getAnimatedNodes().size(), 3u);
    EXPECT_EQ(outlineNode->getChildrenCount(), 8u) << "a 3-in-a-row: four corners and four edges";

    auto* tutorial = dynamic_cast<glazons::MoveTutorial*>(controller->getMoveTutorial());
    ASSERT_NE(tutorial, nullptr);
    EXPECT_TRUE(tutorial->isMoved());
    EXPECT_EQ(tutorialNode->getParent(), scene.get()) << "lifted out of the board view";
    std::shared_ptr<glazons::TutorialNodeController> bubble = tutorial->getBubble();
    ASSERT_TRUE(bubble);
    EXPECT_EQ(bubble->getBubbleNode()->getParent(), scene.get());

    // Disabling clears it all; the bubble hides and then leaves.
    controller->setEnabled(false);
    // The tutorial gives up its pointer at once, while the bubble itself is still hiding. The
    // local shared pointer keeps the object alive so that its later state can be read.
    EXPECT_FALSE(tutorial->getBubble());
    EXPECT_EQ(outlineNode->getChildrenCount(), 0u);
    EXPECT_TRUE(bubble->isHiding());
    host.advance(3.0);
    EXPECT_EQ(bubble->getBubbleNode(), nullptr);
    EXPECT_EQ(tutorialNode->getChildrenCount(), 0u);

    // The next bubble finds the node lifted already.
    controller->refreshSuggestion(false);
    EXPECT_EQ(tutorialNode->getParent(), scene.get());
    ASSERT_TRUE(tutorial->getBubble());
    controller->setEnabled(false);
    host.advance(3.0);
}

TEST_F(GameSuggestionsTest, theSecondLevelFirstNamesTheCannonThenTheChoosersText)
{
    playLevel(0, 2);
    // The chooser's own text: the 4-in-a-row lesson.
    history.values = {{"match3", 5}};
    make(level::LevelId(0, 2));
    controller->setEnabled(true);
    host.step();
    auto* tutorial = dynamic_cast<glazons::MoveTutorial*>(controller->getMoveTutorial());
    std::shared_ptr<glazons::TutorialNodeController> bubble = tutorial->getBubble();
    ASSERT_TRUE(bubble);
    EXPECT_EQ(bubbleText(bubble), "This cannon needs 9 red matches... fill it and fire!");
    // The same bubble object is read again, so the text has changed inside it and no second bubble
    // was made.
    host.advance(6.0);
    EXPECT_EQ(bubbleText(bubble), "Match 4-in-a-row to create a striped glazon");
    controller->setEnabled(false);
    host.advance(3.0);
}

TEST_F(GameSuggestionsTest, aBubbleStillShownWhenTheLevelGoesIsFreedWithTheController)
{
    playLevel(2, 5);
    make(level::LevelId(0, 3));
    controller->setEnabled(true);
    host.step();
    // A weak pointer is needed here: a shared one held by the test would keep the bubble alive and
    // hide a leak.
    std::weak_ptr<glazons::TutorialNodeController> bubble =
        dynamic_cast<glazons::MoveTutorial*>(controller->getMoveTutorial())->getBubble();
    ASSERT_FALSE(bubble.expired());
    // The nodes go before the controller, and the clock does not move in between, so no hide
    // animation can do the freeing.
    scene->removeAllChildren();
    controller.reset();
    EXPECT_TRUE(bubble.expired());
}

TEST_F(GameSuggestionsTest, aPowerupSwapHintMovesThePowerupOfTheFirstCellElseTheSecond)
{
    const collapse::Shape* pair =
        collapse::CollapseServiceLocator::getInstance()->getMatchFactory()->getMatchGameDefinition()->powerupSwapShape;
    ASSERT_NE(pair, nullptr);
    ASSERT_EQ(pair->getName(), "2-in-a-row");
    // A cell counts as hinted only when its display node carries the hint action. A piece without
    // a display node counts as not hinted.
    auto hinted = [this](Point p) {
        stage::Node* display = view->getPiece(p)->getDisplayNode();
        return display != nullptr && display->getActionByTag(levelnodes::MoveIndicator::kHintActionTag) != nullptr;
    };
    struct Case
    {
        bool firstHasPowerup;
        Point moving;
    };
    // Cell (5, 2) has a powerup in both cases. With one on (4, 2) as well, the first cell moves;
    // with that one cleared, (5, 2) does.
    for (const Case& c : {Case{true, Point(4, 2)}, Case{false, Point(5, 2)}})
    {
        SCOPED_TRACE(c.firstHasPowerup ? "powerup on the first cell" : "powerup on the second cell only");
        model->getState()->pieceAt(Point(4, 2))->setPowerup(
            c.firstHasPowerup ? std::make_shared<collapse::LinearPowerup>() : nullptr);
        model->getState()->pieceAt(Point(5, 2))->setPowerup(std::make_shared<collapse::ColorBombPowerup>());
        // The pair's orientation is the direction from the first cell to the second.
        std::shared_ptr<collapse::Match> match;
        // Tries the orientations in turn from (4, 2) and keeps the first whose cells include (5,
        // 2), so the test does not depend on how the orientations are numbered.
        for (int o = 0; o < static_cast<int>(pair->getOrientations().size()) && !match; ++o)
        {
            auto candidate = std::make_shared<collapse::Match>(nullptr, pair, o, Point(4, 2), 4, false, 1);
            const std::vector<Point> cells = candidate->getLocations();
            if (std::find(cells.begin(), cells.end(), Point(5, 2)) != cells.end())
                match = candidate;
        }
        ASSERT_TRUE(match);
        auto swap = std::make_shared<collapse::Swap>(Point(4, 2), Point(5, 2), match);
        levelnodes::MoveIndicator indicator(view.get());
        indicator.highlightSwap(swap);
        EXPECT_TRUE(hinted(c.moving));
        EXPECT_FALSE(hinted(c.moving == Point(4, 2) ? Point(5, 2) : Point(4, 2)));
        EXPECT_EQ(indicator.getAnimatedNodes().size(), 1u);
        // Both cases use the same two cells, and the second expects no hint on (4, 2), so the
        // first case's hint is cleared before the loop goes on.
        indicator.clearSuggestion();
    }
}

TEST_F(GameSuggestionsTest, aChooserWithoutTutorialLeavesThePreviousBubble)
{
    playLevel(2, 5);
    make(level::LevelId(2, 5));
    glazons::MoveChooser quiet(view.get());
    auto* tutorial = controller->getMoveTutorial();
    tutorial->showTutorial(&quiet);
    // No bubble was up before the call, so this checks that a plain chooser brings none up and
    // that the tutorial node stays inside the board view.
    EXPECT_FALSE(dynamic_cast<glazons::MoveTutorial*>(tutorial)->getBubble());
    EXPECT_EQ(tutorialNode->getParent(), view.get()) << "nothing lifted without a bubble";
}

} // namespace
} // namespace korvane::test
