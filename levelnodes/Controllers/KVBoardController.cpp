/*
 * Passes swaps to the interpreter and piece movements to the view, around one shared board model.
 * A swap can start only after loadLevel has supplied a model and setInterpreter a driver; until
 * then swapPoints calls done at once. Without a view, movements also complete at once, so a caller
 * waiting for done is not left hanging.
 */
#include "levelnodes/Controllers/KVBoardController.h"

#include "collapse/DataModels/KVMatchBoardModel.h"
#include "collapse/KVBoardInterpreter.h"
#include "collapse/KVSwap.h"
#include "levelnodes/Views/KVBoardView.h"

namespace korvane::levelnodes {

BoardController::BoardController(BoardView* view) : m_view(view) {}

void BoardController::loadLevel(std::shared_ptr<collapse::MatchBoardModel> model)
{
    m_boardModel = std::move(model);
    m_goalReached = false;
    if (m_view != nullptr)
        m_view->resetBoard(m_boardModel);
}

bool BoardController::isPieceFrozen(const collapse::Point& location) const
{
    if (!m_boardModel || !m_boardModel->getState())
        return false;
    std::shared_ptr<collapse::Cell> cell = m_boardModel->getState()->cellAt(location);
    return cell != nullptr && cell->isFrozen();
}

void BoardController::piecesMoved(const std::vector<collapse::PieceMovement*>& movements, Completion done)
{
    if (m_view == nullptr)
    {
        if (done)
            done();
        return;
    }
    m_view->movePieces(movements, std::move(done));
}

void BoardController::swapPoints(const collapse::Point& from, const collapse::Point& to, Completion done)
{
    if (m_view != nullptr)
        m_view->disableTouches();
    std::shared_ptr<collapse::Swap> swap;
    if (m_boardModel)
    {
        swap = std::make_shared<collapse::Swap>(from, to);
        swap->setModel(m_boardModel.get());
    }
    // Reached without a model too, as swap is then null. Passing done without std::move keeps it
    // callable here after a refusal.
    if (!swap || m_interpreter == nullptr || !m_interpreter->beginPlay(swap, done))
    {
        if (done)
            done();
    }
}

} // namespace korvane::levelnodes
