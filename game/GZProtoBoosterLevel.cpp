/*
 * Copies one level record into typed fields through the shared readers, except reserved, which is
 * fixed at -1 whatever the record holds.
 */
#include "game/GZProtoBoosterLevel.h"

#include "game/GZProtoFieldReader.h"

namespace korvane::glazons {

using namespace proto;

ProtoBoosterLevel::ProtoBoosterLevel(const data::Value& record)
    : proto_id(readInt(record, "proto_id")),
      next(readInt(record, "next")),
      reserved(-1),
      match_count(readInt(record, "match_count")),
      power(readInt(record, "power")),
      transaction_id(readText(record, "transaction_id")),
      auto_fire(readBool(record, "auto_fire"))
{
}

} // namespace korvane::glazons
