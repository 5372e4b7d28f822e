/*
 * Sets off a staged boxer by building its trigger event. The powerup holds just a stage count,
 * which eventAt passes on with the cell and the replacement, so nothing here records how many
 * stages have fired.
 */
#include "collapse/KVStagedBoxerPowerup.h"

#include "collapse/KVTriggerStagedBoxerPowerupEvent.h"

namespace korvane::collapse {

Powerup::Type StagedBoxerPowerup::s_type;
const std::string StagedBoxerPowerup::s_key = "staged-boxer";

StagedBoxerPowerup::StagedBoxerPowerup(int stageCount) : m_stageCount(stageCount) {}

const std::string& StagedBoxerPowerup::getPowerupKey() const
{
    return s_key;
}
const Powerup::Type* StagedBoxerPowerup::getPowerupType() const
{
    return &s_type;
}
std::shared_ptr<BoardEvent> StagedBoxerPowerup::eventAt(const Point& location,
                                                        std::shared_ptr<Powerup> replacement)
{
    return std::make_shared<TriggerStagedBoxerPowerupEvent>(location, m_stageCount, std::move(replacement));
}
StagedBoxerPowerup::operator char() const
{
    return '}';
}

} // namespace korvane::collapse
