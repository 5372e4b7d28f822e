// A node of the event tree that one play produces: it changes the board model when it is done,
// adds the events it causes as children, may give score, and is later handed to the user
// interface with a completion callback.
#pragma once

#include "collapse/DataModels/Board/KVPoint.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace korvane::collapse {

class BoardDataModel;
class BoardInterpreterDelegate;

class BoardEvent : public std::enable_shared_from_this<BoardEvent>
{
public:
    // Kinds are told apart by the address of each class's s_type; the byte's value is never read.
    using EventType = unsigned char;
    using EventList = std::vector<std::shared_ptr<BoardEvent>>;

    BoardEvent();
    explicit BoardEvent(BoardDataModel* model);
    explicit BoardEvent(const Point& location);
    BoardEvent(BoardDataModel* model, const Point& location);
    virtual ~BoardEvent();

    // This event must already be owned by a shared pointer (else std::bad_weak_ptr).
    virtual void addChild(std::shared_ptr<BoardEvent> child);
    virtual void setParent(std::shared_ptr<BoardEvent> parent);
    virtual void prepareForUse();
    virtual void doEvent() = 0;
    virtual void notifyDelegate(BoardInterpreterDelegate* delegate, std::function<void()> done) = 0;
    virtual const EventType* getEventType() const;
    virtual std::string getDescription() = 0;
    virtual void setModel(BoardDataModel* model);
    virtual int getScore() const;
    virtual bool canGiveScore() const;

    // Breaks the parent-child cycle once the event has been replayed.
    void clear();
    // Takes a child that never ran out of the tree (a play cut short at its event limit).
    void removeChild(const BoardEvent* child);
    bool isCleared() const { return m_cleared; }
    EventList childrenAtTriggerPoint(const Point& point) const;

    std::shared_ptr<BoardEvent> getParent() const { return m_parent; }
    const EventList& getChildren() const { return m_children; }
    BoardDataModel* getModel() const { return m_model; }
    const Point& getLocation() const { return m_location; }
    void setLocation(const Point& location) { m_location = location; }
    bool getGivesScore() const { return m_givesScore; }
    void setGivesScore(bool givesScore) { m_givesScore = givesScore; }

protected:
    // The usual hand-over: the event itself and the completion go to the delegate's handleEvent.
    void notifyDelegateWithSelf(BoardInterpreterDelegate* delegate, std::function<void()> done);

    std::shared_ptr<BoardEvent> m_parent;
    EventList m_children;
    BoardDataModel* m_model = nullptr;
    Point m_location = Point::NULL_POINT;
    bool m_givesScore = true;
    bool m_cleared = false;
};

// Points joined for log descriptions, as the stream form writes them.
std::string describeAt(const std::string& prefix, const Point& location);

} // namespace korvane::collapse
