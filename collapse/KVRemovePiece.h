// Plays on one chosen cell instead of a swap: removing its piece (the bowling ball; no move used),
// and firing its powerup by a tap (one move used).
#pragma once

#include "collapse/KVPlay.h"

#include <vector>

namespace korvane::collapse {

class RemovePiece : public Play
{
public:
    static EventType s_type;

    explicit RemovePiece(const Point& location);

    void doEvent() override;
    void notifyDelegate(BoardInterpreterDelegate* delegate, std::function<void()> done) override;
    const EventType* getEventType() const override;
    std::string getDescription() override;
    bool shouldUseMove() override;
    bool canPlay() override;
};

class LaunchPowerupManually : public Play
{
public:
    static EventType s_type;

    LaunchPowerupManually(const Point& location, std::vector<Point> targets);

    void doEvent() override;
    void notifyDelegate(BoardInterpreterDelegate* delegate, std::function<void()> done) override;
    const EventType* getEventType() const override;
    std::string getDescription() override;
    bool shouldUseMove() override;
    bool canPlay() override;

    const std::vector<Point>& getTargets() const { return m_targets; }

private:
    std::vector<Point> m_targets;
};

} // namespace korvane::collapse
