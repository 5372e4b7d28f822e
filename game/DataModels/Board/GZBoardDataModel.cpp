/*
 * Adds the climbers' movement to the match board, along with the allowed colours and a pause
 * counter. Before gravity, preCollapseMoves lifts each climber as a pair of pieces, changes the
 * board state itself and returns the matching movements. The held flag and shouldFallSourcePiece
 * then decide whether the pair may sink, and both a climb and a reported fall use up one of the
 * climber's moves.
 */
#include "game/DataModels/Board/GZBoardDataModel.h"

#include "collapse/Boosters/KVBoosterBarDataModel.h"
#include "collapse/DataModels/Board/KVBoardDataSource.h"
#include "collapse/KVPieceMovement.h"
#include "game/Boosters/GZBooster.h"
#include "game/DataModels/Board/GZClimberPiece.h"
#include "game/GZProtoBooster.h"
#include "game/GZAudioManager.h"
#include "userinterface/Audio/KVAudioManager.h"
#include "utility/KVAssertHandler.h"
#include "utility/KVLog.h"

namespace korvane::glazons {

using collapse::Point;

// Climbers are collected before any is moved; moving them during the upward scan would let a
// raised climber be found again in a higher row. The movements are allocated with new and not kept
// here.
std::vector<collapse::PieceMovement*> BoardDataModel::preCollapseMoves()
{
    std::vector<std::shared_ptr<Piece>> climbers;
    for (int y = 0; y < m_state->getHeight(); ++y)
    {
        for (int x = 0; x < m_state->getWidth(); ++x)
        {
            const std::shared_ptr<collapse::Piece>& piece = m_state->pieceAt(Point(x, y));
            Piece* game = gamePiece(piece.get());
            if (game != nullptr && game->isClimber())
                climbers.push_back(std::static_pointer_cast<Piece>(piece));
        }
    }

    std::vector<collapse::PieceMovement*> movements;
    const Point up(0, 1);
    for (const auto& top : climbers)
    {
        const Point from = top->getLocation();
        const Point lowerFrom = from - up;
        std::shared_ptr<collapse::Piece> lowerHalf = m_state->pieceAt(lowerFrom);
        if (!lowerHalf)
        {
            KV_ASSERT(false, "climber neighbor doesn't exist, check json is updated");
            utility::kverror("climber at (%d, %d) has no lower half; it stays where it is", from.x, from.y);
            continue;
        }
        // Released on each pass, so a climber held after an earlier climb can fall again if it
        // finds no room now.
        top->setHeld(false);
        lowerHalf->setHeld(false);

        Point to = from;
        // Rises as far as the column is free. With the top at (2, 3), (2, 4) and (2, 5) empty and
        // a piece at (2, 6), the target is (2, 5) and the lower half goes to (2, 4).
        for (;;)
        {
            const Point next = to + up;
            if (m_state->pieceAt(next) || !isOnBoard(next) || !locationIsUsed(next))
                break;
            auto cell = m_state->cellAt(next);
            if (!cell || cell->isBarrier())
                break;
            to = next;
        }
        if (to == from)
            continue;

        // One climb costs one move, however many cells it covers.
        if (auto climber = std::dynamic_pointer_cast<ClimberPiece>(top))
            climber->decreaseMovement();
        movements.push_back(new collapse::PieceMovement(from, to, false, {}, {}, Point::NULL_POINT));
        movements.push_back(new collapse::PieceMovement(lowerFrom, to - up, false, {}, {}, Point::NULL_POINT));
        // Both old places are emptied before either half is set down. On a climb of one cell the
        // lower half lands on the top's old place, and clearing that afterwards would erase it.
        m_state->setPieceAt(nullptr, from);
        m_state->setPieceAt(nullptr, lowerFrom);
        m_state->setPieceAt(top, to);
        m_state->setPieceAt(lowerHalf, to - up);
        // Held, so that this gravity pass does not pull the climber straight back down.
        top->setHeld(true);
        lowerHalf->setHeld(true);
        userinterface::AudioManager::getInstance()->playEffect(AudioManager::kAudioEffectClimber);
    }
    return movements;
}

void BoardDataModel::notifyPieceFallen(const collapse::Piece* piece)
{
    // The gravity pass hands over the board's own piece, which it owns as non-const.
    auto* climber = dynamic_cast<ClimberPiece*>(const_cast<collapse::Piece*>(piece));
    if (climber != nullptr && climber->isClimber())
        climber->decreaseMovement();
}

// Both halves test the same cell, the one above the top: for a top at (4, 5) and a lower half at
// (4, 4) that is (4, 6). A barrier there keeps the pair in place together instead of splitting it.
bool BoardDataModel::shouldFallSourcePiece(const Point& source)
{
    Piece* piece = gamePiece(m_state->pieceAt(source).get());
    if (piece == nullptr)
        return true;
    auto isBarrierAt = [this](const Point& p) {
        auto cell = m_state->cellAt(p);
        return cell && cell->isBarrier();
    };
    if (piece->isClimber() && isBarrierAt(source + Point(0, 1)))
        return false;
    if (piece->getCountForKey(Piece::kPieceAttributeClimberNeighbor) > 0 && isBarrierAt(source + Point(0, 2)))
        return false;
    return true;
}

void BoardDataModel::setPauseCounter(int count) { m_pauseCounter = count; }
// May go below zero; isPaused treats zero and negative counts alike as not paused.
void BoardDataModel::decrementPauseCounter() { --m_pauseCounter; }
bool BoardDataModel::isPaused() { return m_pauseCounter > 0; }

// A null bar still rebuilds the list, from the level's colours alone.
void BoardDataModel::configureAllowdPiecesWithBoosters(collapse::BoosterBarDataModel* bar)
{
    // Each game cannon is charged by pieces of its definition's colour, so that colour must fall too.
    std::vector<int> boosterColours;
    if (bar != nullptr)
    {
        for (const std::shared_ptr<collapse::Booster>& booster : bar->getBoosters())
        {
            const auto* cannon = dynamic_cast<const Booster*>(booster.get());
            if (cannon != nullptr && cannon->getDefinition() != nullptr)
                boosterColours.push_back(cannon->getDefinition()->piece);
        }
    }
    configureAllowedColours(boosterColours);
}

void BoardDataModel::configureAllowedColours(const std::vector<int>& boosterColours)
{
    m_allowedColours.clear();
    const int typeCount = m_source != nullptr ? m_source->getTypeCount() : 0;
    for (int colour = 0; colour <= typeCount; ++colour)
        m_allowedColours.push_back(colour);
    // Colours within the range are already listed. With a type count of 4 and booster colours 3
    // and 7, the result is 0, 1, 2, 3, 4, 7. Without a source the count is 0, which leaves colour
    // 0 plus the boosters' positive colours.
    for (int colour : boosterColours)
    {
        if (colour > typeCount)
            m_allowedColours.push_back(colour);
    }
}

} // namespace korvane::glazons
