/*
 * Fills one goal from its definition record while it is constructed, each field through a shared
 * reader.
 */
#include "game/GZProtoGoal.h"

#include "game/GZProtoFieldReader.h"

namespace korvane::glazons {

using data::Value;
using namespace proto;

// The offsets pass through an integer, so 12.7 is stored as 12.0f. The scale asks exists() first
// because readFloat falls back to 0.0, not to 1.0.
ProtoGoal::ProtoGoal(const Value& record)
    : proto_id(readInt(record, "proto_id")),
      name(readText(record, "name")),
      identifier(readText(record, "identifier")),
      glazonSpineType(readText(record, "glazonSpineType")),
      glazonSpineJson(readText(record, "glazonSpineJson")),
      glazonSpineAtlas(readText(record, "glazonSpineAtlas")),
      glazonSpineOffsetX(static_cast<float>(readInt(record, "glazonSpineOffsetX"))),
      glazonSpineOffsetY(static_cast<float>(readInt(record, "glazonSpineOffsetY"))),
      glazonSpineScale(record.exists("glazonSpineScale") ? readFloat(record, "glazonSpineScale") : 1.0f)
{
}

} // namespace korvane::glazons
