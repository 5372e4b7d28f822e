/*
 * Hands the children on, flashes the cell at the launch location in a colour chosen by the piece's
 * type, and completes without waiting for the flash. The flash needs a launch event with a piece,
 * a board view and a tile; if one is missing, the event still completes.
 */
#include "game/Nodes/Events/GZLaunchEvent.h"

#include "collapse/DataModels/Board/KVPiece.h"
#include "collapse/KVLaunchEvent.h"
#include "levelnodes/Nodes/KVBoardTile.h"
#include "levelnodes/Views/KVBoardView.h"

namespace korvane::glazons {

stage::Rgb LaunchEvent::flashColour(int colourType)
{
    static const stage::Rgb kColours[] = {{128, 0, 181},  {252, 94, 134}, {134, 216, 31}, {251, 45, 97},
                                          {31, 214, 228}, {253, 220, 52}, {130, 30, 13}};
    // The bound follows the table's size: with seven entries types 0 to 6 have a colour, while -1
    // and 7 fall back to white.
    if (colourType < 0 || colourType >= static_cast<int>(sizeof(kColours) / sizeof(kColours[0])))
        return stage::Rgb{255, 255, 255};
    return kColours[colourType];
}

void LaunchEvent::fireEvent(std::shared_ptr<collapse::BoardEvent> event, levelnodes::LevelController* controller,
                            Completion done) const
{
    handOnChildren(event, controller);
    auto* launch = dynamic_cast<collapse::LaunchEvent*>(event.get());
    levelnodes::BoardView* view = boardViewOf(controller);
    if (launch != nullptr && view != nullptr && launch->getPiece())
    {
        if (levelnodes::BoardTile* tile = view->getCell(launch->getLocation()))
            tile->throb(flashColour(launch->getPiece()->getType()), kFlashSeconds, kFlashStrength);
    }
    if (done)
        done();
}

} // namespace korvane::glazons
