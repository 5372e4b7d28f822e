/*
 * Walks the board with a RandomizedBoardIterator and gives the first eligible piece a random
 * powerup, by adding a child AddPowerupEvent and storing the piece's point in m_location; the rest
 * of the class identifies the event and hands it to the delegate.
 */
#include "game/GZStartupBoosterPlay.h"

#include "collapse/DataModels/Board/KVRandomizedBoardIterator.h"
#include "collapse/DataModels/KVBoardDataModel.h"
#include "collapse/KVAddPowerupEvent.h"
#include "game/GZWagglePowerups.h"

namespace korvane::glazons {

using collapse::Point;
using PieceWalk = collapse::RandomizedBoardIterator<std::shared_ptr<collapse::Piece>>;

collapse::BoardEvent::EventType StartupBoosterPlay::s_type = 0;

StartupBoosterPlay::StartupBoosterPlay() = default;

void StartupBoosterPlay::doEvent()
{
    if (m_model == nullptr)
        return;
    const auto& pieces = m_model->getState()->getPieces();
    // The walk ends after pieces.size() positions, so a board with no eligible piece ends the
    // event with no child and m_location untouched.
    for (PieceWalk it(&pieces, false); it.getPosition() < pieces.size(); ++it)
    {
        const std::shared_ptr<collapse::Piece>& piece = it.getElement();
        if (!isEligibleForWagglePowerup(m_model, piece))
            continue;
        m_location = it.getPoint();
        addChild(std::make_shared<collapse::AddPowerupEvent>(piece, it.getPoint(), randomWagglePowerup(), false));
        return;
    }
}

void StartupBoosterPlay::notifyDelegate(collapse::BoardInterpreterDelegate* delegate, std::function<void()> done)
{
    notifyDelegateWithSelf(delegate, std::move(done));
}

const collapse::BoardEvent::EventType* StartupBoosterPlay::getEventType() const { return &s_type; }
std::string StartupBoosterPlay::getDescription() { return "StartupBoosterPlay"; }
bool StartupBoosterPlay::canPlay() { return true; }

} // namespace korvane::glazons
