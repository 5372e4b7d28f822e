/*
 * Reports clicks on an enabled map step to its book, plays the unlock highlight and compares steps
 * by name; a free function parses step numbers.
 */
#include "userinterface/Nodes/World/Steps/KVWorldCharacterStep.h"

#include "platform/stage/Actions.h"
#include "platform/stage/Ease.h"
#include "userinterface/Nodes/World/KVWorldBook.h"

#include <cerrno>
#include <cstdlib>
#include <limits>

namespace korvane::userinterface {

void WorldCharacterStep::onStepClicked(stage::Node*)
{
    if (isEnabled() && m_book != nullptr)
        m_book->onStepButtonClicked(this);
}

// Grows the step, then shrinks it to scale 1, and returns the total time so that a caller can wait
// for the end.
float WorldCharacterStep::highlightUnlocked()
{
    auto* grow = stage::Ease::create(stage::Ease::Curve::InOut,
                                     stage::ScaleTo::create(kHighlightHalfDuration, kHighlightScale), 1.0f);
    auto* shrink = stage::Ease::create(stage::Ease::Curve::In, stage::ScaleTo::create(kHighlightHalfDuration, 1.0f), 1.0f);
    auto* sequence = stage::Sequence::create({grow, shrink});
    const float duration = sequence->getDuration();
    runAction(sequence);
    return duration;
}

bool WorldCharacterStep::isEqual(const WorldCharacterStep* other) const
{
    return other != nullptr && other->getName() == getName();
}

// Accepts one to ten decimal digits, leading zeros included, so "007" gives 7 while "-1" and "4a"
// fail. out is written only on success.
bool parseStepNumber(const std::string& text, int& out)
{
    if (text.empty() || text.size() > 10)
        return false;
    long value = 0;
    for (char c : text)
    {
        if (c < '0' || c > '9')
            return false;
        value = value * 10 + (c - '0');
    }
    if (value > std::numeric_limits<int>::max())
        return false;
    out = static_cast<int>(value);
    return true;
}

} // namespace korvane::userinterface
