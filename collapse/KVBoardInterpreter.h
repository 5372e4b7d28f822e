// The play driver of one level scene: checks a play, has the board model compute all of it at
// once, then replays the computed steps to its delegate one at a time, driven only by the
// delegate's completion callbacks. It writes a trace of every play to standard output.
#pragma once

#include "collapse/KVBoardInterpreterDelegate.h"

#include <deque>
#include <functional>
#include <memory>
#include <vector>

namespace korvane::collapse {

class BoardDataModel;
class BoardDelta;
class BoardEvent;
class CollapseDelta;
class PieceMovement;
class Play;

class BoardInterpreter
{
public:
    explicit BoardInterpreter(std::shared_ptr<BoardDataModel> model);
    virtual ~BoardInterpreter();
    BoardInterpreter(const BoardInterpreter&) = delete;
    BoardInterpreter& operator=(const BoardInterpreter&) = delete;

    void setDelegate(BoardInterpreterDelegate* delegate) { m_delegate = delegate; }
    BoardInterpreterDelegate* getDelegate() const { return m_delegate; }

    // The play must have its model; false (and no call of done) when the play was refused.
    bool beginPlay(std::shared_ptr<Play> play, std::function<void()> done);
    // For the presentation layer: replays a child event.
    void processEvent(std::shared_ptr<BoardEvent> event);
    // False when no viable arrangement was found.
    bool scramble();
    void clearBoardEvents();

    std::shared_ptr<BoardDataModel> getModel() const { return m_model; }
    // True while a replay is under way.
    bool isReplaying() const { return m_replaying; }

private:
    void takeSteps(BoardDelta& delta);
    void processCollapse();
    void eventCompleted(const std::shared_ptr<BoardEvent>& event);
    void prepareCollapse();
    void processMovements(std::function<void()> continuation);
    std::function<void()> completionFor(const std::shared_ptr<BoardEvent>& event);
    void releaseMovements();

    std::shared_ptr<BoardDataModel> m_model;
    BoardInterpreterDelegate* m_delegate = nullptr;
    std::function<void()> m_playCompletion;
    std::deque<CollapseDelta*> m_pendingSteps;
    std::vector<PieceMovement*> m_currentMovements;
    std::vector<std::shared_ptr<BoardEvent>> m_outstandingEvents;
    bool m_moved = false;
    bool m_replaying = false;
    bool m_awaitingEvents = false;
    // Completions handed out for an earlier step must not act on a later one.
    unsigned m_stepSerial = 0;
};

} // namespace korvane::collapse
