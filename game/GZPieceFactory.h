// Makes the game's pieces: dinosaurs and eggs, climbers, and coloured (possibly magic) pieces.
#pragma once

#include "collapse/DataModels/Board/KVPiece.h"

namespace korvane::glazons {

class PieceFactory : public collapse::PieceFactory
{
public:
    std::shared_ptr<collapse::Piece> createPiece(const collapse::PieceDescription& description, int colour) override;
    std::shared_ptr<collapse::Piece> createPiece(int colour) override;
    using collapse::PieceFactory::createPiece;
};

} // namespace korvane::glazons
