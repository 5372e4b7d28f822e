/*
 * Chooses the piece class from the counts in the description: dino first, then climber, and a
 * plain Piece for the rest.
 */
#include "game/GZPieceFactory.h"

#include "collapse/DataModels/Board/KVPieceDescription.h"
#include "game/DataModels/Board/GZClimberPiece.h"
#include "game/DataModels/Board/GZDinoPiece.h"
#include "game/DataModels/Board/GZPiece.h"

namespace korvane::glazons {

std::shared_ptr<collapse::Piece> PieceFactory::createPiece(const collapse::PieceDescription& description, int colour)
{
    // A description with both keys becomes a dinosaur. The colour is dropped for both special
    // kinds.
    if (description.getCountForKey("dino") >= 1)
        return std::make_shared<DinoPiece>(description);
    if (description.getCountForKey("climber") >= 1)
        return std::make_shared<ClimberPiece>(description);
    return std::make_shared<Piece>(description, colour);
}

std::shared_ptr<collapse::Piece> PieceFactory::createPiece(int colour) { return std::make_shared<Piece>(colour); }

} // namespace korvane::glazons
