// A quest of the platform's game network, completed there and kept until the game rewards it.
#pragma once

#include "data/KVValue.h"

#include <string>

namespace korvane::native
{

class Quest
{
public:
    virtual ~Quest() = default;
    virtual bool configure(const data::Value& value) = 0;
    virtual data::Value asValue() const = 0;
    // The game's class gives the reward.
    virtual void provideReward() = 0;
    virtual std::string getId() const = 0;
    virtual std::string getTitle() const = 0;
    virtual std::string getDescription() const = 0;
    virtual std::string getImageUrl() const = 0;
    virtual std::string getRewardJson() const = 0;
};

} // namespace korvane::native
