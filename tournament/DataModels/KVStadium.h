// A venue of tournaments, with the next tournament it will hold.
#pragma once

#include "data/KVValue.h"
#include "tournament/DataModels/KVTournament.h"

#include <memory>
#include <string>

namespace korvane::tournament
{

class Stadium
{
public:
    Stadium() = default;
    virtual ~Stadium() = default;
    // Copies share one next-tournament object.
    Stadium(const Stadium&) = default;
    Stadium& operator=(const Stadium&) = default;

    void configure(const data::Value& message);
    // A null message keeps the earlier next tournament; any other builds a new one.
    void setNextTournament(const data::Value& message);

    int getId() const;
    std::string getName() const;
    std::string getInternalName() const;
    int getRequiredAchievementLevel() const;
    // Empty until a message named one.
    const std::shared_ptr<Tournament>& getNextTournament() const { return m_nextTournament; }

private:
    data::Value m_values = data::Value(data::Value::kMap);
    std::shared_ptr<Tournament> m_nextTournament;
};

} // namespace korvane::tournament
