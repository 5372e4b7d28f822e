/*
 * Copies the image names of one piece out of its definition record during construction. A key that
 * holds an array or object leaves its field empty, and the fields after it are still read.
 */
#include "game/GZProtoPiece.h"

#include "game/GZProtoFieldReader.h"

namespace korvane::glazons {

using namespace proto;

ProtoPiece::ProtoPiece(const data::Value& record)
    : proto_id(readInt(record, "proto_id")),
      sprite(readText(record, "sprite")),
      linear_powerup_h(readText(record, "linear_powerup_h")),
      linear_powerup_v(readText(record, "linear_powerup_v")),
      egg_sprite(readText(record, "egg_sprite")),
      dino_sprite(readText(record, "dino_sprite")),
      freeze(readText(record, "freeze")),
      freezeBoxer(readText(record, "freezeBoxer")),
      freezeLinearV(readText(record, "freezeLinearV")),
      freezeLinearH(readText(record, "freezeLinearH")),
      boxer(readText(record, "boxer")),
      add_v_shooter_animation(readText(record, "add_v_shooter_animation"))
{
}

} // namespace korvane::glazons
