// One piece colour of the game: the images of the piece in each of its looks. The id is the piece
// type of the board.
#pragma once

#include "data/KVValue.h"

#include <string>

namespace korvane::glazons {

class ProtoPiece
{
public:
    explicit ProtoPiece(const data::Value& record);

    int proto_id = 0;
    std::string sprite;
    std::string linear_powerup_h;
    std::string linear_powerup_v;
    std::string egg_sprite;
    std::string dino_sprite;
    std::string freeze;
    std::string freezeBoxer;
    std::string freezeLinearV;
    std::string freezeLinearH;
    std::string boxer;
    std::string add_v_shooter_animation;
};

} // namespace korvane::glazons
