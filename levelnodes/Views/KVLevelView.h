// The root node of the level screen below the level scene: owns the level controller and the limit
// and score view controllers, holds the board view, the pause button and the goal display, and turns
// the scene's enabling and the device back key into calls on the level controller. The generic view
// gives plain placeholder labels and no celebrations; the game's view builds the board view and the
// game's level controller in its initialisation.
#pragma once

#include "platform/stage/Node.h"

#include <memory>

namespace stage {
class Button;
class KeyListener;
class Widget;
}

namespace korvane::levelnodes {

class BoardView;
class GoalNode;
class GoalNodeFactory;
class LevelController;
class LimitViewController;
class PlayModeController;
class ScoreViewController;

class LevelView : public stage::Node
{
public:
    static constexpr const char* kPauseTitle = "pause";

    // Null when the initialisation fails.
    static LevelView* create(std::shared_ptr<PlayModeController> playMode);

    explicit LevelView(std::shared_ptr<PlayModeController> playMode);
    ~LevelView() override;

    using stage::Node::init;
    bool init() override;

    // The board's touches and hints and the pause button together.
    virtual void setEnabled(bool enabled);
    virtual void celebrateWaggle() {}
    virtual void celebrateWaggleMoves() {}
    virtual void exclaimPraise() {}
    virtual void exclaimScramble() {}
    virtual void onApplicationSizeChanged() {}
    virtual ScoreViewController* createScoreViewController();
    virtual LimitViewController* createLimitViewController();
    virtual stage::Button* createPauseButton();
    virtual void onPauseButtonClicked(stage::Widget* sender);
    // Nothing while paused or while the pause button is disabled: the open dialog has the key.
    virtual void onDeviceBackClicked();
    virtual void setGoalNodeFactory();
    virtual void positionGoalNode(stage::Node* node);

    // Asks the factory for the level goal's node, builds and shows its display.
    void addGoalNode();
    // Takes the goal display off the view (a restart asks the factory again).
    void resetGoalNode();

    std::shared_ptr<PlayModeController> getPlayMode() const { return m_playMode; }
    LevelController* getController() const { return m_levelController; }
    BoardView* getBoardView() const { return m_boardView; }
    ScoreViewController* getScoreViewController() const { return m_scoreViewController; }
    LimitViewController* getLimitViewController() const { return m_limitViewController; }
    stage::Button* getPauseButton() const { return m_pauseButton; }
    std::shared_ptr<GoalNodeFactory> getGoalNodeFactory() const { return m_goalNodeFactory; }
    std::shared_ptr<GoalNode> getGoalNode() const { return m_goalNode; }

    const char* className() const override { return "LevelView"; }

protected:
    // For the game's view: it builds both in its initialisation. The view owns the controller.
    void setController(LevelController* controller);
    void setBoardView(BoardView* boardView) { m_boardView = boardView; }

    std::shared_ptr<PlayModeController> m_playMode;
    LevelController* m_levelController = nullptr;
    BoardView* m_boardView = nullptr;
    ScoreViewController* m_scoreViewController = nullptr;
    LimitViewController* m_limitViewController = nullptr;
    stage::Button* m_pauseButton = nullptr;
    std::shared_ptr<GoalNodeFactory> m_goalNodeFactory;
    std::shared_ptr<GoalNode> m_goalNode;
};

} // namespace korvane::levelnodes
