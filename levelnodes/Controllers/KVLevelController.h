// The controller of one level on screen. This part holds what the level view relies on: the view and
// play mode it was made with, and pausing through the level's pause dialog; the level's start,
// replay and end build on it.
#pragma once

#include <memory>

namespace korvane::collapse {
class LevelDataSource;
}

namespace korvane::levelnodes {

class LevelView;
class PlayModeController;

class LevelController
{
public:
    // How long after the pause dialog closed the back key cannot reopen it.
    static constexpr float kResumeGuardSeconds = 1.0f;

    LevelController(LevelView* view, std::shared_ptr<PlayModeController> playMode);
    LevelController(const LevelController&) = delete;
    LevelController& operator=(const LevelController&) = delete;
    virtual ~LevelController();

    // Enqueues the level's pause dialog and sets the paused flag.
    virtual void pause();
    // The paused flag goes a second later, on the level view's clock.
    virtual void resume();
    void resetPause() { m_paused = false; }
    bool isPaused() const { return m_paused; }

    LevelView* getView() const { return m_levelView; }
    std::shared_ptr<PlayModeController> getPlayMode() const { return m_playMode; }
    // The level loaded; empty before.
    std::shared_ptr<collapse::LevelDataSource> getDataSource() const { return m_levelDataSource; }

protected:
    LevelView* m_levelView;
    std::shared_ptr<collapse::LevelDataSource> m_levelDataSource;
    bool m_paused = false;
    std::shared_ptr<PlayModeController> m_playMode;
};

} // namespace korvane::levelnodes
