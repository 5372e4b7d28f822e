// Counts a score label from one value to another over a duration, written with the locale's
// digit grouping.
#pragma once

#include "platform/stage/Action.h"
#include "platform/stage/Widgets.h"

#include <cstdint>

namespace korvane::userinterface {

class IncrementStringValue : public stage::ActionInterval
{
public:
    static IncrementStringValue* create(float duration, stage::Text* label, unsigned long from, unsigned long to);

    IncrementStringValue(float duration, stage::Text* label, uint32_t from, uint32_t to);

    stage::FiniteTimeAction* clone() const override;
    // The same duration and label, counting back.
    stage::FiniteTimeAction* reverse() const override;
    void update(float t) override;
    const char* className() const override { return "IncrementStringValue"; }

    uint32_t getFrom() const { return m_from; }
    uint32_t getTo() const { return m_to; }

private:
    stage::Handle<stage::Text> m_label;
    uint32_t m_from;
    uint32_t m_to;
};

} // namespace korvane::userinterface
