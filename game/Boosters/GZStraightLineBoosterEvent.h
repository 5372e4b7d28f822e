// The straight-line cannon's shot: a hit on the chosen point and a beam along each diagonal, each
// beam ending at the first powerup stopper it hits.
#pragma once

#include "game/Boosters/GZBoosterPowerupEvent.h"

#include <vector>

namespace korvane::collapse {
class BoardGeometry;
}

namespace korvane::glazons {

class StraighLineBoosterEvent : public BoosterPowerupEvent
{
public:
    static EventType s_type;
    using BoosterPowerupEvent::BoosterPowerupEvent;

    // The geometry's neighbour offsets that are not line directions, in point order.
    static std::vector<collapse::Point> getDiagonals(const collapse::BoardGeometry& geometry);

    void doEvent() override;
    const EventType* getEventType() const override;
    std::string getDescription() override;

    // One length per diagonal, in diagonal order: the step of the beam's last hit, 0 for none.
    const std::vector<int>& getShootLengths() const { return m_shootLengths; }

private:
    int propagateLaunchEvents(const collapse::Point& from, const collapse::Point& direction);

    std::vector<int> m_shootLengths;
};

} // namespace korvane::glazons
