// A small looping loading spinner, for places that wait without blocking the screen.
#pragma once

#include "platform/stage/Node.h"

namespace korvane::glazons {

class WaitingNode : public stage::Node
{
public:
    static constexpr const char* kSkeleton = "spine/Loading.json";
    static constexpr const char* kAtlas = "Glazons/effects/Loading.atlas";
    static constexpr const char* kAnimation = "LoopFast";

    // New and initialised; null when the initialisation fails.
    static WaitingNode* create();

    // Adds a spinner on every entry.
    void onEnter() override;

    const char* className() const override { return "glazons::WaitingNode"; }
};

} // namespace korvane::glazons
