/*
 * Keeps a level's count of remaining moves, over a base class whose defaults count nothing.
 * Decrementing and adding store the new count before calling the listener, so it can read the
 * current value; resetting notifies nobody.
 */
#include "collapse/DataModels/KVLevelLimit.h"

#include <climits>

namespace korvane::collapse {

LevelLimit::~LevelLimit() = default;

bool LevelLimit::decrementLimit() { return false; }

bool LevelLimit::addLimit(int) { return false; }

void LevelLimit::reset() {}

void LevelLimit::notifyLimitChanged(int change)
{
    // Calling an empty std::function throws, so a limit without a listener skips it.
    if (m_limitChangedCallback)
        m_limitChangedCallback(change);
}

MovesLimit::MovesLimit(int moves) : m_initialMoves(moves), m_remaining(moves) {}

// The count can pass below zero: at -2, adding 3 leaves 1 and the limit is no longer reached.
bool MovesLimit::isReached() { return m_remaining < 1; }

// The counts come from level files and boosters: they stop at the int limits instead of wrapping.
bool MovesLimit::decrementLimit()
{
    if (m_remaining > INT_MIN)
        m_remaining -= 1;
    notifyLimitChanged(-1);
    return true;
}

bool MovesLimit::addLimit(int n)
{
    const long long sum = static_cast<long long>(m_remaining) + n;
    m_remaining = static_cast<int>(sum > INT_MAX ? INT_MAX : (sum < INT_MIN ? INT_MIN : sum));
    // The listener gets n as requested, even when the clamp applied less.
    notifyLimitChanged(n);
    return true;
}

void MovesLimit::reset() { m_remaining = m_initialMoves; }

std::string MovesLimit::limitProgress() const { return " Moves Remaining : " + std::to_string(limitRemaining()); }

int MovesLimit::limitRemaining() const { return m_remaining; }

std::string MovesLimit::formattedLimitRemaining() const { return std::to_string(limitRemaining()); }

std::ostream& operator<<(std::ostream& out, const MovesLimit& limit)
{
    return out << " Moves Remaining : " << limit.limitRemaining();
}

} // namespace korvane::collapse
