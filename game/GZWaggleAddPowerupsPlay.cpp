/*
 * Spends the remaining moves by walking the pieces in random order and adding one child event per
 * eligible piece. The walk ends when the moves or the pieces run out, and m_count holds whatever
 * is left. A model must be set before doEvent, which otherwise adds nothing.
 */
#include "game/GZWaggleAddPowerupsPlay.h"

#include "collapse/DataModels/Board/KVRandomizedBoardIterator.h"
#include "collapse/DataModels/KVBoardDataModel.h"
#include "game/GZWaggleAddPowerupEvent.h"
#include "game/GZWagglePowerups.h"

namespace korvane::glazons {

using collapse::Point;
using PieceWalk = collapse::RandomizedBoardIterator<std::shared_ptr<collapse::Piece>>;

collapse::BoardEvent::EventType WaggleAddPowerupsPlay::s_type = 0;

WaggleAddPowerupsPlay::WaggleAddPowerupsPlay(const int& count) : m_count(count) {}

void WaggleAddPowerupsPlay::doEvent()
{
    if (m_model == nullptr)
        return;
    const auto& pieces = m_model->getState()->getPieces();
    int index = 0;
    // The count is tested before each step, so a count of 0 or less adds no event. With 3 moves
    // and 2 eligible pieces, getCount answers 1 afterwards.
    for (PieceWalk it(&pieces, false); it.getPosition() < pieces.size() && m_count >= 1; ++it)
    {
        const std::shared_ptr<collapse::Piece>& piece = it.getElement();
        if (!isEligibleForWagglePowerup(m_model, piece))
            continue;
        --m_count;
        // The index advances only for eligible pieces, so skipped ones leave no gap in the scores:
        // eligible, skipped, eligible gives indexes 0 and 1, worth 500 and 750.
        auto event =
            std::make_shared<WaggleAddPowerupEvent>(piece, it.getPoint(), randomWagglePowerup(), false, index++);
        event->setGivesScore(true);
        addChild(event);
    }
}

void WaggleAddPowerupsPlay::notifyDelegate(collapse::BoardInterpreterDelegate* delegate, std::function<void()> done)
{
    notifyDelegateWithSelf(delegate, std::move(done));
}

const collapse::BoardEvent::EventType* WaggleAddPowerupsPlay::getEventType() const { return &s_type; }
std::string WaggleAddPowerupsPlay::getDescription() { return "WaggleAddPowerupsPlay"; }
bool WaggleAddPowerupsPlay::canPlay() { return true; }

} // namespace korvane::glazons
