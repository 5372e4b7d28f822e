// A developers' overlay with the player's world keys and the times to the next key and the next
// life. A long scrub of the finger anywhere opens it once enableTouch has put its listener in
// front of every other one; nothing in the game calls enableTouch.
#pragma once

#include "platform/stage/Counted.h"
#include "platform/stage/Input.h"
#include "userinterface/Modals/Base/KVDefaultModal.h"

#include <string>

namespace korvane::economy {
class Resource;
}

namespace korvane::glazons {

class DebugModal : public userinterface::DefaultModal
{
public:
    // A scrub longer than this (the sum of |dx| + |dy| of its moves) opens an overlay.
    static constexpr float kScrubLength = 1200.0f;
    static constexpr float kScreenFraction = 0.85f;
    static constexpr const char* kNotProducing = "Not producing";

    // The installed gesture listener (held for the rest of the process) and the scrub so far.
    static stage::Handle<stage::TouchListener> s_touchListener;
    static float s_accumulatedTouchMovement;

    // Installs the gesture listener at the lowest fixed priority, so it hears every touch first;
    // it claims touches without swallowing them. Calling it again while installed does nothing.
    static void enableTouch();
    static bool onTouchBegan(stage::Touch* touch, stage::TouchEvent* event);
    static void onTouchMoved(stage::Touch* touch, stage::TouchEvent* event);
    static void onTouchEnded(stage::Touch* touch, stage::TouchEvent* event);

    DebugModal();

    // Builds the overlay's content anew with the amounts and times of now.
    void onEnter() override;

    std::string getResourceAmount(const economy::Resource& resource) const;
    std::string getNextWorldKeyTime() const;
    std::string getNextLiveTime() const;

    std::string getContextName() const override { return "DebugModal"; }
    const char* className() const override { return "glazons::DebugModal"; }

private:
    stage::Node* m_content = nullptr;
};

} // namespace korvane::glazons
