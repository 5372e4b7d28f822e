/*
 * Copies the id and texts of one stadium out of its definition record during construction; a text
 * of the wrong shape becomes an empty string and does not stop the load.
 */
#include "game/GZProtoStadium.h"

#include "game/GZProtoFieldReader.h"

namespace korvane::glazons {

using namespace proto;

ProtoStadium::ProtoStadium(const data::Value& record)
    : proto_id(readInt(record, "proto_id")),
      identifier(readText(record, "identifier")),
      path(readText(record, "path")),
      available(readText(record, "available")),
      unavailable(readText(record, "unavailable")),
      selected(readText(record, "selected")),
      stadium(readText(record, "stadium")),
      background(readText(record, "background"))
{
}

} // namespace korvane::glazons
