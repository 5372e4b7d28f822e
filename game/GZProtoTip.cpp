/*
 * Reads one tip from its definition record and decides by its two level bounds whether it fits a
 * given level.
 */
#include "game/GZProtoTip.h"

#include "game/GZProtoFieldReader.h"

namespace korvane::glazons {

using namespace proto;

ProtoTip::ProtoTip(const data::Value& record)
    : proto_id(readInt(record, "proto_id")),
      text(readText(record, "text")),
      tip_img(readText(record, "tip_img")),
      character_img(readText(record, "character_img")),
      is_detailed(readBool(record, "is_detailed")),
      level_min(readInt(record, "level_min")),
      level_max(readInt(record, "level_max"))
{
}

bool ProtoTip::suitsLevel(int level) const
{
    if (level < 0)
        return true;
    // Both bounds are inclusive. With level_min 10 and level_max 0, level 9 is refused while 10
    // and 500 are accepted.
    return (level_min == 0 || level_min <= level) && (level_max == 0 || level_max >= level);
}

} // namespace korvane::glazons
