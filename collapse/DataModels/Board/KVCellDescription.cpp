/*
 * Reads one cell's level counts and decides from them whether the cell needs a piece. Keys are
 * kept as the level spells them and counts stay unscaled, so an unfamiliar key with an integer
 * value is stored as well.
 */
#include "collapse/DataModels/Board/KVCellDescription.h"

#include "collapse/DataModels/Board/KVValueReading.h"

#include <iomanip>

namespace korvane::collapse {

CellDescription::CellDescription() = default;

CellDescription::CellDescription(const data::Value& value)
{
    // Anything but an object leaves the counters empty, which reads as a cell without obstacles.
    if (value.getType() != data::Value::kMap)
        return;
    for (auto it = value.mapBegin(); it != value.mapEnd(); ++it)
    {
        int number = 0;
        // An entry that readInteger refuses is left out, so it reads as 0 like a missing one.
        if (readInteger(it->second, number))
            m_counters[it->first] = number;
    }
}

int CellDescription::getCountForKey(const std::string& key) const
{
    auto it = m_counters.find(key);
    return it == m_counters.end() ? 0 : it->second;
}

bool CellDescription::requiresPiece() const
{
    // Freeze and honey are not among the blocking keys: a cell with just freeze 1 still needs a
    // piece, one with rock 1 does not.
    static const char* const blocking[] = {"punk",      "passthrough",        "bear",          "bearNeighbor",
                                           "ladybug",   "ladybugNeighbor",    "watermelon",    "watermelonNeighbor",
                                           "watermelonTie", "mole",           "moleHole",      "rock",
                                           "yeti"};
    for (const char* key : blocking)
    {
        if (getCountForKey(key) != 0)
            return false;
    }
    return true;
}

std::ostream& operator<<(std::ostream& out, const CellDescription& description)
{
    // Each row pairs the lookup key with its printed label; they differ for "full-punk".
    static const std::pair<const char*, const char*> rows[] = {
        {"honey", "honey"},
        {"punk", "punk"},
        {"passthrough", "passthrough"},
        {"bear", "bear"},
        {"bearNeighbor", "bearNeighbor"},
        {"ladybug", "ladybug"},
        {"ladybugNeighbor", "ladybugNeighbor"},
        {"watermelon", "watermelon"},
        {"watermelonNeighbor", "watermelonNeighbor"},
        {"watermelonTie", "watermelonTie"},
        {"warpEntry", "warpEntry"},
        {"warpExit", "warpExit"},
        {"mole", "mole"},
        {"moleHole", "moleHole"},
        {"full-punk", "full punk"},
        {"rock", "rock"},
        {"yeti", "yeti"},
    };
    out << "{\n";
    for (const auto& row : rows)
        out << "{" << std::left << std::setw(18) << row.second << ": " << description.getCountForKey(row.first) << " }";
    out << "\n}";
    return out;
}

} // namespace korvane::collapse
