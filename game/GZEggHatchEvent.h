// An egg hatches into a dinosaur.
#pragma once

#include "collapse/KVBoardEvent.h"

namespace korvane::glazons {

class DinoPiece;

class EggHatchEvent : public collapse::BoardEvent
{
public:
    static EventType s_type;

    EggHatchEvent(collapse::BoardDataModel* model, const collapse::Point& location, DinoPiece* egg);

    void doEvent() override;
    void notifyDelegate(collapse::BoardInterpreterDelegate* delegate, std::function<void()> done) override;
    const EventType* getEventType() const override;
    std::string getDescription() override;
    int getScore() const override;

    DinoPiece* getEgg() const { return m_egg; }

private:
    DinoPiece* m_egg;
    // Kept for the presentation's layout of the event; never read here.
    collapse::Point m_unused = collapse::Point(0, 0);
};

} // namespace korvane::glazons
