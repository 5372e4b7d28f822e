// A boxer that blasts once per stage, one collapse after another, following its falling piece.
#pragma once

#include "collapse/KVPowerup.h"

#include <cstdint>
#include <vector>

namespace korvane::collapse {

class StagedBoxerPowerup : public Powerup
{
public:
    static Type s_type;
    static const std::string s_key;

    explicit StagedBoxerPowerup(int stageCount);

    const std::string& getPowerupKey() const override;
    const Type* getPowerupType() const override;
    std::shared_ptr<BoardEvent> eventAt(const Point& location, std::shared_ptr<Powerup> replacement) override;
    operator char() const override;

    int32_t getStageCount() const { return m_stageCount; }

private:
    int32_t m_stageCount;
};

} // namespace korvane::collapse
