/*
 * Links events into a tree that is held together by shared pointers in both directions, parent to
 * child and child to parent. Adding a child also passes the board model down, which is how an
 * event created during a play gets its model before it runs. Because of the two-way links a tree
 * can't free itself: clear or removeChild has to cut it.
 */
#include "collapse/KVBoardEvent.h"

#include "collapse/KVBoardInterpreterDelegate.h"

#include <algorithm>

namespace korvane::collapse {

BoardEvent::BoardEvent() = default;
BoardEvent::BoardEvent(BoardDataModel* model) : m_model(model) {}
BoardEvent::BoardEvent(const Point& location) : m_location(location) {}
BoardEvent::BoardEvent(BoardDataModel* model, const Point& location) : m_model(model), m_location(location) {}
BoardEvent::~BoardEvent() = default;

void BoardEvent::addChild(std::shared_ptr<BoardEvent> child)
{
    if (!child)
        return;
    m_children.push_back(child);
    child->setParent(shared_from_this());
    // The model is passed on only at this moment; a later setModel on the parent doesn't reach
    // children it already has.
    child->setModel(m_model);
}

void BoardEvent::setParent(std::shared_ptr<BoardEvent> parent) { m_parent = std::move(parent); }

void BoardEvent::prepareForUse() {}

const BoardEvent::EventType* BoardEvent::getEventType() const { return nullptr; }

void BoardEvent::setModel(BoardDataModel* model) { m_model = model; }

int BoardEvent::getScore() const { return 0; }

bool BoardEvent::canGiveScore() const { return m_givesScore; }

void BoardEvent::clear()
{
    // The parent may hold the last other reference to this event, so the caller must keep its own
    // shared pointer during the call.
    m_parent.reset();
    m_children.clear();
    m_model = nullptr;
    m_cleared = true;
}

void BoardEvent::removeChild(const BoardEvent* child)
{
    auto it = std::find_if(m_children.begin(), m_children.end(),
                           [child](const std::shared_ptr<BoardEvent>& mine) { return mine.get() == child; });
    if (it == m_children.end())
        return;
    // Kept alive past the erase, because its parent link is still read and reset below.
    std::shared_ptr<BoardEvent> removed = std::move(*it);
    m_children.erase(it);
    // A child that has since been given another parent keeps that link.
    if (removed->m_parent.get() == this)
        removed->m_parent.reset();
}

BoardEvent::EventList BoardEvent::childrenAtTriggerPoint(const Point& point) const
{
    EventList result;
    for (const auto& child : m_children)
    {
        if (child->getLocation() == point)
            result.push_back(child);
    }
    return result;
}

void BoardEvent::notifyDelegateWithSelf(BoardInterpreterDelegate* delegate, std::function<void()> done)
{
    std::shared_ptr<BoardEvent> self = shared_from_this();
    if (delegate != nullptr)
        delegate->handleEvent(self, std::move(done));
}

std::string describeAt(const std::string& prefix, const Point& location)
{
    // Built without a string stream: the driver's trace asks for a description of every event.
    std::string text;
    text.reserve(prefix.size() + 16);
    text += prefix;
    text += toString(location);
    return text;
}

} // namespace korvane::collapse
