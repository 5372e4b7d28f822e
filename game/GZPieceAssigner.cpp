/*
 * Turns one cell of a match into the event that launches its piece or leaves a powerup there.
 * event() is asked about a single location at a time: it looks up the piece and the cell, then
 * picks by the match's shape name and by whether the location is the causal point. Whatever earns
 * no powerup ends in the launch lambda, so a 4-in-a-row with a piece in each cell gives one
 * AddPowerupEvent and three launches.
 */
#include "game/GZPieceAssigner.h"

#include "collapse/DataModels/Board/KVBoardState.h"
#include "collapse/DataModels/Board/KVCell.h"
#include "collapse/DataModels/Board/KVPiece.h"
#include "collapse/DataModels/KVBoardDataModel.h"
#include "collapse/KVAddPowerupEvent.h"
#include "collapse/KVCollapseServiceLocator.h"
#include "collapse/KVColorBombPowerup.h"
#include "collapse/KVLaunchEvent.h"
#include "collapse/KVLinearPowerup.h"
#include "collapse/KVMatch.h"
#include "collapse/KVShape.h"
#include "collapse/KVStagedBoxerPowerup.h"
#include "game/GZGameHistory.h"

namespace korvane::glazons {

namespace {

void countThreeMatch()
{
    collapse::CollapseServiceLocator* locator = collapse::CollapseServiceLocator::peekInstance();
    if (locator == nullptr)
        return;
    // Only the game's own history keeps the counter; an engine history installed by a tool has none.
    if (auto* history = dynamic_cast<GameHistory*>(locator->getGameHistory()))
        history->increment3Matches();
}

} // namespace

std::shared_ptr<collapse::BoardEvent> PieceAssigner::event(collapse::Match* match, collapse::BoardDataModel* model,
                                                           const collapse::Point& location)
{
    if (match == nullptr || model == nullptr)
        return nullptr;
    std::shared_ptr<collapse::BoardState> state = model->getState();
    std::shared_ptr<collapse::Piece> piece = state ? state->pieceAt(location) : nullptr;
    std::shared_ptr<collapse::Cell> cell = state ? state->cellAt(location) : nullptr;
    // A location without a cell counts as open; only a frozen cell closes it.
    const bool open = !cell || !cell->isFrozen();
    auto launch = [&]() -> std::shared_ptr<collapse::BoardEvent> {
        return piece ? piece->launchEvent(location, open) : nullptr;
    };

    // A match overlapping an earlier one neither counts as a three nor makes a powerup, even at
    // its causal point.
    if (match->getOverlapsEarlierMatch())
        return launch();

    const collapse::Shape* shape = match->getShape();
    const std::string name = shape != nullptr ? shape->getName() : std::string();
    const bool causal = location == match->getCausalPoint();
    std::shared_ptr<collapse::Powerup> powerup;
    if (name == "3-in-a-row")
    {
        // Checked at the causal cell so that a match of three adds one to the history and not
        // three.
        if (causal)
            countThreeMatch();
        return launch();
    }
    if (causal && name == "4-in-a-row")
        powerup = std::make_shared<collapse::LinearPowerup>(match->getCausalDirection());
    else if (causal && name == "5-in-a-row")
        powerup = std::make_shared<collapse::ColorBombPowerup>();
    else if (causal && (name == "narrow_V" || name == "right_T"))
        powerup = std::make_shared<collapse::StagedBoxerPowerup>(2);
    // Covers non-causal cells, shape names not listed above and a location with no piece, where
    // launch() gives null.
    if (!powerup || !piece)
        return launch();

    // Pending keeps the later matches of the wave from launching the piece that becomes the powerup.
    piece->setInMatch(false);
    piece->setPowerupPending(true);
    return std::make_shared<collapse::AddPowerupEvent>(piece, location, powerup, true);
}

} // namespace korvane::glazons
