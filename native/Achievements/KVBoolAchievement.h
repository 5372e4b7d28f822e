// An achievement that is either done or not; stored as "achievements/<id>/complete".
#pragma once

#include "native/Achievements/KVBaseAchievement.h"

namespace korvane::native
{

class BoolAchievement : public BaseAchievement
{
public:
    static const std::string kDataKeyComplete;

    // Stores false only when nothing is stored yet, so progress survives a second configure.
    bool configure(const data::Value& definition) override;
    float getProgressPercentage() const override;
    virtual void complete();
};

} // namespace korvane::native
