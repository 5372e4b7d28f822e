/*
 * Supplies the base hint controller with the game's own helpers and shortens its waiting times in
 * early levels. Both timing methods decide by world number, level number and the count of hints
 * made so far. The level id is fetched only by getSugestionInverval, through updateLevelId, so
 * that method has to be asked before getSuggestionDelay can apply its level rules.
 */
#include "game/Controllers/UI/GZSuggestionsController.h"

#include "collapse/KVBoardInterpreter.h"
#include "game/Controllers/UI/GZMoveChooser.h"
#include "game/Controllers/UI/GZMoveTutorial.h"
#include "game/Controllers/UI/GZShapeOutliner.h"
#include "levelnodes/Controllers/KVBoardController.h"
#include "levelnodes/Controllers/KVLevelController.h"
#include "levelnodes/Controllers/KVMoveIndicator.h"
#include "levelnodes/Views/KVBoardView.h"
#include "levelnodes/Views/KVLevelView.h"

namespace korvane::glazons {

namespace {

// The level view above the board holds the level controller; a board outside one reaches it
// through the play driver, whose delegate the level controller is.
levelnodes::LevelController* levelControllerOf(levelnodes::BoardView* view)
{
    if (view == nullptr)
        return nullptr;
    for (stage::Node* node = view->getParent(); node != nullptr; node = node->getParent())
    {
        if (auto* levelView = dynamic_cast<levelnodes::LevelView*>(node))
        {
            // A level view without a controller is passed over and the climb goes on.
            if (levelView->getController() != nullptr)
                return levelView->getController();
        }
    }
    // The shared pointer keeps the board controller alive while its interpreter is used below.
    std::shared_ptr<levelnodes::BoardController> board = view->getController();
    collapse::BoardInterpreter* driver = board ? board->getInterpreter() : nullptr;
    return driver != nullptr ? dynamic_cast<levelnodes::LevelController*>(driver->getDelegate()) : nullptr;
}

} // namespace

SuggestionsController::SuggestionsController(levelnodes::BoardView* boardView, stage::Node* tutorialNode,
                                             stage::Node* outlineNode, float tileSize)
    : levelnodes::SuggestionsController(new MoveChooser(boardView), new levelnodes::MoveIndicator(boardView),
                                        new MoveTutorial(tutorialNode),
                                        new ShapeOutliner(outlineNode, tileSize, boardView)),
      m_boardView(boardView)
{
}

void SuggestionsController::updateLevelId()
{
    // Once found, the id is kept for good; while it is null, a later call tries again.
    if (!m_levelId.isNull())
        return;
    if (levelnodes::LevelController* controller = levelControllerOf(m_boardView))
        m_levelId = controller->getLevelId();
}

float SuggestionsController::getSugestionInverval()
{
    if (m_hintsMade == 0)
        updateLevelId();
    const int w = m_levelId.getWorldNumber();
    const int l = m_levelId.getLevelNumber();
    const int n = m_hintsMade;
    // In world 0, level 1 gets its first three hints at 0, while level 5 gets only the first at 0
    // and the next at 1.0.
    if ((w == 0 && l <= 1 && n <= 2) || (w == 0 && l <= 6 && n == 0) || (w == 1 && l == 2 && n <= 2))
        return 0.0f;
    // Elsewhere the first hint keeps the base's interval and later ones use 1.0.
    return n > 0 ? 1.0f : levelnodes::SuggestionsController::getSugestionInverval();
}

float SuggestionsController::getSuggestionDelay()
{
    const int w = m_levelId.getWorldNumber();
    const int l = m_levelId.getLevelNumber();
    const int n = m_hintsMade;
    // Differs from the interval's rule by world 0, level 4, where the second and third hints also
    // have no delay although their interval is 1.0.
    if ((w == 0 && l <= 6 && n == 0) || (w == 0 && l <= 1 && n <= 2) || (w == 0 && l == 4 && n <= 2) ||
        (w == 1 && l == 2 && n <= 2))
        return 0.0f;
    return levelnodes::SuggestionsController::getSuggestionDelay();
}

} // namespace korvane::glazons
