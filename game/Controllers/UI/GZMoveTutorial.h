// The game's hint tutorial: the gate character's bubble with the chooser's text, above the board.
#pragma once

#include "levelnodes/Controllers/KVMoveTutorial.h"

#include <memory>

namespace korvane::glazons {

class TutorialNodeController;

class MoveTutorial : public levelnodes::MoveTutorial
{
public:
    // Tags the delayed text change of the world 0, level 2 bubble.
    static constexpr int kTextUpdateTag = 54321;

    explicit MoveTutorial(stage::Node* tutorialNode) : levelnodes::MoveTutorial(tutorialNode) {}
    ~MoveTutorial() override;

    // Hides the bubble; the tutorial node is emptied once the bubble has gone.
    void clearTutorial() override;
    void showTutorial(levelnodes::MoveChooser* chooser) override;

    std::shared_ptr<TutorialNodeController> getBubble() const { return m_bubble; }
    bool isMoved() const { return m_moved; }

private:
    std::shared_ptr<TutorialNodeController> m_bubble;
    bool m_moved = false;
};

} // namespace korvane::glazons
