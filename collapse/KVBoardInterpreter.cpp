#include "collapse/KVBoardInterpreter.h"

#include "collapse/DataModels/KVBoardDataModel.h"
#include "collapse/KVBoardDelta.h"
#include "collapse/KVBoardEvent.h"
#include "collapse/KVBoardScrambleEvent.h"
#include "collapse/KVPieceMovement.h"
#include "collapse/KVPlay.h"

#include <algorithm>
#include <iostream>

namespace korvane::collapse {

namespace {

// The trace is buffered (no flush per line) and its descriptions are built only while standard
// output still takes text: a runner that sends the trace nowhere does not pay for formatting it.
bool tracing() { return std::cout.good(); }

} // namespace

BoardInterpreter::BoardInterpreter(std::shared_ptr<BoardDataModel> model) : m_model(std::move(model)) {}

BoardInterpreter::~BoardInterpreter()
{
    clearBoardEvents();
    for (CollapseDelta* step : m_pendingSteps)
    {
        for (const auto& event : step->getEvents())
            event->clear();
        delete step;
    }
    releaseMovements();
    // Trees of an unfinished replay are reference cycles; break them so they are freed.
    for (auto& event : m_outstandingEvents)
        event->clear();
}

void BoardInterpreter::clearBoardEvents() {}

void BoardInterpreter::releaseMovements()
{
    for (PieceMovement* movement : m_currentMovements)
        delete movement;
    m_currentMovements.clear();
}

bool BoardInterpreter::beginPlay(std::shared_ptr<Play> play, std::function<void()> done)
{
    const bool trace = tracing();
    if (trace)
        std::cout << "\n**********\n";
    if (play == nullptr)
    {
        if (trace)
            std::cout << "Failed play (none)\n";
        return false;
    }
    if (!play->canPlay() || m_model == nullptr)
    {
        if (trace)
            std::cout << "Failed play " << play->getDescription() << '\n';
        return false;
    }
    if (trace)
        std::cout << "Starting play " << play->getDescription() << '\n';
    m_playCompletion = std::move(done);
    std::shared_ptr<BoardDelta> delta = m_model->boardDeltaForPlay(play);
    if (delta != nullptr)
        takeSteps(*delta);
    m_moved = false;
    m_replaying = true;
    processCollapse();
    return true;
}

void BoardInterpreter::takeSteps(BoardDelta& delta)
{
    while (CollapseDelta* step = delta.takeCollapse())
        m_pendingSteps.push_back(step);
}

void BoardInterpreter::processCollapse()
{
    const bool trace = tracing();
    if (trace)
        std::cout << "Processing collapse\n";
    if (m_pendingSteps.empty())
    {
        if (trace)
            std::cout << "All collapses processed\n\n";
        m_replaying = false;
        if (!m_moved && m_delegate != nullptr)
            m_delegate->zeroPiecesMoved();
        // An empty completion is skipped: a caller with nothing to do after the play is no fault.
        if (m_playCompletion)
        {
            // Kept, since a later scramble ends with the same completion.
            std::function<void()> completion = m_playCompletion;
            completion();
        }
        return;
    }

    CollapseDelta* step = m_pendingSteps.front();
    m_pendingSteps.pop_front();
    releaseMovements();
    m_currentMovements = step->releaseMovements();
    if (!m_currentMovements.empty())
        m_moved = true;
    m_outstandingEvents = step->getEvents();
    delete step;
    ++m_stepSerial;
    m_awaitingEvents = true;

    std::vector<std::shared_ptr<BoardEvent>> roots;
    for (auto& event : m_outstandingEvents)
    {
        if (event->getParent() == nullptr)
            roots.push_back(event);
    }
    if (trace)
    {
        for (auto& root : roots)
            std::cout << "Adding root event " << root->getDescription() << '\n';
    }

    if (roots.empty())
    {
        // A step whose events all have parents would never complete; go straight to its movements.
        m_outstandingEvents.clear();
        if (trace)
            std::cout << "All events completed\n";
        prepareCollapse();
        return;
    }
    // Every root starts before any completes; a delegate that completes at once may already have
    // moved the replay on, so the roots were collected first.
    for (auto& root : roots)
    {
        if (m_delegate != nullptr)
            root->notifyDelegate(m_delegate, completionFor(root));
        else
            eventCompleted(root);
    }
}

std::function<void()> BoardInterpreter::completionFor(const std::shared_ptr<BoardEvent>& event)
{
    unsigned serial = m_stepSerial;
    auto called = std::make_shared<bool>(false);
    return [this, event, serial, called]() {
        // done is called once; a second call, or one for a step already left, changes nothing.
        if (*called || serial != m_stepSerial)
            return;
        *called = true;
        eventCompleted(event);
    };
}

void BoardInterpreter::processEvent(std::shared_ptr<BoardEvent> event)
{
    if (event == nullptr)
        return;
    if (tracing())
        std::cout << "Processing " << event->getDescription() << '\n';
    if (m_delegate != nullptr)
        event->notifyDelegate(m_delegate, completionFor(event));
    else
        eventCompleted(event);
}

void BoardInterpreter::eventCompleted(const std::shared_ptr<BoardEvent>& event)
{
    auto it = std::find(m_outstandingEvents.begin(), m_outstandingEvents.end(), event);
    if (it != m_outstandingEvents.end())
        m_outstandingEvents.erase(it);
    event->clear();
    const bool trace = tracing();
    if (trace)
    {
        if (!m_outstandingEvents.empty())
            std::cout << "First : " << m_outstandingEvents.front()->getDescription() << '\n';
        std::cout << "Event completed; " << m_outstandingEvents.size() << " remaining\n";
    }
    // Only the completion that empties a step moves the replay on: a stray event handed in while
    // the movements run must not start them twice.
    if (m_outstandingEvents.empty() && m_awaitingEvents)
    {
        if (trace)
            std::cout << "All events completed\n";
        prepareCollapse();
    }
}

void BoardInterpreter::prepareCollapse()
{
    m_awaitingEvents = false;
    if (tracing())
        std::cout << "Processing movements before collapse\n";
    processMovements([this]() { processCollapse(); });
}

void BoardInterpreter::processMovements(std::function<void()> continuation)
{
    if (tracing())
    {
        std::cout << "Processing movements: \n";
        for (PieceMovement* movement : m_currentMovements)
            std::cout << movement->from << " -> " << movement->to << '\n';
    }
    unsigned serial = m_stepSerial;
    auto called = std::make_shared<bool>(false);
    auto completion = [this, serial, called, continuation]() {
        if (*called || serial != m_stepSerial)
            return;
        *called = true;
        releaseMovements();
        if (m_pendingSteps.empty() && m_delegate != nullptr)
            m_delegate->playDidFinish();
        continuation();
    };
    if (m_delegate != nullptr)
        m_delegate->piecesMoved(m_currentMovements, completion);
    else
        completion();
}

bool BoardInterpreter::scramble()
{
    if (m_model == nullptr)
        return false;
    std::shared_ptr<BoardDelta> delta = scrambleBoard(*m_model);
    if (delta == nullptr)
        return false;
    takeSteps(*delta);
    m_replaying = true;
    processCollapse();
    m_model->calculateAllMoves();
    return true;
}

} // namespace korvane::collapse
