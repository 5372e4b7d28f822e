// The powerups that the start-up cannon and the end-of-level waggle put on pieces, and the pieces
// they may go on.
#pragma once

#include <memory>

namespace korvane::collapse {
class BoardDataModel;
class Piece;
class Powerup;
}

namespace korvane::glazons {

// A line powerup of either rotation (a quarter each) or a two-stage boxer (a half).
std::shared_ptr<collapse::Powerup> randomWagglePowerup();
// A game piece that may take a waggle or start-up powerup, on a cell that accepts one.
bool isEligibleForWagglePowerup(collapse::BoardDataModel* model, const std::shared_ptr<collapse::Piece>& piece);

} // namespace korvane::glazons
