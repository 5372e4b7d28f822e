/*
 * Supplies the default assigner, whose null answer makes Match add no event for the piece.
 */
#include "collapse/KVMatchPieceAssigner.h"

#include "collapse/KVBoardEvent.h"

namespace korvane::collapse {

MatchPieceAssigner::~MatchPieceAssigner() = default;

std::shared_ptr<BoardEvent> MatchPieceAssigner::event(Match*, BoardDataModel*, const Point&) { return nullptr; }

} // namespace korvane::collapse
