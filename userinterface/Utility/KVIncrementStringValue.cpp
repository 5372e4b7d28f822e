/*
 * Turns an action's progress into a number on a label: update interpolates between the two ends,
 * rounds, and writes the formatted result. clone and reverse go through create and share the
 * label, reverse with the ends swapped.
 */
#include "userinterface/Utility/KVIncrementStringValue.h"

#include "utility/KVNumberFormatter.h"

#include <cmath>

namespace korvane::userinterface {

IncrementStringValue* IncrementStringValue::create(float duration, stage::Text* label, unsigned long from,
                                                   unsigned long to)
{
    return stage::create<IncrementStringValue>(duration, label, static_cast<uint32_t>(from),
                                               static_cast<uint32_t>(to));
}

IncrementStringValue::IncrementStringValue(float duration, stage::Text* label, uint32_t from, uint32_t to)
    : m_label(label), m_from(from), m_to(to)
{
    initWithDuration(duration);
}

stage::FiniteTimeAction* IncrementStringValue::clone() const
{
    return create(duration_, m_label.get(), m_from, m_to);
}

stage::FiniteTimeAction* IncrementStringValue::reverse() const
{
    return create(duration_, m_label.get(), m_to, m_from);
}

void IncrementStringValue::update(float t)
{
    if (!m_label)
        return;
    const float from = static_cast<float>(m_from);
    const float to = static_cast<float>(m_to);
    // Counting 100 to 200, t = 0.256 gives round(125.6) = 126; counting 200 to 100 it gives
    // round(174.4) = 174.
    const float value = m_from < m_to ? std::round(from + (to - from) * t) : std::round(from - (from - to) * t);
    // Converting a negative float to an unsigned type is undefined, so anything at or below zero
    // shows as 0.
    const unsigned long long shown = value <= 0.0f ? 0ULL : static_cast<unsigned long long>(value);
    m_label->setString(utility::NumberFormatter().toString(shown));
}

} // namespace korvane::userinterface
