/*
 * Supplies the pieces that enter the board: the filler reads the level's type count, draws a type
 * for each movement and wraps the piece together with that movement.
 */
#include "collapse/KVNewPieceFiller.h"

#include "collapse/DataModels/Board/KVBoardDataSource.h"
#include "collapse/DataModels/Board/KVPiece.h"
#include "collapse/DataModels/KVBoardDataModel.h"
#include "collapse/KVCollapseServiceLocator.h"
#include "collapse/KVNewPiece.h"
#include "platform/system/Random.h"

namespace korvane::collapse {

NewPieceFiller::NewPieceFiller(BoardDataModel* model) : m_model(model) {}
NewPieceFiller::~NewPieceFiller() = default;

int drawableTypeCount(BoardDataModel* model)
{
    // A missing model or source counts as one type, and the clamp below keeps the divisor in fill
    // from being 0.
    int count = model != nullptr && model->getSource() != nullptr ? model->getSource()->getTypeCount() : 1;
    return count < 1 ? 1 : count;
}

std::vector<NewPiece*> RandomNewPieceFiller::fill(std::vector<PieceMovement*> movements)
{
    std::vector<NewPiece*> pieces;
    pieces.reserve(movements.size());
    const long types = drawableTypeCount(m_model);
    CollapseServiceLocator* locator = CollapseServiceLocator::peekInstance();
    PieceFactory* factory = locator != nullptr ? locator->getPieceFactory() : nullptr;
    for (PieceMovement* movement : movements)
    {
        int type = static_cast<int>(platform::random::lrand48() % types);
        // The installed factory may build its own kind of piece; a plain Piece stands in when
        // there is no locator or factory.
        std::shared_ptr<Piece> piece = factory != nullptr ? factory->createPiece(type) : std::make_shared<Piece>(type);
        pieces.push_back(new NewPiece(std::move(piece), movement));
    }
    return pieces;
}

} // namespace korvane::collapse
