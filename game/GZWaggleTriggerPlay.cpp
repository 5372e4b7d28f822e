/*
 * Splits the launch of a powerup into choosing and firing. Setting the model picks a location,
 * canPlay reports whether there is one, and doEvent adds the launch of the piece found there as a
 * child event. The model must therefore be set before either of the other two is asked.
 */
#include "game/GZWaggleTriggerPlay.h"

#include "collapse/DataModels/Board/KVRandomizedBoardIterator.h"
#include "collapse/DataModels/KVBoardDataModel.h"
#include "collapse/KVLaunchEvent.h"

namespace korvane::glazons {

using collapse::Point;
using PieceWalk = collapse::RandomizedBoardIterator<std::shared_ptr<collapse::Piece>>;

collapse::BoardEvent::EventType WaggleTriggerPlay::s_type = 0;

WaggleTriggerPlay::WaggleTriggerPlay() = default;

void WaggleTriggerPlay::setModel(collapse::BoardDataModel* model)
{
    Play::setModel(model);
    if (model == nullptr)
        return;
    // The walk visits pieces in random order, so stopping at the first one with a powerup is what
    // makes the choice random. If none has one, m_location is left untouched.
    const auto& pieces = model->getState()->getPieces();
    for (PieceWalk it(&pieces, false); it.getPosition() < pieces.size(); ++it)
    {
        const std::shared_ptr<collapse::Piece>& piece = it.getElement();
        if (piece && piece->getPowerup())
        {
            m_location = it.getPoint();
            return;
        }
    }
}

void WaggleTriggerPlay::doEvent()
{
    if (m_model == nullptr || !m_location)
        return;
    // Only the location was remembered, so the piece is looked up again. If the spot is empty by
    // now, no child is added.
    if (auto piece = m_model->getState()->pieceAt(m_location))
        addChild(piece->launchEvent(m_location, true));
}

void WaggleTriggerPlay::notifyDelegate(collapse::BoardInterpreterDelegate* delegate, std::function<void()> done)
{
    notifyDelegateWithSelf(delegate, std::move(done));
}

const collapse::BoardEvent::EventType* WaggleTriggerPlay::getEventType() const { return &s_type; }
std::string WaggleTriggerPlay::getDescription() { return "WaggleTriggerPlay"; }
bool WaggleTriggerPlay::canPlay() { return static_cast<bool>(m_location); }

} // namespace korvane::glazons
