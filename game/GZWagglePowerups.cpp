/*
 * Supplies the two decisions behind a waggle powerup: which one to create, by chance, and whether
 * a piece may take it, which needs the consent of both the piece and its cell.
 */
#include "game/GZWagglePowerups.h"

#include "collapse/DataModels/KVBoardDataModel.h"
#include "collapse/KVLinearPowerup.h"
#include "collapse/KVStagedBoxerPowerup.h"
#include "game/DataModels/Board/GZPiece.h"
#include "utility/KVRandom.h"

namespace korvane::glazons {

std::shared_ptr<collapse::Powerup> randomWagglePowerup()
{
    // The draw includes its upper bound, giving 0 or 1. A second, independent draw sets the line's
    // rotation.
    if (utility::randomInt(1) == 1)
        return std::make_shared<collapse::LinearPowerup>(static_cast<unsigned>(utility::randomInt(1)));
    return std::make_shared<collapse::StagedBoxerPowerup>(2);
}

bool isEligibleForWagglePowerup(collapse::BoardDataModel* model, const std::shared_ptr<collapse::Piece>& piece)
{
    // Casting a null pointer yields null, so an empty slot is turned down here, before piece is
    // dereferenced below.
    auto* gamePiece = dynamic_cast<Piece*>(piece.get());
    if (gamePiece == nullptr || !gamePiece->canAcceptWagglePowerup())
        return false;
    auto cell = model->getState()->cellAt(piece->getLocation());
    return cell && cell->canAcceptWagglePowerup();
}

} // namespace korvane::glazons
