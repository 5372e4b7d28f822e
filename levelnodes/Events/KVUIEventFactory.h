// Maps each kind of board event (the address of its class's s_type) to its presentation. The
// level controller owns one; derived factories call the base init first, then override entries it
// added and add their own.
#pragma once

#include "collapse/KVBoardEvent.h"

#include <map>
#include <memory>

namespace korvane::levelnodes {

class UIEvent;

class UIEventFactory
{
public:
    using Kind = const collapse::BoardEvent::EventType*;

    UIEventFactory() = default;
    UIEventFactory(const UIEventFactory&) = delete;
    UIEventFactory& operator=(const UIEventFactory&) = delete;
    virtual ~UIEventFactory() = default;

    // The generic presentations; entries already present stay, so a second init changes nothing.
    virtual void init();

    // Inserts when the kind has no entry; otherwise the existing one stays and this one is dropped.
    void addUiEvent(Kind kind, std::shared_ptr<UIEvent> presentation);
    // Replaces an existing entry; a kind without one is a failed check and the map stays as it is.
    void overrideUiEvent(Kind kind, std::shared_ptr<UIEvent> presentation);

    template <class Event, class Presentation>
    void addUiEvent()
    {
        addUiEvent(&Event::s_type, std::make_shared<Presentation>());
    }
    template <class Event, class Presentation>
    void overrideUiEvent()
    {
        overrideUiEvent(&Event::s_type, std::make_shared<Presentation>());
    }

    // The registered presentation, or a fresh plain one made for this call and kept nowhere.
    std::shared_ptr<UIEvent> getUiEvent(const std::shared_ptr<collapse::BoardEvent>& event) const;

    const std::map<Kind, std::shared_ptr<UIEvent>>& getMapping() const { return m_mapping; }

private:
    std::map<Kind, std::shared_ptr<UIEvent>> m_mapping;
};

} // namespace korvane::levelnodes
