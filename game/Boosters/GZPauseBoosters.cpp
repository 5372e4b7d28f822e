/*
 * Fires three cannons that ask for no target: triggerEvent just builds the matching event from the
 * cannon and its present state, and the effect waits for that event's doEvent. Each doEvent first
 * stores firedPower in m_power and only then looks for a model, so getPower reports the strength
 * even if nothing could take the effect.
 */
#include "game/Boosters/GZPauseBoosters.h"

#include "collapse/DataModels/Board/KVBoardState.h"
#include "game/DataModels/Board/GZBoardDataModel.h"
#include "game/DataModels/Board/GZPiece.h"

namespace korvane::glazons {

PauseMovesBooster::PauseMovesBooster(ProtoBooster* definition, int barPosition)
    : Booster(false, definition, barPosition)
{
}

std::shared_ptr<collapse::BoardEvent> PauseMovesBooster::triggerEvent()
{
    return std::make_shared<PauseMovesBoosterEvent>(this, m_state);
}

PausePiecesBooster::PausePiecesBooster(ProtoBooster* definition, int barPosition)
    : Booster(false, definition, barPosition)
{
}

std::shared_ptr<collapse::BoardEvent> PausePiecesBooster::triggerEvent()
{
    return std::make_shared<PausePiecesBoosterEvent>(this, m_state);
}

PointMultiplierBooster::PointMultiplierBooster(ProtoBooster* definition, int barPosition)
    : Booster(false, definition, barPosition)
{
}

std::shared_ptr<collapse::BoardEvent> PointMultiplierBooster::triggerEvent()
{
    return std::make_shared<PointMultiplierBoosterEvent>(this, m_state);
}

// getEventType returns the address of its class's variable, which differs for each class although
// all three values are 0.
collapse::BoardEvent::EventType PauseMovesBoosterEvent::s_type = 0;
collapse::BoardEvent::EventType PausePiecesBoosterEvent::s_type = 0;
collapse::BoardEvent::EventType PointMultiplierBoosterEvent::s_type = 0;

void PauseMovesBoosterEvent::doEvent()
{
    m_power = firedPower();
    // With a null model or one of another class the cast gives null, and only m_power changes.
    if (auto* board = dynamic_cast<BoardDataModel*>(m_model))
        board->setPauseCounter(m_power);
}

const collapse::BoardEvent::EventType* PauseMovesBoosterEvent::getEventType() const { return &s_type; }
std::string PauseMovesBoosterEvent::getDescription() { return "PauseMovesBoosterEvent "; }

void PausePiecesBoosterEvent::doEvent()
{
    m_power = firedPower();
    if (m_model == nullptr || m_model->getState() == nullptr)
        return;
    const std::shared_ptr<collapse::BoardState> state = m_model->getState();
    for (int y = 0; y < state->getHeight(); ++y)
    {
        for (int x = 0; x < state->getWidth(); ++x)
        {
            const collapse::Point at(x, y);
            // A dynamic_cast of null is null, so empty points and pieces of another class drop out
            // in the same test.
            auto* piece = dynamic_cast<Piece*>(state->pieceAt(at).get());
            if (piece == nullptr || !piece->canBePaused())
                continue;
            piece->setPauseCounter(m_power);
            // Points are added row by row: with pausable pieces at (0,1) and (1,0), the list holds
            // (1,0) first, then (0,1).
            m_pausedLocations.push_back(at);
        }
    }
}

const collapse::BoardEvent::EventType* PausePiecesBoosterEvent::getEventType() const { return &s_type; }
std::string PausePiecesBoosterEvent::getDescription() { return "PausePiecesBoosterEvent "; }

void PointMultiplierBoosterEvent::doEvent()
{
    m_power = firedPower();
    // The multiplier is set through the model pointer itself, so no cast to the game's
    // BoardDataModel is needed here.
    if (m_model != nullptr)
        m_model->setScoreMultiplier(m_power);
}

const collapse::BoardEvent::EventType* PointMultiplierBoosterEvent::getEventType() const { return &s_type; }
std::string PointMultiplierBoosterEvent::getDescription() { return "PointMultiplierBoosterEvent "; }

} // namespace korvane::glazons
