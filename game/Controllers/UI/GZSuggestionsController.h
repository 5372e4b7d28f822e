// The game's hint controller: the game's chooser, tutorial bubble and outline, and hints that come
// at once, or sooner, in the tutorial levels.
#pragma once

#include "level/KVLevelId.h"
#include "levelnodes/Controllers/KVSuggestionsController.h"

namespace stage {
class Node;
}

namespace korvane::levelnodes {
class BoardView;
}

namespace korvane::glazons {

class SuggestionsController : public levelnodes::SuggestionsController
{
public:
    // The game's board view passes two empty children of its own, the tutorial node first, and its
    // tile size.
    SuggestionsController(levelnodes::BoardView* boardView, stage::Node* tutorialNode, stage::Node* outlineNode,
                          float tileSize);

    float getSugestionInverval() override;
    float getSuggestionDelay() override;
    void suggestionMade() override { ++m_hintsMade; }

    // The forced tutorial of a level starts over with the level's first hint.
    void resetSuggestions() { m_hintsMade = 0; }
    // Takes the level id from the board view's level controller, once.
    void updateLevelId();

    int getHintsMade() const { return m_hintsMade; }
    const level::LevelId& getLevelId() const { return m_levelId; }

private:
    level::LevelId m_levelId;
    levelnodes::BoardView* m_boardView;
    int m_hintsMade = 0;
};

} // namespace korvane::glazons
