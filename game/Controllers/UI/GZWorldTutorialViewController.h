// The world map's tutorial bubbles, at most one at a time, in the book's tutorial node.
#pragma once

#include <memory>

namespace stage {
class Node;
}

namespace korvane::glazons {

class TutorialNodeController;

class WorldTutorialViewController
{
public:
    static constexpr const char* kFirstLevelText = "OK smartypants, tap the first level and let's do this.";
    static constexpr const char* kTournamentText = "Play a tournament to unlock the next levels!";
    static constexpr const char* kTournamentEndText = "Check back tomorrow for the results and to play more tournaments!";

    void setNode(stage::Node* node);
    void showFirstLevelTutorial();
    void showTournamentTutorial();
    void showTournamentEndTutorial();
    void hideCurrentTutorial();

    // Null before the first bubble and after a hide has completed; while the hide sequence runs it
    // still returns the bubble being hidden.
    std::shared_ptr<TutorialNodeController> getCurrentTutorial() const { return m_current; }

private:
    // Shared path of the three public show methods, which differ only in layout type and text.
    void show(int type, const char* text);

    // Plain pointer that this class does not own; bubbles are created under it.
    stage::Node* m_tutorialNode = nullptr;
    std::shared_ptr<TutorialNodeController> m_current;
};

} // namespace korvane::glazons
