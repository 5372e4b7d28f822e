/*
 * Default answers for plays: no undo and no move spent, whereas a Move spends one unless
 * setUseMove cleared it.
 */
#include "collapse/KVPlay.h"

namespace korvane::collapse {

std::shared_ptr<BoardEvent> Play::undo() { return nullptr; }
bool Play::shouldUseMove() { return false; }
void Play::setInvalidMove(bool invalid) { m_invalidMove = invalid; }
bool Play::isInvalidMove() { return m_invalidMove; }

bool Move::shouldUseMove() { return m_useMove; }

} // namespace korvane::collapse
