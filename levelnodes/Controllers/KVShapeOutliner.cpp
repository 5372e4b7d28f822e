/*
 * Empties the outline node on request or when disabled, and does nothing when there is no node.
 */
#include "levelnodes/Controllers/KVShapeOutliner.h"

#include "platform/stage/Node.h"

namespace korvane::levelnodes {

void ShapeOutliner::clearOutline()
{
    if (m_outlineNode)
        m_outlineNode->removeAllChildren();
}

void ShapeOutliner::setEnabled(bool enabled)
{
    if (!enabled && m_outlineNode)
        m_outlineNode->removeAllChildren();
}

} // namespace korvane::levelnodes
