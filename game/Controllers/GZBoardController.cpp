/*
 * Plays a swap as two plays in a row, the swap itself and, if it was valid, a PostPlay, and then
 * holds the turn open until no piece is landing. m_bouncePending marks that open turn: it is set
 * when the second play ends and cleared in completeTurnWhenSettled, which alone reports the turn
 * as complete. The bounce notice and the per-frame check both lead to that method, so the first to
 * find the board settled closes the turn.
 */
#include "game/Controllers/GZBoardController.h"

#include "collapse/DataModels/Board/KVBoardDataSource.h"
#include "collapse/DataModels/KVMatchBoardModel.h"
#include "collapse/KVSwap.h"
#include "game/Controllers/GZLevelController.h"
#include "game/GZPostPlay.h"
#include "game/Nodes/GZPieceNode.h"
#include "levelnodes/Views/KVBoardView.h"
#include "levelnodes/Views/KVLevelView.h"

namespace korvane::glazons {

namespace {

// The board view's per-frame check of a turn that waits for its landings.
constexpr const char* kTurnSettlingKey = "glazons::BoardController::turnSettling";

} // namespace

BoardController::BoardController(levelnodes::BoardView* view) : levelnodes::BoardController(view) {}

void BoardController::swapPoints(const collapse::Point& from, const collapse::Point& to, Completion done)
{
    if (m_levelController == nullptr || !m_boardModel)
    {
        levelnodes::BoardController::swapPoints(from, to, std::move(done));
        return;
    }
    // Drops a wait left from an earlier swap, whose per-frame check could otherwise complete this
    // turn too early.
    m_bouncePending = false;
    m_nothingMoved = false;
    auto swap = std::make_shared<collapse::Swap>(from, to);
    swap->setModel(m_boardModel.get());
    m_levelController->submitPlay(swap, [this, done](bool valid) {
        if (!valid)
        {
            // A refused swap ends here: input is given back, and neither a PostPlay nor a turn
            // completion follows.
            if (m_view != nullptr)
                m_view->setCanEnableUIOnFinish(true);
            if (m_levelController->getView() != nullptr)
                m_levelController->getView()->setEnabled(true);
            if (done)
                done();
            return;
        }
        if (m_view != nullptr)
            m_view->setCanEnableUIOnFinish(false);
        m_levelController->exclaimPraise();
        auto post = std::make_shared<PostPlay>();
        post->setModel(m_boardModel.get());
        m_levelController->submitPlay(post, [this, done](bool) {
            // The turn waits for the landings still under way, and for none that nothing started:
            // without one it completes now. Each bounce, and each frame in case a landing is cut
            // short, looks again; the last one completes it, once.
            m_bouncePending = true;
            completeTurnWhenSettled();
            // Still true only if the call above could not complete the turn, for example while a
            // piece is landing.
            if (m_bouncePending && m_view != nullptr)
            {
                // The callback may outlive this controller, so it tests this token before it
                // touches any member. The view is captured separately for the same reason, to
                // unschedule without going through the controller.
                std::weak_ptr<bool> alive = m_alive;
                levelnodes::BoardView* view = m_view;
                m_view->schedule(
                    [this, alive, view](float) {
                        if (alive.expired())
                            view->unschedule(kTurnSettlingKey);
                        else
                            completeTurnWhenSettled();
                    },
                    0.0f, kTurnSettlingKey);
            }
            // Called without waiting for the landings; the caller may hear back before the turn is
            // complete.
            if (done)
                done();
        });
    });
}

void BoardController::submitPlay(std::shared_ptr<collapse::Play> play, PlayCompletion done)
{
    if (!play || m_levelController == nullptr)
    {
        // Without a play or a level controller the caller gets false at once, before this method
        // returns.
        if (done)
            done(false);
        return;
    }
    play->setModel(m_boardModel.get());
    m_levelController->submitPlay(std::move(play), [done](bool answer) {
        if (done)
            done(answer);
    });
}

void BoardController::zeroPiecesMoved() { m_nothingMoved = true; }

void BoardController::landedPieceBouncedBack() { completeTurnWhenSettled(); }

bool BoardController::isPieceLanding() const
{
    if (m_view == nullptr)
        return false;
    for (const auto& entry : m_view->getPieceNodes())
    {
        auto* node = dynamic_cast<const PieceNode*>(entry.second);
        if (node != nullptr && node->isLanding())
            return true;
    }
    return false;
}

void BoardController::completeTurnWhenSettled()
{
    if (!m_bouncePending || m_levelController == nullptr || isPieceLanding())
        return;
    // Cleared before the turn is reported, so a call that comes back in here meanwhile cannot
    // complete it twice.
    m_bouncePending = false;
    if (m_view != nullptr)
        m_view->unschedule(kTurnSettlingKey);
    m_levelController->turnSuccessfulAndComplete();
}

bool BoardController::isCellPassthrough(const collapse::Point& location) const
{
    // Without a board model or its source, no location counts as passthrough.
    return m_boardModel && m_boardModel->getSource() != nullptr && m_boardModel->getSource()->locationIsPassthrough(location);
}

} // namespace korvane::glazons
