// The level screen's booster bar: the two cannons and the bowling ball, driven by the game's level
// controller. For now it keeps only what the level flow asks of it: its start, the moves-limit
// notices, hiding for the end-of-level celebration and enabling with the rest of the level.
#pragma once

#include <memory>
#include <vector>

namespace korvane::glazons {

class BoosterBarButtonController;
class BoosterState;
class LevelController;

class BoosterBarController
{
public:
    explicit BoosterBarController(LevelController* levelController);
    BoosterBarController(const BoosterBarController&) = delete;
    BoosterBarController& operator=(const BoosterBarController&) = delete;

    // Called at every set-up of the level: the bar shows again, enabled.
    void initWithStartState();
    // The change of the moves left: -1 for a move taken, +n for moves added.
    void onMovesLimitChanged(int moves);
    void hide();
    void setEnabled(bool enabled);
    // Every state goes to every cannon; each takes the one of its own booster.
    void handleBoosterState(const std::vector<std::shared_ptr<BoosterState>>& states);
    // The cannon at a bar position (0 or 1), or null.
    BoosterBarButtonController* getButtonAtPosition(int position) const;

    LevelController* getLevelController() const { return m_levelController; }
    bool isEnabled() const { return m_enabled; }
    bool isHidden() const { return m_hidden; }

private:
    LevelController* m_levelController;
    std::vector<std::shared_ptr<BoosterBarButtonController>> m_buttons;
    bool m_enabled = true;
    bool m_hidden = false;
};

} // namespace korvane::glazons
