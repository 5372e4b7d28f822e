/*
 * Turns the firing of a booster into a play and gives booster events a common base. Running the
 * play asks the booster for its event and adds that as a child. Both classes share ownership of
 * the booster, so it lives at least as long as they do.
 */
#include "collapse/Boosters/KVBoosterPlay.h"

#include "collapse/Boosters/KVBooster.h"

namespace korvane::collapse {

BoardEvent::EventType BoosterPlay::s_type = 0;

BoosterPlay::BoosterPlay(Booster* booster) : m_booster(booster->shared_from_this()) {}

void BoosterPlay::doEvent()
{
    std::shared_ptr<BoardEvent> event = m_booster->triggerEvent();
    // A booster may return null, which leaves the play without a child.
    if (event != nullptr)
        addChild(event);
}

void BoosterPlay::notifyDelegate(BoardInterpreterDelegate* delegate, std::function<void()> done)
{
    notifyDelegateWithSelf(delegate, std::move(done));
}

const BoardEvent::EventType* BoosterPlay::getEventType() const { return &s_type; }

std::string BoosterPlay::getDescription() { return "BoosterPlay"; }

bool BoosterPlay::shouldUseMove() { return false; }

bool BoosterPlay::canPlay() { return true; }

// As with BoosterPlay, the booster must already be owned by a shared pointer.
BoosterEvent::BoosterEvent(Booster* booster) : m_booster(booster->shared_from_this()) {}

void BoosterEvent::notifyDelegate(BoardInterpreterDelegate* delegate, std::function<void()> done)
{
    notifyDelegateWithSelf(delegate, std::move(done));
}

std::string BoosterEvent::getDescription() { return "Unknown Booster Event"; }

} // namespace korvane::collapse
