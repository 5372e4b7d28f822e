#include "game/DataModels/Board/GZDinoPiece.h"

#include "collapse/DataModels/Board/KVBoardGeometry.h"
#include "collapse/KVLaunchEvent.h"
#include "game/DataModels/Board/GZBoardDataModel.h"
#include "game/GZDestroyDinoPieceEvent.h"
#include "platform/system/Random.h"

namespace korvane::glazons {

using collapse::Point;

DinoPiece::DinoPiece(const collapse::PieceDescription& description) : Piece(description, kNoType) { m_held = true; }

DinoPiece::DinoPiece(int colour, ProtoPiece* colourDefinition, int dinoCount) : Piece(colour)
{
    m_colourDefinition = colourDefinition;
    m_held = true;
    m_counters[kPieceAttributeDino] = dinoCount;
}

bool DinoPiece::isMatchable() { return false; }
bool DinoPiece::isSwappable() { return false; }
bool DinoPiece::canScramble() { return false; }
bool DinoPiece::canFreeze() { return false; }
bool DinoPiece::isPowerupStopper() { return isInEggState(); }

DinoPiece::EventList DinoPiece::eventsForLaunch(const Point& at, const collapse::Powerup::Type* cause)
{
    EventList events;
    if (m_launched)
        return events;
    if (shouldDestroyOnLaunch())
    {
        m_destroyed = true;
        events.push_back(std::make_shared<DestroyDinoPieceEvent>(at, cause));
    }
    else if (m_powerup && !m_powerup->isUsed())
    {
        // A powerup handed to it (a colour bomb's combination gives one to every piece of its
        // colour, a level file may place one) fires as every piece's does: kept unfired, it would
        // keep the dinosaur or egg on the board for good. Its trigger launches the origin again,
        // and that launch, the powerup used, takes the piece off. A powerup that answers no
        // trigger leaves nothing to come back: the piece goes with this launch.
        m_powerup->setUsed(true);
        if (auto trigger = m_powerup->eventAt(at, nullptr))
        {
            m_launched = true;
            events.push_back(trigger);
        }
        else if (shouldDestroyOnLaunch())
        {
            m_destroyed = true;
            events.push_back(std::make_shared<DestroyDinoPieceEvent>(at, cause));
        }
    }
    derivedEventsForLaunch(at, cause, events);
    return events;
}

DinoPiece::EventList DinoPiece::eventsForNeighborMatch(collapse::Match*)
{
    return {std::make_shared<collapse::LaunchEvent>(m_location)};
}

void DinoPiece::derivedEventsForLaunch(const Point&, const collapse::Powerup::Type* cause, EventList& events)
{
    // The launch of its own cell comes after the piece has gone. A dinosaur or egg that stays (the
    // magic count keeps it, or its powerup fires first and launches it again) is not launched
    // here: that launch would find it as this one did and launch it again, for ever, inside one
    // wave.
    if (cause != nullptr && m_destroyed)
        events.push_back(std::make_shared<collapse::LaunchEvent>(m_location));
}

bool DinoPiece::isDino() { return true; }
bool DinoPiece::canBePaused() { return true; }

void DinoPiece::hatch() { m_counters[kPieceAttributeDino] += 1; }
void DinoPiece::takeDamage() { m_counters[kPieceAttributeDino] -= 1; }
bool DinoPiece::isDead() const { return getDinoCounter() < 1; }
int DinoPiece::getDinoCounter() const { return getCountForKey(kPieceAttributeDino); }
bool DinoPiece::isInDinoState() const { return getDinoCounter() > 1; }
bool DinoPiece::isInEggState() const { return getDinoCounter() == kPieceAttributeEggValue; }

std::vector<Point> DinoPiece::findPlacesToMove(BoardDataModel* model)
{
    std::vector<Point> places;
    if (model == nullptr || model->getGeometry() == nullptr)
        return places;
    auto state = model->getState();
    for (const Point& p : model->getGeometry()->neighborsAt(m_location))
    {
        auto cell = state->cellAt(p);
        if (!cell || !model->locationIsUsed(p) || model->locationIsPassthrough(p))
            continue;
        auto piece = state->pieceAt(p);
        if (piece && !piece->isSwappable())
            continue;
        if (!cell->isSwappable())
            continue;
        places.push_back(p);
    }
    if (places.size() >= 2)
        platform::random::shuffle(places.begin(), places.end());
    return places;
}

} // namespace korvane::glazons
