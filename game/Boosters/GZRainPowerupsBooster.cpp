/*
 * Keeps a random set of target points topped up to the level's power, and turns each into a
 * powerup when the shot runs. recalculateTargets drives the upkeep: it first drops targets that no
 * longer hold, then fills the free places from the board it is given. The event's doEvent calls it
 * once more on the model's current state before it reads the targets, because the board may have
 * changed since they were picked. The powerups themselves come from createPowerup, chosen by the
 * definition's type.
 */
#include "game/Boosters/GZRainPowerupsBooster.h"

#include "collapse/DataModels/Board/KVBoardState.h"
#include "collapse/DataModels/Board/KVCell.h"
#include "collapse/DataModels/Board/KVPiece.h"
#include "collapse/DataModels/KVBoardDataModel.h"
#include "collapse/KVAddPowerupEvent.h"
#include "collapse/KVColorBombPowerup.h"
#include "collapse/KVLinearPowerup.h"
#include "collapse/KVStagedBoxerPowerup.h"
#include "game/GZProtoBooster.h"
#include "game/GZProtoBoosterLevel.h"
#include "game/GZProtoDataManager.h"
#include "platform/system/Random.h"

#include <algorithm>

namespace korvane::glazons {

using collapse::Point;

RainPowerupsBooster::RainPowerupsBooster(ProtoBooster* definition, int barPosition)
    : Booster(true, definition, barPosition)
{
}

bool RainPowerupsBooster::isPieceTargetable(const std::shared_ptr<collapse::Piece>& piece, const ProtoPiece* colour)
{
    // A piece that already has a powerup is no target, so a shot does not rain on the same piece
    // twice.
    return piece != nullptr && colour != nullptr && piece->getPowerup() == nullptr && piece->isSwappable() &&
           piece->getType() == colour->proto_id;
}

bool RainPowerupsBooster::isCellTargetable(const std::shared_ptr<collapse::Cell>& cell)
{
    return cell != nullptr && !cell->isFrozen();
}

bool RainPowerupsBooster::isPieceOnBoard(const std::shared_ptr<collapse::Piece>& piece,
                                         const collapse::BoardArray<std::shared_ptr<collapse::Piece>>& pieces)
{
    if (piece == nullptr)
        return false;
    // The whole board is searched, not just one point, because the piece may stand somewhere else
    // by now.
    for (int y = 0; y < pieces.getHeight(); ++y)
    {
        for (int x = 0; x < pieces.getWidth(); ++x)
        {
            if (pieces.at(Point(x, y)) == piece)
                return true;
        }
    }
    return false;
}

bool RainPowerupsBooster::recalculateTargets(const std::shared_ptr<collapse::BoardState>& state)
{
    // A cannon that is not ready leaves its targets exactly as they are and reports no change.
    if (state == nullptr || !m_state->isReady())
        return false;
    // Must come before the size check below, since each dropped target frees a place.
    const bool removed = removeInvalidTargets(state);
    ProtoBoosterLevel* level = getCurrentLevel();
    // Without a level the power is 0, so nothing is added.
    const int power = level != nullptr ? level->power : 0;
    if (power <= 0 || m_targets.size() >= static_cast<size_t>(power))
        return removed;
    // addTargets has to stand on the left: with removed first, a true value would skip the call
    // and leave the places empty. With power 3 and one of three targets lost, two remain, one is
    // added and the result is true.
    return addTargets(state, static_cast<size_t>(power)) || removed;
}

// The targets were chosen on the cannon's own board state; a target stays only while that piece
// object still stands in the board being checked.
bool RainPowerupsBooster::removeInvalidTargets(const std::shared_ptr<collapse::BoardState>& state)
{
    const ProtoPiece* colour = colourDefinition();
    const std::shared_ptr<collapse::BoardState> own = m_boardState != nullptr ? m_boardState : state;
    const size_t before = m_targets.size();
    m_targets.erase(std::remove_if(m_targets.begin(), m_targets.end(),
                                   [&](const Point& p) {
                                       std::shared_ptr<collapse::Piece> piece = own->pieceAt(p);
                                       return !isPieceTargetable(piece, colour) ||
                                              !isPieceOnBoard(piece, state->getPieces());
                                   }),
                    m_targets.end());
    return m_targets.size() != before;
}

bool RainPowerupsBooster::addTargets(const std::shared_ptr<collapse::BoardState>& state, size_t count)
{
    const ProtoPiece* colour = colourDefinition();
    std::vector<Point> candidates;
    for (int y = 0; y < state->getHeight(); ++y)
    {
        for (int x = 0; x < state->getWidth(); ++x)
        {
            const Point at(x, y);
            if (!isPieceTargetable(state->pieceAt(at), colour) || !isCellTargetable(state->cellAt(at)))
                continue;
            // A point that is already a target is skipped, so no piece is counted twice towards
            // the power.
            if (std::find(m_targets.begin(), m_targets.end(), at) != m_targets.end())
                continue;
            candidates.push_back(at);
        }
    }
    // Shuffling the full list and taking from its front makes the choice random without repeats.
    // With ten candidates and two free places, the first two after the shuffle are taken.
    platform::random::shuffle(candidates.begin(), candidates.end());
    bool added = false;
    for (const Point& at : candidates)
    {
        // Tests the total, older targets included. If the candidates run out first, fewer targets
        // than the power remain.
        if (m_targets.size() >= count)
            break;
        m_targets.push_back(at);
        added = true;
    }
    return added;
}

std::shared_ptr<collapse::BoardEvent> RainPowerupsBooster::triggerEvent()
{
    return std::make_shared<RainPowerupsBoosterEvents>(this, m_state);
}

std::shared_ptr<collapse::Powerup> RainPowerupsBooster::createPowerup() const
{
    // Without a definition the type counts as 0, which falls to the default and gives null.
    switch (m_definition != nullptr ? m_definition->type : 0)
    {
    case 1:
        // Types 1 and 2 rain the same powerup class and differ only in this argument.
        return std::make_shared<collapse::LinearPowerup>(1u);
    case 2:
        return std::make_shared<collapse::LinearPowerup>(0u);
    case 3:
        return std::make_shared<collapse::StagedBoxerPowerup>(2);
    case 4:
        return std::make_shared<collapse::ColorBombPowerup>();
    default:
        return nullptr;
    }
}

collapse::BoardEvent::EventType RainPowerupsBoosterEvents::s_type = 0;

void RainPowerupsBoosterEvents::doEvent()
{
    auto* booster = static_cast<RainPowerupsBooster*>(getGameBooster());
    if (m_model == nullptr || m_model->getState() == nullptr)
        return;
    const std::shared_ptr<collapse::BoardState> state = m_model->getState();
    booster->recalculateTargets(state);
    for (const Point& at : booster->getTargets())
    {
        // Made anew for each target, so no two pieces share one powerup object. For a type without
        // a powerup this is null and the shot adds nothing.
        std::shared_ptr<collapse::Powerup> powerup = booster->createPowerup();
        if (powerup == nullptr)
            continue;
        addChild(std::make_shared<collapse::AddPowerupEvent>(state->pieceAt(at), at, powerup, false));
    }
}

const collapse::BoardEvent::EventType* RainPowerupsBoosterEvents::getEventType() const { return &s_type; }
std::string RainPowerupsBoosterEvents::getDescription() { return "RainPowerupsBoosterEvents "; }

} // namespace korvane::glazons
