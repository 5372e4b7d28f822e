// The game's button: its press and release sounds and a half-second press delay.
#pragma once

#include "userinterface/Nodes/Base/KVButton.h"

namespace korvane::glazons {

class Button : public userinterface::Button
{
public:
    static constexpr int64_t kPressDelayMicros = 500000;

    static Button* create() { return stage::create<Button>(); }
    Button();

};

} // namespace korvane::glazons
