/*
 * Empties the tutorial node on request or when disabled; disabling goes through the virtual
 * clearTutorial, so overrides take part.
 */
#include "levelnodes/Controllers/KVMoveTutorial.h"

#include "platform/stage/Node.h"

namespace korvane::levelnodes {

void MoveTutorial::clearTutorial()
{
    if (m_tutorialNode)
        m_tutorialNode->removeAllChildren();
}

void MoveTutorial::setEnabled(bool enabled)
{
    if (!enabled)
        clearTutorial();
}

} // namespace korvane::levelnodes
