// A player goal of the game's data, kept in the data store and reported to the platform game networks.
#pragma once

#include "data/KVValue.h"

#include <string>

namespace korvane::native
{

class Achievement
{
public:
    virtual ~Achievement() = default;
    virtual bool configure(const data::Value& definition) = 0;
    virtual std::string getId() const = 0;
    virtual std::string getGameCenterId() const = 0;
    virtual std::string getGooglePlusId() const = 0;
    virtual std::string getGameCircleId() const = 0;
    virtual std::string getTitle() const = 0;
    virtual std::string getDescription() const = 0;
    virtual std::string getLocalizedTitle() = 0;
    virtual std::string getLocalizedDescription() = 0;
    virtual float getProgressPercentage() const = 0;
    // Progress of at least 100.
    virtual bool isComplete() const { return getProgressPercentage() >= 100.0f; }
    virtual void reportProgress() = 0;
};

} // namespace korvane::native
