// Between moves every mole leaves its hole and as many moles come up again in holes chosen at random.
#pragma once

#include "collapse/KVBoardEvent.h"

#include <vector>

namespace korvane::collapse {

class MoleShuffleEvent : public BoardEvent
{
public:
    static EventType s_type;

    MoleShuffleEvent();

    void doEvent() override;
    void notifyDelegate(BoardInterpreterDelegate* delegate, std::function<void()> done) override;
    const EventType* getEventType() const override;
    std::string getDescription() override;
    int getScore() const override;

    // What the presentation animates: the holes the moles left and the holes they came up in.
    const std::vector<Point>& getMolesLeft() const { return m_molesLeft; }
    const std::vector<Point>& getMolesEntered() const { return m_molesEntered; }

private:
    std::vector<Point> m_molesLeft;
    std::vector<Point> m_molesEntered;
};

} // namespace korvane::collapse
