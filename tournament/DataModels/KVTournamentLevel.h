// One level of a tournament: the world-map level that is played as it.
#pragma once

#include "data/KVValue.h"

#include <string>

namespace korvane::tournament
{

class TournamentLevel
{
public:
    TournamentLevel() = default;
    virtual ~TournamentLevel() = default;
    TournamentLevel(const TournamentLevel&) = default;
    TournamentLevel& operator=(const TournamentLevel&) = default;

    void configure(const data::Value& message);

    int getWorldNumber() const;
    int getLevelNumber() const;

private:
    data::Value m_values = data::Value(data::Value::kMap);
};

} // namespace korvane::tournament
