// The game's skeletal menu-button art on a framework button.
#pragma once

namespace korvane::userinterface {
class Button;
}

namespace korvane::glazons {

// 0 close, 1 home, 2 replay, 3 next.
using ButtonConfig = unsigned int;

constexpr ButtonConfig kButtonConfigClose = 0;
constexpr ButtonConfig kButtonConfigHome = 1;
constexpr ButtonConfig kButtonConfigReplay = 2;
constexpr ButtonConfig kButtonConfigNext = 3;

// A kind outside the four gets no skin and the common press animation.
void configButton(userinterface::Button* button, ButtonConfig config);

} // namespace korvane::glazons
