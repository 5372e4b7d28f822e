// Decides what becomes of each matched piece; the engine's own leaves every piece where it is,
// the game installs one that destroys them and places powerups.
#pragma once

#include "collapse/DataModels/Board/KVPoint.h"

#include <memory>

namespace korvane::collapse {

class BoardDataModel;
class BoardEvent;
class Match;

class MatchPieceAssigner
{
public:
    virtual ~MatchPieceAssigner();
    // The event that settles the piece at the point of the match; empty leaves it.
    virtual std::shared_ptr<BoardEvent> event(Match* match, BoardDataModel* model, const Point& location);
};

} // namespace korvane::collapse
