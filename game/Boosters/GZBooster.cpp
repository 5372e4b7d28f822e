#include "game/Boosters/GZBooster.h"

#include "collapse/DataModels/Board/KVPiece.h"
#include "game/GZProtoBooster.h"
#include "game/GZProtoBoosterLevel.h"
#include "utility/KVAssertHandler.h"

namespace korvane::glazons {

Booster::Booster(bool hasPieceTargets, ProtoBooster* definition, int barPosition)
    : collapse::Booster(hasPieceTargets), m_definition(definition), m_barPosition(barPosition)
{
    resetState(0);
}

Booster::~Booster() = default;

std::shared_ptr<collapse::BoardEvent> Booster::triggerEvent() { return nullptr; }

// Cannons charge through launched pieces, not destroyed ones.
void Booster::notifyPieceDestroyed(const collapse::Piece*) {}

bool Booster::setUserSelectedLocations(const std::vector<collapse::Point>&) { return false; }

ProtoBoosterLevel* Booster::getCurrentLevel() const
{
    if (m_definition == nullptr || m_state == nullptr)
        return nullptr;
    return m_definition->getBoosterLevel(m_state->getLevel());
}

int Booster::currentMatchCount() const
{
    ProtoBoosterLevel* level = getCurrentLevel();
    return level != nullptr ? level->match_count : 0;
}

void Booster::replaceState(int level, int pieceCount, bool ready)
{
    m_state = std::make_shared<BoosterState>(level, pieceCount, ready, m_definition);
}

std::shared_ptr<BoosterState> Booster::notifyPieceLaunched(collapse::Piece* piece)
{
    if (piece == nullptr || m_definition == nullptr || m_state->isReady() || piece->getType() != m_definition->piece)
        return nullptr;
    incrementPieceCount();
    return m_state;
}

void Booster::incrementPieceCount()
{
    const int count = m_state->getPieceCount() + 1;
    replaceState(m_state->getLevel(), count, count >= currentMatchCount());
}

void Booster::resetState(int level)
{
    ProtoBoosterLevel* record = m_definition != nullptr ? m_definition->getBoosterLevel(level) : nullptr;
    replaceState(level, 0, record != nullptr && record->match_count < 1);
}

void Booster::activateBooster()
{
    if (m_state->isReady())
        return;
    replaceState(m_state->getLevel(), currentMatchCount(), true);
}

void Booster::setRemainingMatchCount(int remaining)
{
    const int matchCount = currentMatchCount();
    KV_ASSERT(remaining < matchCount,
              "we can only change matched value, you can't make it bigger than level match count");
    replaceState(m_state->getLevel(), matchCount - remaining, m_state->isReady());
}

void Booster::incrementLevelAndReset()
{
    ProtoBoosterLevel* level = getCurrentLevel();
    int next = m_state->getLevel();
    if (level != nullptr)
        next = level->next >= 1 ? level->next : level->proto_id;
    resetState(next);
}

} // namespace korvane::glazons
