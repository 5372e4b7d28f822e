/*
 * Assembles the level screen's parts and turns the pause button and the back key into pause calls
 * on the level controller. init calls virtual creators for the score, limit, pause and goal parts,
 * so a derived view replaces a part by overriding its creator. The level controller and the board
 * view come in through setController and setBoardView, and the methods here skip whichever is
 * still null. addGoalNode reads the goal through the controller, so it has an effect only after
 * setController.
 */
#include "levelnodes/Views/KVLevelView.h"

#include "collapse/DataModels/KVLevelDataSource.h"
#include "levelnodes/Controllers/KVLevelController.h"
#include "levelnodes/Controllers/KVLimitViewController.h"
#include "levelnodes/Controllers/KVPlayModeController.h"
#include "levelnodes/Controllers/KVScoreViewController.h"
#include "levelnodes/Nodes/KVGoalNode.h"
#include "levelnodes/Nodes/KVGoalNodeFactory.h"
#include "levelnodes/Views/KVBoardView.h"
#include "platform/stage/Button.h"
#include "platform/stage/Director.h"
#include "platform/stage/Input.h"

namespace korvane::levelnodes {

LevelView* LevelView::create(std::shared_ptr<PlayModeController> playMode)
{
    return stage::create<LevelView>(std::move(playMode));
}

LevelView::LevelView(std::shared_ptr<PlayModeController> playMode) : m_playMode(std::move(playMode)) {}

// The controllers are deleted in this body, before the Node base and the children it holds are
// destroyed. The board view is not deleted here, as m_boardView does not own it.
LevelView::~LevelView()
{
    m_goalNode.reset();
    m_goalNodeFactory.reset();
    delete m_levelController;
    m_levelController = nullptr;
    delete m_scoreViewController;
    m_scoreViewController = nullptr;
    delete m_limitViewController;
    m_limitViewController = nullptr;
}

bool LevelView::init()
{
    if (!stage::Node::init())
        return false;
    // Set before the creators run, so overrides can lay out their parts by the view's size.
    setContentSize(stage::Director::getInstance().getWinSize());
    // The new controller is made before the old one is deleted, so the member never points to a
    // deleted object while the virtual creator runs.
    ScoreViewController* score = createScoreViewController();
    delete m_scoreViewController;
    m_scoreViewController = score;
    LimitViewController* limit = createLimitViewController();
    delete m_limitViewController;
    m_limitViewController = limit;
    m_pauseButton = createPauseButton();
    // A creator may return no button; the view then works without one, and the back key still
    // pauses.
    if (m_pauseButton != nullptr)
        m_pauseButton->setClickListener([this](stage::Widget* sender) { onPauseButtonClicked(sender); });
    setGoalNodeFactory();
    if (m_goalNodeFactory)
        m_goalNodeFactory->init();
    stage::KeyListener* keys = stage::KeyListener::create();
    if (keys != nullptr)
    {
        keys->onKeyReleased = [this](int keyCode) {
            if (keyCode == stage::KeyListener::kKeyBack)
                onDeviceBackClicked();
        };
        stage::Director::getInstance().getInputDispatcher().addListener(keys, this);
    }
    return true;
}

void LevelView::setController(LevelController* controller)
{
    // Without this test, passing the current controller again would delete it and keep the
    // dangling pointer. Passing null just deletes the current one.
    if (controller == m_levelController)
        return;
    delete m_levelController;
    m_levelController = controller;
}

// Disabling the button also silences the device back key, because onDeviceBackClicked checks the
// button's state.
void LevelView::setEnabled(bool enabled)
{
    if (m_boardView != nullptr)
    {
        if (enabled)
            m_boardView->enableUI();
        else
            m_boardView->disableTouches();
    }
    if (m_pauseButton != nullptr)
        m_pauseButton->setEnabled(enabled);
}

// The placeholder's node is added to the view first, then handed to the controller. The caller
// takes ownership of the result: init stores it and the destructor deletes it.
ScoreViewController* LevelView::createScoreViewController()
{
    stage::Node* node = stage::Node::create();
    addChild(node);
    return ScoreViewController::newDummy(node);
}

LimitViewController* LevelView::createLimitViewController()
{
    stage::Node* node = stage::Node::create();
    addChild(node);
    return LimitViewController::newDummy(this, node);
}

stage::Button* LevelView::createPauseButton()
{
    stage::Button* button = stage::Button::create();
    if (button == nullptr)
        return nullptr;
    button->setTitleText(kPauseTitle);
    stage::Size frame = stage::Director::getInstance().getView() != nullptr
                            ? stage::Director::getInstance().getView()->getFrameSize()
                            : stage::Size();
    // The button sits at nine tenths of the frame in both directions: a frame of 1000 by 600 puts
    // it at (900, 540).
    button->setPosition(0.9f * frame.width, 0.9f * frame.height);
    addChild(button);
    return button;
}

void LevelView::onPauseButtonClicked(stage::Widget*)
{
    if (m_levelController != nullptr)
        m_levelController->pause();
}

void LevelView::onDeviceBackClicked()
{
    if (m_levelController == nullptr || m_levelController->isPaused())
        return;
    if (m_pauseButton != nullptr && !m_pauseButton->isEnabled())
        return;
    m_levelController->pause();
}

void LevelView::setGoalNodeFactory() { m_goalNodeFactory = std::make_shared<GoalNodeFactory>(); }

void LevelView::positionGoalNode(stage::Node* node)
{
    if (node != nullptr)
        node->setPosition(0.0f, 0.0f);
}

void LevelView::addGoalNode()
{
    if (!m_goalNodeFactory || m_levelController == nullptr)
        return;
    std::shared_ptr<collapse::LevelDataSource> source = m_levelController->getDataSource();
    if (!source)
        return;
    m_goalNode = m_goalNodeFactory->getGoalNode(source->getGoal());
    // The display is built here, so it can be asked for only afterwards. Without a display the
    // goal node is still kept in m_goalNode.
    m_goalNode->configureDisplayNode();
    stage::Node* display = m_goalNode->getDisplayNode();
    if (display == nullptr)
        return;
    positionGoalNode(display);
    // The display may still hang under a parent from an earlier call, and is detached before it is
    // added again.
    if (display->getParent() != nullptr)
        display->removeFromParent(false);
    addChild(display);
    m_goalNode->refreshDisplayNode();
}

// Only the display is detached; m_goalNode keeps its goal node until the next addGoalNode replaces
// it or the view is destroyed. A display without a parent is left alone.
void LevelView::resetGoalNode()
{
    if (m_goalNode && m_goalNode->getDisplayNode() != nullptr && m_goalNode->getDisplayNode()->getParent() != nullptr)
        m_goalNode->getDisplayNode()->removeFromParent();
}

} // namespace korvane::levelnodes
