/*
 * Runs a whole level view in a test scene and checks how it ties together the board's touches and
 * hints, the pause button and back key, the limit and score labels and the goal display. The
 * subclasses add a board and a controller to the generic view, count calls and report when the
 * controller is destroyed. The view builds its parts in init(), the fixture then loads a model
 * into the board, and the tests work through the view's calls and the host's keys and frames.
 */
#include "levelnodes/Views/KVLevelView.h"

#include "collapse/DataModels/KVLevelDataSource.h"
#include "collapse/DataModels/KVLevelLimit.h"
#include "collapse/Goals/KVLevelGoalScore.h"
#include "levelnodes/Controllers/KVLevelController.h"
#include "levelnodes/Controllers/KVLimitViewController.h"
#include "levelnodes/Controllers/KVPlayModeController.h"
#include "levelnodes/Controllers/KVScoreViewController.h"
#include "levelnodes/Nodes/KVGoalNode.h"
#include "levelnodes/Nodes/KVGoalNodeFactory.h"
#include "native/KVLocale.h"
#include "platform/stage/Button.h"
#include "platform/stage/Widgets.h"
#include "tests/levelnodes/KVLevelNodesFixture.h"
#include "tests/support/KVSmallLevelText.h"

#include <gtest/gtest.h>

using namespace korvane::levelnodes;
using korvane::test::BoardViewFixture;

namespace {

// Fixed separators keep the expected score text independent of the machine's own locale.
class CommaLocale : public korvane::native::Locale
{
public:
    const std::string& getGroupingSeparator() const override { return m_grouping; }
    const std::string& getDecimalSeparator() const override { return m_decimal; }

private:
    std::string m_grouping = ",";
    std::string m_decimal = ".";
};

// Counts each pause() call before passing it on, so the count also rises when the level is already
// paused. The gone flag belongs to the fixture, because a destroyed controller can no longer be
// asked.
class TestLevelController : public LevelController
{
public:
    TestLevelController(LevelView* view, std::shared_ptr<PlayModeController> playMode, bool& gone)
        : LevelController(view, std::move(playMode)), m_gone(gone)
    {
    }
    ~TestLevelController() override { m_gone = true; }
    void pause() override
    {
        ++pauses;
        LevelController::pause();
    }
    // Sets the inherited member directly, which gives addGoalNode a goal without starting a level.
    void setDataSource(std::shared_ptr<korvane::collapse::LevelDataSource> source)
    {
        m_levelDataSource = std::move(source);
    }
    int pauses = 0;

private:
    bool& m_gone;
};

// The display is created on the first configure and then kept, so later calls reuse it while the
// counter still rises. It starts at (40, 40), so a view that fails to move it to the origin is
// noticed.
class ShownGoalNode : public GoalNode
{
public:
    void configureDisplayNode() override
    {
        ++configured;
        if (getDisplayNode() == nullptr)
        {
            stage::Node* node = stage::Node::create();
            node->setName("goalDisplay");
            node->setPosition(40.0f, 40.0f);
            setDisplayNode(node);
        }
    }
    void refreshDisplayNode() override { ++refreshed; }
    int configured = 0;
    int refreshed = 0;
};

// The generic view with a board view and a level controller, as the game's view builds them.
class TestLevelView : public LevelView
{
public:
    static TestLevelView* create(std::shared_ptr<PlayModeController> playMode, bool& controllerGone)
    {
        return stage::create<TestLevelView>(std::move(playMode), controllerGone);
    }
    TestLevelView(std::shared_ptr<PlayModeController> playMode, bool& controllerGone)
        : LevelView(std::move(playMode)), m_controllerGone(controllerGone)
    {
    }
    // A failed base init ends the set-up before anything is added. The board is both a child of
    // the view and its board view. The controller is made with plain new and handed over; the last
    // test checks that it goes with the view.
    bool init() override
    {
        if (!LevelView::init())
            return false;
        board = korvane::test::TestBoardView::create();
        addChild(board);
        setBoardView(board);
        controller = new TestLevelController(this, getPlayMode(), m_controllerGone);
        setController(controller);
        return true;
    }
    void setGoalNodeFactory() override
    {
        // The base call comes first, since the registration below goes through
        // getGoalNodeFactory().
        LevelView::setGoalNodeFactory();
        shown = std::make_shared<ShownGoalNode>();
        getGoalNodeFactory()->addGoalNode(&korvane::collapse::LevelGoalScore::s_type, shown);
    }

    korvane::test::TestBoardView* board = nullptr;
    TestLevelController* controller = nullptr;
    std::shared_ptr<ShownGoalNode> shown;

private:
    bool& m_controllerGone;
};

class LevelViewTest : public BoardViewFixture
{
protected:
    LevelViewTest()
    {
        levelView = TestLevelView::create(std::make_shared<SinglePlayModeController>(), controllerGone);
        scene->addChild(levelView.get());
        levelView->board->getController()->loadLevel(scenario.model);
    }
    // The last test has already dropped the handle, hence the check. Scene, handle and pool all
    // let go here, so that the view is destroyed while controllerGone, which the controller writes
    // to, still exists.
    ~LevelViewTest() override
    {
        if (levelView)
            levelView->removeFromParent();
        levelView.reset();
        stage::ReleasePool::instance().drain();
    }

    bool controllerGone = false;
    stage::Handle<TestLevelView> levelView;
};

} // namespace

TEST_F(LevelViewTest, enablingSwitchesTheBoardsTouchesAndHintsAndThePauseButtonTogether)
{
    ASSERT_NE(levelView->getPauseButton(), nullptr);
    for (bool enabled : {true, false, true})
    {
        levelView->setEnabled(enabled);
        EXPECT_EQ(levelView->board->getTouchHandler()->areTouchesEnabled(), enabled);
        EXPECT_EQ(levelView->board->getSuggestionsController()->isEnabled(), enabled);
        EXPECT_EQ(levelView->getPauseButton()->isEnabled(), enabled);
    }
}

TEST_F(LevelViewTest, backKeyPausesOnceAndNotWhileThePauseButtonIsDisabled)
{
    host.backKey();
    host.backKey();
    // Two presses give one pause: the second is dropped before it reaches pause(), or the counter
    // would show it.
    EXPECT_EQ(levelView->controller->pauses, 1);
    EXPECT_TRUE(levelView->controller->isPaused());

    // Resuming keeps the key off for a second.
    levelView->controller->resume();
    // A press 0.5 s after resuming is lost, not postponed: at 1.1 s the level is still running.
    host.advance(0.5);
    host.backKey();
    EXPECT_EQ(levelView->controller->pauses, 1);
    host.advance(0.6);
    EXPECT_FALSE(levelView->controller->isPaused());

    // The blocked second is over by now, so it is the disabled button that holds this press back.
    levelView->getPauseButton()->setEnabled(false);
    host.backKey();
    EXPECT_EQ(levelView->controller->pauses, 1);
    levelView->getPauseButton()->setEnabled(true);
    host.releaseKey(5);
    EXPECT_EQ(levelView->controller->pauses, 1);
    host.backKey();
    EXPECT_EQ(levelView->controller->pauses, 2);

    // The level is already paused, yet the click calls pause() again; it is not filtered as the
    // back key is.
    levelView->onPauseButtonClicked(levelView->getPauseButton());
    EXPECT_EQ(levelView->controller->pauses, 3);
}

TEST_F(LevelViewTest, limitLabelFollowsTheModelOnTheNextFrame)
{
    korvane::collapse::MovesLimit limit(5);
    LimitViewController* limits = levelView->getLimitViewController();
    ASSERT_NE(limits, nullptr);
    limits->setLimit(&limit);
    EXPECT_EQ(limits->getLabel().getString(), "5");

    // setLimit wrote the label at once, but a later change of the limit shows only after the next
    // frame.
    limit.decrementLimit();
    EXPECT_EQ(limits->getLabel().getString(), "5");
    host.step();
    EXPECT_EQ(limits->getLabel().getString(), "4");
    // Moves added inside the engine, as a booster adds them.
    limit.addLimit(3);
    host.step();
    EXPECT_EQ(limits->getLabel().getString(), "7");

    // The limit drops to 6, but without updates the label keeps its last text.
    limits->stopUpdate();
    limit.decrementLimit();
    host.step();
    EXPECT_EQ(limits->getLabel().getString(), "7");
}

TEST_F(LevelViewTest, dummyLabelsSitInTheFramesTopCorners)
{
    stage::Node* limitLabel = levelView->getLimitViewController()->getLabel().getNode();
    ASSERT_NE(limitLabel, nullptr);
    EXPECT_EQ(limitLabel->getName(), LimitViewController::kDummyLabelName);
    // The parent holds the place and the label the anchor. In a 640 x 1136 frame the limit sits at
    // (540, 1086) and grows to the left, the score at (25, 1086) and grows to the right.
    EXPECT_EQ(limitLabel->getParent()->getPosition(), stage::Vector2(640.0f - 100.0f, 1136.0f - 50.0f));
    EXPECT_EQ(limitLabel->getAnchorPoint(), stage::Vector2(1.0f, 0.5f));
    auto* scoreLabel = dynamic_cast<stage::Text*>(levelView->getScoreViewController()->getLabel());
    ASSERT_NE(scoreLabel, nullptr);
    EXPECT_EQ(scoreLabel->getParent()->getPosition(), stage::Vector2(25.0f, 1136.0f - 50.0f));
    EXPECT_EQ(scoreLabel->getAnchorPoint(), stage::Vector2(0.0f, 0.5f));
    EXPECT_EQ(scoreLabel->getFontName(), LimitViewController::kDummyFont);
    EXPECT_FLOAT_EQ(scoreLabel->getFontSize(), 50.0f);
    EXPECT_EQ(scoreLabel->getColor(), (stage::Rgb{128, 128, 128}));
    EXPECT_EQ(levelView->getPauseButton()->getPosition(), stage::Vector2(0.9f * 640.0f, 0.9f * 1136.0f));
}

TEST_F(LevelViewTest, scoreIsGroupedByTheLocale)
{
    CommaLocale comma;
    stage::Text* label = stage::Text::create();
    levelView->addChild(label);
    ScoreViewController scores(label, comma);
    scores.setScore(1000);
    scores.addScore(250);
    EXPECT_EQ(label->getString(), "1,250");
    EXPECT_EQ(scores.getScore(), 1250u);
    scores.resetScore();
    EXPECT_EQ(label->getString(), "0");
}

TEST_F(LevelViewTest, goalDisplayIsShownAtTheStartAndTakenOffForARestart)
{
    auto source =
        std::make_shared<korvane::collapse::LevelDataSource>(korvane::test::smallScoreLevelText(""), false);
    ASSERT_NE(source->getGoal(), nullptr);
    // The goal comes from the controller's data source, so this has to precede addGoalNode.
    levelView->controller->setDataSource(source);

    levelView->addGoalNode();
    ASSERT_EQ(levelView->getGoalNode(), levelView->shown);
    stage::Node* display = levelView->getChildByName("goalDisplay");
    ASSERT_NE(display, nullptr);
    EXPECT_EQ(display->getPosition(), stage::Vector2(0.0f, 0.0f));
    EXPECT_EQ(levelView->shown->refreshed, 1);
    EXPECT_EQ(source->getGoal()->getDelegate(), levelView->shown.get());

    // A reset takes the display out of the view without giving it up: adding again configures the
    // goal node a second time and shows the same display object.
    levelView->resetGoalNode();
    EXPECT_EQ(levelView->getChildByName("goalDisplay"), nullptr);
    levelView->addGoalNode();
    EXPECT_EQ(levelView->getChildByName("goalDisplay"), display);
    EXPECT_EQ(levelView->shown->configured, 2);
}

TEST_F(LevelViewTest, goalWithoutADisplayAddsNothing)
{
    levelView->shown.reset();
    // A plain GoalNode creates no display, and addGoalNode has to cope with that without adding a
    // child.
    levelView->getGoalNodeFactory()->overrideGoalNode(&korvane::collapse::LevelGoalScore::s_type,
                                                      std::make_shared<GoalNode>());
    levelView->controller->setDataSource(
        std::make_shared<korvane::collapse::LevelDataSource>(korvane::test::smallScoreLevelText(""), false));
    const size_t children = levelView->getChildrenCount();
    levelView->addGoalNode();
    EXPECT_EQ(levelView->getChildrenCount(), children);
}

TEST_F(LevelViewTest, viewTakesItsControllersWithIt)
{
    levelView->removeFromParent();
    levelView.reset();
    // Released nodes can be held in the pool until it is drained, so the flag is read only after
    // that.
    stage::ReleasePool::instance().drain();
    EXPECT_TRUE(controllerGone);
}
