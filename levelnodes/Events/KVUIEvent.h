// The presentation of one kind of board event on the level screen. Presentations hold no data: one
// shared instance serves every event of its kind, also several in flight at once, and whatever an
// animation needs until it completes lives in the closures handed to the engine's actions.
#pragma once

#include <functional>
#include <memory>

namespace korvane::collapse {
class BoardEvent;
class BoardInterpreter;
}

namespace korvane::levelnodes {

class BoardView;
class LevelController;

class UIEvent
{
public:
    // Virtual, although every instance lives in a shared pointer made for its exact class: derived
    // presentations override hooks, and destroying such a class through its own type warns otherwise.
    virtual ~UIEvent() = default;

    using Completion = std::function<void()>;
    // Logged when a child is handed on after its presentation has already completed.
    static constexpr const char* kCompletedChildText = "this event had been completed before processing it";

    // Shows the event on the controller's level screen and calls done exactly once, when the play
    // driver may go on. The plain presentation hands every child on and completes at once.
    virtual void fireEvent(std::shared_ptr<collapse::BoardEvent> event, LevelController* controller,
                           Completion done) const;

    // The board view of the controller's level view; null when the screen has none.
    static BoardView* boardViewOf(const LevelController* controller);
    static collapse::BoardInterpreter* driverOf(const LevelController* controller);
    // Hands the event's children, in order, to the play driver, which presents each and keeps the
    // step open until it completes. A child that was already completed is logged and skipped: handing
    // it on again would complete it twice.
    static void handOnChildren(const std::shared_ptr<collapse::BoardEvent>& event, const LevelController* controller);
    static void handOnChild(const std::shared_ptr<collapse::BoardEvent>& child, const LevelController* controller);
};

// The plain presentation on its own, for kinds without an entry.
class PlainUIEvent final : public UIEvent
{
};

} // namespace korvane::levelnodes
