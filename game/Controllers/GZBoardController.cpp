#include "game/Controllers/GZBoardController.h"

namespace korvane::glazons {

BoardController::BoardController(levelnodes::BoardView* view) : levelnodes::BoardController(view) {}

void BoardController::landedPieceBouncedBack() {}

} // namespace korvane::glazons
