// The level screen's booster bar: the two cannons and the bowling ball, driven by the game's level
// controller. The booster presentations hand it the boosters' new states; the hints ask it whether
// a cannon or the ball can be used.
#pragma once

#include <memory>
#include <string>
#include <vector>

namespace korvane::glazons {

class BoosterBarButtonController;
class BoosterState;
class LevelController;
class RemovePieceButtonController;

class BoosterBarController
{
public:
    static constexpr int kCannonCount = 2;

    explicit BoosterBarController(LevelController* levelController);
    BoosterBarController(const BoosterBarController&) = delete;
    BoosterBarController& operator=(const BoosterBarController&) = delete;
    ~BoosterBarController();

    // Called at every set-up of the level, once the bar's layout is on the screen: new cannons and
    // a new bowling ball, shown and enabled.
    void initWithStartState();
    // The change of the moves left: -1 for a move taken, +n for moves added.
    void onMovesLimitChanged(int moves);
    void hide();
    void setEnabled(bool enabled);
    // Every state goes to every cannon; each takes the one of its own booster.
    void handleBoosterState(const std::vector<std::shared_ptr<BoosterState>>& states);
    // The cannon at a bar position (0 or 1), or null.
    BoosterBarButtonController* getButtonAtPosition(int position) const;

    bool isCannonAvailable() const;
    // "MATCH" while the bar has a cannon button, empty otherwise.
    std::string getCannonTutorialText() const;
    bool isBowlingBallAvailable() const;
    // The bowling ball waits for its target.
    bool isBowlingBallPressed() const;

    LevelController* getLevelController() const { return m_levelController; }
    RemovePieceButtonController* getRemovePieceButton() const { return m_removePieceButton.get(); }
    bool isEnabled() const { return m_enabled; }
    bool isHidden() const { return m_hidden; }

private:
    LevelController* m_levelController;
    std::vector<std::shared_ptr<BoosterBarButtonController>> m_buttons;
    std::shared_ptr<RemovePieceButtonController> m_removePieceButton;
    bool m_enabled = true;
    bool m_hidden = false;
};

} // namespace korvane::glazons
