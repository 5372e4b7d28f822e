// Firing a booster: a play the driver runs like any other. It never costs a move.
#pragma once

#include "collapse/KVPlay.h"

namespace korvane::collapse {

class Booster;

class BoosterPlay : public Play
{
public:
    static EventType s_type;

    // The booster must be owned by a shared pointer (else std::bad_weak_ptr).
    explicit BoosterPlay(Booster* booster);

    void doEvent() override;
    void notifyDelegate(BoardInterpreterDelegate* delegate, std::function<void()> done) override;
    const EventType* getEventType() const override;
    std::string getDescription() override;
    bool shouldUseMove() override;
    bool canPlay() override;

    std::shared_ptr<Booster> getBooster() const { return m_booster; }

protected:
    std::shared_ptr<Booster> m_booster;
};

// The base of the events a booster adds to the board.
class BoosterEvent : public BoardEvent
{
public:
    explicit BoosterEvent(Booster* booster);

    void notifyDelegate(BoardInterpreterDelegate* delegate, std::function<void()> done) override;
    std::string getDescription() override;

    std::shared_ptr<Booster> getBooster() const { return m_booster; }

protected:
    std::shared_ptr<Booster> m_booster;
};

} // namespace korvane::collapse
