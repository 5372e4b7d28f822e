// The counters a level file gives one cell: every integer entry of its "cells" object.
#pragma once

#include "data/KVValue.h"

#include <map>
#include <ostream>
#include <string>

namespace korvane::collapse {

class CellDescription
{
public:
    CellDescription();
    explicit CellDescription(const data::Value& value);

    int getCountForKey(const std::string& key) const;
    // True when the cell starts the level holding a piece (no blocking obstacle on it).
    bool requiresPiece() const;
    const std::map<std::string, int>& getCounters() const { return m_counters; }
    void setCountForKey(const std::string& key, int value) { m_counters[key] = value; }

private:
    std::map<std::string, int> m_counters;
};

std::ostream& operator<<(std::ostream& out, const CellDescription& description);

} // namespace korvane::collapse
