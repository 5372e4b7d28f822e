// An achievement counted up to its maximum; the count is stored as "achievements/<id>/value".
#pragma once

#include "native/Achievements/KVBaseAchievement.h"

#include <cstdint>

namespace korvane::native
{

class IncrementalAchievement : public BaseAchievement
{
public:
    static const std::string kDataKeyValue;

    // Stores 0 only when nothing is stored yet, so progress survives a second configure.
    bool configure(const data::Value& definition) override;
    float getProgressPercentage() const override;
    // Adds up to the maximum and reports; 0 does nothing, a negative amount is refused.
    virtual void increment(int amount);
    virtual int getCurrentValue() const;
    int32_t getMaxValue() const { return m_maxValue; }

private:
    static int savedCount(const std::string& key);

    int32_t m_maxValue = 1;
};

} // namespace korvane::native
