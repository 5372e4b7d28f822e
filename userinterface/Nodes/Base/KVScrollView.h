// The engine's scroll view, reporting when a touch presses and releases it.
#pragma once

#include "platform/stage/ScrollView.h"

#include <functional>

namespace korvane::userinterface {

class ScrollView : public stage::ScrollView
{
public:
    using Callback = std::function<void(ScrollView* sender)>;

    static ScrollView* create() { return stage::create<ScrollView>(); }

    void handlePressLogic(stage::Touch* touch) override;
    // The callback runs after the engine's own release handling; Scroll uses it to start its snap.
    void handleReleaseLogic(stage::Touch* touch) override;
    // Each setter replaces the earlier callback, and an empty function turns the report off
    // because the handlers test it.
    virtual void setPressCallback(Callback callback) { m_pressCallback = std::move(callback); }
    virtual void setReleaseCallback(Callback callback) { m_releaseCallback = std::move(callback); }

private:
    Callback m_pressCallback;
    Callback m_releaseCallback;
};

} // namespace korvane::userinterface
