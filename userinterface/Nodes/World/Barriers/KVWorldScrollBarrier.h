// An invisible node of a map page that, once scrolled into view, holds itself on one edge of the
// screen: the book moves its scroll view by the barrier's offset, so the map cannot go past it.
#pragma once

#include "platform/stage/Node.h"

namespace korvane::userinterface {

class WorldScrollBarrier : public stage::Node
{
public:
    static WorldScrollBarrier* create(bool leftSide) { return stage::create<WorldScrollBarrier>(leftSide); }

    explicit WorldScrollBarrier(bool leftSide) : m_leftSide(leftSide) {}

    // Left side: held at or left of the screen's left edge; else at or right of its right edge.
    // Sets the offset that brings it back (0 when it is not overtaken).
    virtual bool isOverTaken();
    virtual void showBarrier() {}

    float getOffset() const { return m_offset; }
    bool isLeftSide() const { return m_leftSide; }

    const char* className() const override { return "WorldScrollBarrier"; }

protected:
    void clearOffset() { m_offset = 0.0f; }

private:
    bool m_leftSide;
    float m_offset = 0.0f;
};

} // namespace korvane::userinterface
