/*
 * Implements a line powerup whose rotation is an index into the geometry's half directions. The
 * rotation is fixed at construction, either given or drawn at random, and later selects both the
 * trigger event's direction and the board letter.
 */
#include "collapse/KVLinearPowerup.h"

#include "collapse/DataModels/Board/KVBoardGeometry.h"
#include "collapse/KVCollapseServiceLocator.h"
#include "collapse/KVGameDefinition.h"
#include "collapse/KVTriggerLinearPowerupEvent.h"
#include "platform/system/Random.h"

namespace korvane::collapse {

Powerup::Type LinearPowerup::s_type;
const std::string LinearPowerup::s_key = "stinger";

// Any missing link from locator to geometry, or an empty direction list, gives 2. The result is
// therefore never zero, which the random constructor needs for its modulo.
unsigned LinearPowerup::halfDirectionCount()
{
    CollapseServiceLocator* locator = CollapseServiceLocator::peekInstance();
    GameDefinition* definition = locator != nullptr ? locator->getGameDefinition() : nullptr;
    BoardGeometry* geometry = definition != nullptr ? definition->getGeometry() : nullptr;
    size_t count = geometry != nullptr ? geometry->getHalfDirections().size() : 0;
    return count > 0 ? static_cast<unsigned>(count) : 2u;
}

LinearPowerup::LinearPowerup(unsigned rotation) : m_rotation(rotation) {}

// lrand48 is never negative, so with 3 half directions a draw of 7 gives rotation 1, and the
// results stay within 0 to 2.
LinearPowerup::LinearPowerup()
    : m_rotation(static_cast<uint32_t>(static_cast<unsigned long>(platform::random::lrand48()) %
                                       halfDirectionCount()))
{}

const std::string& LinearPowerup::getPowerupKey() const
{
    return s_key;
}
const Powerup::Type* LinearPowerup::getPowerupType() const
{
    return &s_type;
}

std::shared_ptr<BoardEvent> LinearPowerup::eventAt(const Point& location,
                                                   std::shared_ptr<Powerup> replacement)
{
    return std::make_shared<TriggerLinearPowerupEvent>(location, static_cast<int>(m_rotation), m_range,
                                                       std::move(replacement));
}

LinearPowerup::operator char() const
{
    return getOrientationCharacter(static_cast<int>(m_rotation));
}

// Only rotations 0 to 2 have a letter; a value such as 3 gives a space.
char LinearPowerup::getOrientationCharacter(int rotation)
{
    switch (rotation)
    {
    case 0: return '|';
    case 1: return '/';
    case 2: return '\\';
    default: return ' ';
    }
}

} // namespace korvane::collapse
