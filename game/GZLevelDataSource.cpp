/*
 * Extracts the booster ids from the same descriptor the engine's level is built on; the base is
 * constructed first, so getRoot() is ready when the ids are read.
 */
#include "game/GZLevelDataSource.h"

namespace korvane::glazons {

LevelDataSource::LevelDataSource(std::string text, bool isFilePath)
    : collapse::LevelDataSource(std::move(text), isFilePath), m_boosterIds(boosterIdsFromLevelDescriptor(getRoot()))
{
}

LevelDataSource::LevelDataSource(const data::Value& descriptor)
    : collapse::LevelDataSource(descriptor), m_boosterIds(boosterIdsFromLevelDescriptor(descriptor))
{
}

std::vector<int> LevelDataSource::boosterIdsFromLevelDescriptor(const data::Value& descriptor)
{
    std::vector<int> ids;
    if (descriptor.getType() != data::Value::kMap)
        return ids;
    // Absent keys leave no gap: with only "boosterbar2" set to 7 the result is {7}, so an index in
    // the list is not a bar position.
    for (const char* key : {"boosterbar1", "boosterbar2"})
    {
        if (descriptor.exists(key))
            ids.push_back(descriptor.at(key).asInt());
    }
    return ids;
}

} // namespace korvane::glazons
