/*
 * Offers a rewarded video and, if it succeeds, fires the super cannon and records the view. A
 * press puts up the waiting spinner and starts the video through the ad manager chosen for the
 * level. The answer arrives by callback, or at once when the video is refused, and is counted once
 * per press. Either outcome ends in videoAnswered(), which removes the spinner and closes the
 * dialog.
 */
#include "game/Nodes/Modals/GZLevelVideoForPowerupsModal.h"

#include "data/KVValue.h"
#include "game/Controllers/GZLevelController.h"
#include "game/Nodes/GZButtonConfig.h"
#include "game/Nodes/GZCreateAndInit.h"
#include "game/Nodes/Modals/GZUIUtil.h"
#include "game/Nodes/Modals/GZWaitingModal.h"
#include "levelnodes/Controllers/KVLevelController.h"
#include "native/Ads/KVAdManager.h"
#include "native/KVAnalyticsManager.h"
#include "userinterface/Nodes/Base/KVButton.h"

#include <memory>

namespace korvane::glazons {

LevelVideoForPowerupsModal* LevelVideoForPowerupsModal::create(levelnodes::LevelController* levelController)
{
    return createAndInit<LevelVideoForPowerupsModal>(levelController);
}

LevelVideoForPowerupsModal::LevelVideoForPowerupsModal(levelnodes::LevelController* levelController)
    : userinterface::LevelVideoForPowerupsModal(levelController)
{
}

native::AdManager* LevelVideoForPowerupsModal::adManagerFor(levelnodes::LevelController* levelController)
{
    // The cast gives null for a null pointer as well as for another kind of controller, and both
    // fall back to the shared manager. A game controller's own manager is returned even if it is
    // null, so callers check the result.
    if (auto* game = dynamic_cast<LevelController*>(levelController))
        return game->getLevelAdManager();
    return native::AdManager::getInstance();
}

bool LevelVideoForPowerupsModal::isTournamentPlay() const
{
    // A dialog without a controller counts as ordinary play.
    return getLevelController() != nullptr && getLevelController()->getLevelResult().isTournamentPlay();
}

void LevelVideoForPowerupsModal::onEnter()
{
    userinterface::LevelVideoForPowerupsModal::onEnter();
    if (m_root != nullptr)
        return;
    m_root = loadModalLayout(this, kLayout);
    if (m_root == nullptr)
        return;
    m_closeButton = wireButton(m_root, "closeButton", [this](stage::Node* sender) { onCloseClicked(sender); });
    configButton(m_closeButton, kButtonConfigClose);
    m_watchButton = wireButton(m_root, "watchButton", [this](stage::Node* sender) { onWatchClicked(sender); });
    localizedWithNode(m_root, {});
    // Brings the newly wired buttons in line with the dialog's present enabled state.
    onEnabledChanged();
}

void LevelVideoForPowerupsModal::onEnabledChanged()
{
    // Both pointers are null until the layout has been loaded, and stay null for a button it
    // lacks.
    for (userinterface::Button* button : {m_closeButton, m_watchButton})
        if (button != nullptr)
            button->setEnabled(isEnabled());
}

void LevelVideoForPowerupsModal::onCloseClicked(stage::Node*) { hideModal(false); }

void LevelVideoForPowerupsModal::onWatchClicked(stage::Node*)
{
    native::AdManager* ads = adManagerFor(getLevelController());
    if (ads == nullptr || !ads->isIncentivizedVideoLoaded(false) || m_waiting.isWaiting())
        return;
    m_waiting.show();
    // One answer per press: a video the Java side refuses to start counts as a failed one, and
    // whatever it reports later is dropped.
    auto answered = std::make_shared<bool>(false);
    // The shared flag lives as long as the callback does, so a late report can still see that the
    // press was answered.
    auto answer = m_callbacks.create<void(bool, int)>([this, answered](bool success, int) {
        if (*answered)
            return;
        *answered = true;
        videoAnswered(success);
    });
    // The callback may have run before a refusal is returned; the flag test keeps videoAnswered()
    // from running twice.
    if (!ads->showIncentivizedVideo(answer) && !*answered)
    {
        *answered = true;
        videoAnswered(false);
    }
}

void LevelVideoForPowerupsModal::videoAnswered(bool success)
{
    m_waiting.hide();
    if (success)
    {
        // Read once, before the cannon acts on the level, and used for both reports so that they
        // agree: a tournament gives ad type 2 and context "2", other play gives 0 and "0".
        const bool tournament = isTournamentPlay();
        // Another kind of controller has no cannon to fire, but the view is still reported.
        if (auto* game = dynamic_cast<LevelController*>(getLevelController()))
            game->shootSuperCannon();
        if (native::AdManager* ads = adManagerFor(getLevelController()))
            ads->adViewedForAdType(tournament ? kAdTypeTournament : kAdTypeLevel);
        data::Value params(data::Value::kMap);
        params["context"] = data::Value(tournament ? "2" : "0");
        native::AnalyticsManager::getInstance()->trackEvent(kAnalyticsEvent, params);
    }
    // Reached after a failed video too, so one attempt uses up the offer.
    hideModal(false);
}

} // namespace korvane::glazons
