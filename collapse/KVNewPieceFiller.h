// Chooses the pieces that drop in during a play; the game installs its own.
#pragma once

#include <vector>

namespace korvane::collapse {

class BoardDataModel;
class NewPiece;
class PieceMovement;

class NewPieceFiller
{
public:
    explicit NewPieceFiller(BoardDataModel* model);
    virtual ~NewPieceFiller();
    // One new piece per movement, in the same order; the caller owns them.
    virtual std::vector<NewPiece*> fill(std::vector<PieceMovement*> movements) = 0;

protected:
    BoardDataModel* m_model;
};

// Colours drawn uniformly among the level's types.
class RandomNewPieceFiller : public NewPieceFiller
{
public:
    using NewPieceFiller::NewPieceFiller;
    std::vector<NewPiece*> fill(std::vector<PieceMovement*> movements) override;
};

// The level's number of colours, at least 1 so that a random draw always has a type to give.
int drawableTypeCount(BoardDataModel* model);

} // namespace korvane::collapse
