/*
 * Reads one booster record and indexes its levels by number. A level entry that is not an object
 * is logged and dropped while the rest are kept.
 */
#include "game/GZProtoBooster.h"

#include "game/GZProtoFieldReader.h"
#include "utility/KVLog.h"

namespace korvane::glazons {

using data::Value;
using namespace proto;

ProtoBooster::ProtoBooster(const Value& record)
    : proto_id(readInt(record, "proto_id")),
      name(readText(record, "name")),
      type(readInt(record, "type")),
      piece(readInt(record, "piece")),
      skin(readText(record, "skin")),
      dipsterSkin(readText(record, "dipsterSkin"))
{
    const Value& list = record.at("levels");
    // A record without a levels array keeps its other fields, and every level lookup on it returns
    // null.
    if (list.getType() != Value::kVector)
        return;
    for (auto it = list.vectorConstBegin(); it != list.vectorConstEnd(); ++it)
    {
        // A stray scalar would otherwise become a blank level 0 and shadow the real first level.
        if (it->getType() != Value::kMap)
        {
            utility::kverror("ProtoBooster %d: skipping a level entry that is not an object", proto_id);
            continue;
        }
        auto level = std::make_shared<ProtoBoosterLevel>(*it);
        levels[level->proto_id] = level;
    }
}

ProtoBoosterLevel* ProtoBooster::getBoosterLevel(int level) const
{
    auto found = levels.find(level);
    // The map's shared pointer keeps the level alive; the caller gets no share in it.
    return found == levels.end() ? nullptr : found->second.get();
}

} // namespace korvane::glazons
