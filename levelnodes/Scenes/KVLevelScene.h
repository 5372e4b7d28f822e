// The screen on which one level is played: it builds the level view, loads the level when it enters
// the stage (or shows "Oops!" when the level cannot be loaded or is refused), keeps the board from taking touches
// while any dialog shows, and clears the current level from the screens' state when it leaves. The
// game derives its own scene and plugs in its level view through createLevelView.
#pragma once

#include "level/KVLevelId.h"
#include "userinterface/Scenes/Base/KVScene.h"

#include <memory>
#include <string>

namespace korvane::levelnodes {

class LevelView;
class PlayModeController;

class LevelScene : public userinterface::Scene
{
public:
    static constexpr const char* kLoadErrorTitle = "Oops!";
    static constexpr const char* kLoadErrorText = "Error loading level, try it again!";
    static constexpr const char* kLoadErrorButton = "OK";

    LevelScene(const level::LevelId& levelId, std::shared_ptr<PlayModeController> playMode);

    std::string getContextName() const override { return "LevelScene"; }
    virtual LevelView* createLevelView();

    void onEnter() override;
    void onExit() override;
    void onLoad() override;
    void setEnabled(bool enabled) override;
    int getModalBitmask() const override { return 2; }
    void onApplicationSizeChanged() override;
    void onAnyModalShowStarted() override { setEnabled(false); }
    void onAllModalsHideFinished() override { setEnabled(true); }

    const level::LevelId& getLevelId() const { return m_levelId; }
    std::shared_ptr<PlayModeController> getPlayMode() const { return m_playMode; }
    void setTestingLevelFilePath(const std::string& path) { m_testingLevelFilePath = path; }
    LevelView* getLevelView() const { return m_levelView; }

    const char* className() const override { return "LevelScene"; }

protected:
    // Why the level must not be shown although it could load (its pieces have no pictures, say);
    // empty when it can. A refusal is logged with the level and answered like a level that cannot
    // be loaded: nothing is loaded and the load error's dialog shows.
    virtual std::string refusalReason() const { return std::string(); }

private:
    level::LevelId m_levelId;
    std::shared_ptr<PlayModeController> m_playMode;
    std::string m_testingLevelFilePath;
    LevelView* m_levelView = nullptr;
};

} // namespace korvane::levelnodes
