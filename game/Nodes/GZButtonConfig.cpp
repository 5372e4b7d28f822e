/*
 * Turns a button kind into a skin and a press animation and passes them to the button's skeletal
 * setup, along with still and idle animations that do not depend on the kind.
 */
#include "game/Nodes/GZButtonConfig.h"

#include "userinterface/Nodes/Base/KVButton.h"

#include <string>

namespace korvane::glazons {

void configButton(userinterface::Button* button, ButtonConfig config)
{
    if (button == nullptr)
        return;
    std::string skin;
    // Close alone replaces this default, so the other cases need to set just a skin.
    std::string press = "button_press";
    switch (config)
    {
    case kButtonConfigClose:
        skin = "x";
        press = "x_press";
        break;
    case kButtonConfigHome:
        skin = "home";
        break;
    case kButtonConfigReplay:
        skin = "replay";
        break;
    case kButtonConfigNext:
        skin = "next";
        break;
    default:
        break;
    }
    button->setSpineAnimationConfig("Glazons/buttons/menu_buttons.atlas", "spine/buttons/menu_buttons.json", skin,
                                    press, "button_still", "button_idle");
}

} // namespace korvane::glazons
