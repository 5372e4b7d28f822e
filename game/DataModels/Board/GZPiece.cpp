/*
 * Builds a piece from a colour or a description, then answers the board's questions about it
 * mostly from fields filled during construction. The description constructor copies the counters
 * and settles the type before it calls loadDefinitions, because the look-up reads both. A climber
 * neighbour refuses swaps, scrambles, freezes, waggle powerups and booster removal, whatever the
 * base class would answer.
 */
#include "game/DataModels/Board/GZPiece.h"

#include "collapse/DataModels/Board/KVPieceDescription.h"
#include "game/Boosters/GZBoosterPieceLaunchedEvent.h"
#include "game/GZProtoDataManager.h"


namespace korvane::glazons {

const std::string Piece::kPieceAttributeMagic = "magic";
const std::string Piece::kPieceAttributeDino = "dino";
const std::string Piece::kPieceAttributeClimberNeighbor = "climberNeighbor";

Piece::Piece(int colour) : collapse::Piece(colour) { loadDefinitions(); }

Piece::Piece(const collapse::PieceDescription& description, int colour) : collapse::Piece(description, colour)
{
    // The count stored under "climber" serves as the id of a climber definition, not as a number
    // of climbers.
    m_climberId = description.getCountForKey("climber");
    for (const std::string* key : {&kPieceAttributeMagic, &kPieceAttributeDino, &kPieceAttributeClimberNeighbor})
        m_counters[*key] = description.getCountForKey(*key);
    m_climberNeighbor = getCountForKey(kPieceAttributeClimberNeighbor) != 0;
    // A powerup that keeps the piece's type needs a colour under it. This has to come before
    // loadDefinitions, which skips the colour look-up while the type is kNoType.
    if (m_type == kNoType && m_powerup && !m_powerup->shouldRemovePieceType())
        m_type = colour;
    loadDefinitions();
}

// The pointers are borrowed from the manager's maps, so those entries must outlive the piece. An
// id without an entry gives null, which makes isClimber false even though getClimberId still
// returns the id.
void Piece::loadDefinitions()
{
    ProtoDataManager* definitions = ProtoDataManager::instance();
    if (m_type != kNoType)
    {
        auto it = definitions->pieces.find(m_type);
        m_colourDefinition = it == definitions->pieces.end() ? nullptr : it->second.get();
    }
    if (m_climberId != kNoType)
    {
        auto it = definitions->climbers.find(m_climberId);
        m_climberDefinition = it == definitions->climbers.end() ? nullptr : it->second.get();
    }
    m_magic = getCountForKey(kPieceAttributeMagic) > 0;
}

bool Piece::isSwappable() { return !isClimberNeighbor() && collapse::Piece::isSwappable(); }
bool Piece::canScramble() { return !isClimberNeighbor() && collapse::Piece::canScramble(); }
bool Piece::canFreeze() { return !isClimberNeighbor() && collapse::Piece::canFreeze(); }

bool Piece::canAcceptWagglePowerup()
{
    return collapse::Piece::canAcceptWagglePowerup() && !m_magic && !isDino() && !isClimberNeighbor();
}

void Piece::derivedEventsForLaunch(const collapse::Point& at, const collapse::Powerup::Type*, EventList& events)
{
    if (isClimberNeighbor())
    {
        // A climber's lower half cannot be hit: it leaves the board with its top only.
        events.clear();
        return;
    }
    events.push_back(std::make_shared<BoosterPieceLaunchedEvent>(this, at));
}

Piece::EventList Piece::eventsForParent(const collapse::BoardEvent*) { return {}; }

bool Piece::isInsidePunk() { return m_magic; }
bool Piece::canRemovePieceWithBooster() { return !isClimberNeighbor(); }

bool Piece::isDino() { return false; }
bool Piece::isClimber() { return m_climberDefinition != nullptr; }
bool Piece::canBePaused() { return false; }
void Piece::setPauseCounter(int count) { m_pauseCounter = count; }
void Piece::decrementPauseCounter() { --m_pauseCounter; }
// The piece moves again only below 0: a counter set to 2 takes three decrements (1, 0, -1) to end
// the pause.
bool Piece::isPaused() { return m_pauseCounter >= 0; }

} // namespace korvane::glazons
