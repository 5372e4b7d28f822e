/*
 * Two plays that act on a single cell, both by adding one launch event at their location as a
 * child. They differ in their type tag, their description and whether they cost a move, so the
 * launch itself behaves the same for both.
 */
#include "collapse/KVRemovePiece.h"

#include "collapse/KVLaunchEvent.h"

namespace korvane::collapse {

// getEventType hands out the address of the tag, so each class needs its own object.
BoardEvent::EventType RemovePiece::s_type = 0;
BoardEvent::EventType LaunchPowerupManually::s_type = 0;

RemovePiece::RemovePiece(const Point& location) : Play(location) {}

// What a launch at an empty cell or at a plain piece does is the launch event's work.
void RemovePiece::doEvent() { addChild(std::make_shared<LaunchEvent>(m_location)); }

void RemovePiece::notifyDelegate(BoardInterpreterDelegate* delegate, std::function<void()> done)
{
    notifyDelegateWithSelf(delegate, std::move(done));
}

const BoardEvent::EventType* RemovePiece::getEventType() const { return &s_type; }

std::string RemovePiece::getDescription() { return "RemovePiece"; }

bool RemovePiece::shouldUseMove() { return false; }

bool RemovePiece::canPlay() { return true; }

// The targets are only carried along for readers of getTargets; doEvent launches the play's own
// location.
LaunchPowerupManually::LaunchPowerupManually(const Point& location, std::vector<Point> targets)
    : Play(location), m_targets(std::move(targets))
{
}

void LaunchPowerupManually::doEvent() { addChild(std::make_shared<LaunchEvent>(m_location)); }

void LaunchPowerupManually::notifyDelegate(BoardInterpreterDelegate* delegate, std::function<void()> done)
{
    notifyDelegateWithSelf(delegate, std::move(done));
}

const BoardEvent::EventType* LaunchPowerupManually::getEventType() const { return &s_type; }

std::string LaunchPowerupManually::getDescription() { return "LaunchPowerupManually"; }

// Play answers false by default, so this override is what makes the tap cost a move.
bool LaunchPowerupManually::shouldUseMove() { return true; }

bool LaunchPowerupManually::canPlay() { return true; }

} // namespace korvane::collapse
