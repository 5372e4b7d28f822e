/*
 * A powerup that keeps a list of axis indices and passes it on to the trigger event it builds. The
 * same list picks its board character, so what is drawn and what is fired come from one source.
 */
#include "collapse/KVMultipleLinearPowerup.h"

#include "collapse/KVTriggerMultipleLinearPowerupEvent.h"
#include "platform/system/Random.h"

namespace korvane::collapse {

Powerup::Type MultipleLinearPowerup::s_type;
const std::string MultipleLinearPowerup::s_key = "multiple-stinger";

MultipleLinearPowerup::MultipleLinearPowerup(std::vector<uint32_t> rotations)
    : m_rotations(std::move(rotations))
{}

MultipleLinearPowerup::MultipleLinearPowerup()
{
    const unsigned count = halfDirectionCount();
    // The draw is made unsigned before the remainder is taken, so the index stays within 0 to
    // count - 1; count must not be 0.
    const uint32_t first =
        static_cast<uint32_t>(static_cast<unsigned long>(platform::random::lrand48()) % count);
    // The remainder wraps the second axis round: with count 3 and first 2 the pair is {2, 0}.
    m_rotations = {first, (first + 1) % count};
}

const std::string& MultipleLinearPowerup::getPowerupKey() const
{
    return s_key;
}
const Powerup::Type* MultipleLinearPowerup::getPowerupType() const
{
    return &s_type;
}

std::shared_ptr<BoardEvent> MultipleLinearPowerup::eventAt(const Point& location,
                                                           std::shared_ptr<Powerup> replacement)
{
    return std::make_shared<TriggerMultipleLinearPowerupEvent>(location, m_rotations, std::move(replacement));
}

MultipleLinearPowerup::operator char() const
{
    return getOrientationCharacter(m_rotations);
}

// For two different axes from 0 to 2 the order does not matter: {0, 1} and {1, 0} both give '+'.
char MultipleLinearPowerup::getOrientationCharacter(const std::vector<uint32_t>& rotations)
{
    if (rotations.size() != 2)
        return ' ';
    switch (rotations[0])
    {
    case 0: return rotations[1] == 1 ? '+' : 't';
    case 1: return rotations[1] != 0 ? 'x' : '+';
    case 2: return rotations[1] != 0 ? 'x' : 't';
    default: return ' ';
    }
}

} // namespace korvane::collapse
