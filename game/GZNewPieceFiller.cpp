#include "game/GZNewPieceFiller.h"

#include "collapse/DataModels/Board/KVBoardDataSource.h"
#include "collapse/KVNewPiece.h"
#include "game/DataModels/Board/GZBoardDataModel.h"
#include "game/DataModels/Board/GZPiece.h"
#include "level/KVLevelId.h"
#include "platform/system/Random.h"
#include "userinterface/KVUserInterfaceState.h"

#include <algorithm>

namespace korvane::glazons {

namespace {

struct WithheldColour
{
    int world;
    int level;
    int colour;
};

// Tutorial levels that introduce fewer colours in what falls.
constexpr WithheldColour kWithheld[] = {{0, 1, 3}, {0, 4, 1}, {1, 2, 0}};

} // namespace

NewPieceFiller::NewPieceFiller(collapse::BoardDataModel* model) : collapse::NewPieceFiller(model) {}

std::vector<collapse::NewPiece*> NewPieceFiller::fill(std::vector<collapse::PieceMovement*> movements)
{
    // The engine's board model makes its filler while it is itself being built, before it is the
    // game's model: the game's side of it is looked up here, on every fill.
    std::vector<int> colours;
    if (auto* game = dynamic_cast<BoardDataModel*>(m_model))
        colours = game->getAllowedColours();
    const level::LevelId& current = userinterface::UserInterfaceState::getInstance()->getCurrentLevel();
    for (const WithheldColour& rule : kWithheld)
    {
        if (current.getWorldNumber() == rule.world && current.getLevelNumber() == rule.level)
            colours.erase(std::remove(colours.begin(), colours.end(), rule.colour), colours.end());
    }
    if (colours.empty())
        colours.push_back(0);
    const float rate = m_model != nullptr && m_model->getSource() != nullptr ? m_model->getSource()->getAllowBonus()
                                                                             : 0.0f;
    std::vector<collapse::NewPiece*> pieces;
    pieces.reserve(movements.size());
    for (collapse::PieceMovement* movement : movements)
    {
        platform::random::shuffle(colours.begin(), colours.end());
        auto piece = std::make_shared<Piece>(colours.front());
        if (rate > 0.0f && static_cast<float>(m_bonusCounter) >= 1.0f / rate)
        {
            piece->setBonusMoves(true);
            m_bonusCounter = 0;
        }
        else
        {
            ++m_bonusCounter;
        }
        pieces.push_back(new collapse::NewPiece(piece, movement));
    }
    return pieces;
}

} // namespace korvane::glazons
