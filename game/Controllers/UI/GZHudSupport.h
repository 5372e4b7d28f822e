// What the HUD controllers share: the dialogs they open, the world map's sync check reached without
// knowing the map, and the counters' background rule.
#pragma once

#include "data/KVValue.h"
#include "native/KVSocialUser.h"

#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace korvane::userinterface {
class Modal;
class ModalFactory;
} // namespace korvane::userinterface

namespace korvane::glazons {

// A scene that re-checks the social sync after the player connected from a HUD button; the world
// map implements it.
class FacebookSyncTarget
{
public:
    virtual ~FacebookSyncTarget() = default;
    virtual void checkFacebookSync() = 0;
};

// Calls checkFacebookSync when the running scene is such a target; nothing otherwise.
void checkFacebookSyncOnRunningScene();

// The dialogs the HUD opens. Each maker gives an initialised dialog held by its own reference, or
// null; the framework's placeholders until the game's dialogs are installed here.
struct HudDialogs
{
    using Friends = std::vector<std::shared_ptr<native::SocialUser>>;

    static std::function<userinterface::Modal*()> glazonShop;
    static std::function<userinterface::Modal*()> ticketShop;
    static std::function<userinterface::Modal*(const Friends&)> askForLives;
    static std::function<userinterface::Modal*(const data::Value&)> gameRequests;
    static std::function<userinterface::Modal*()> gameRequestsIntro;
    static std::function<userinterface::Modal*(const data::Value&)> resourceSale;
    // The switch to the character selection, through the loading scene.
    static std::function<void()> openCharacterSelection;

    // Back to the placeholders.
    static void reset();
};

// The installed modal factory; null before the user-interface services exist.
userinterface::ModalFactory* hudModalFactory();
// Pushes a dialog over the running screen; null is ignored.
void pushHudModal(userinterface::Modal* modal);
// The untranslated message dialog the social buttons answer with.
void pushHudMessage(const std::string& title, const std::string& text);
// The message dialog with the given button text.
void pushHudMessage(const std::string& title, const std::string& text, const std::string& button);

// A counter's background for an amount of the digit count, from the background's first width:
// narrower for up to three digits, slightly narrower from four.
float counterBackgroundWidth(float firstWidth, std::size_t digits);

} // namespace korvane::glazons
