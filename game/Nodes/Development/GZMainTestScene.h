// The developers' first menu: a level without a catalogue entry, the folder of test levels, the world
// map, the rewarded video, and probes of the platform services that only a developer calls. Built in
// development builds only; nothing in the game opens it.
#pragma once

#include "userinterface/Modals/Base/KVDummyModalBuilder.h"
#include "userinterface/Scenes/Base/KVScene.h"
#include "utility/KVCallbackList.h"
#include "utility/KVEventListenerList.h"

#include <string>

namespace stage {
class Node;
}

namespace korvane::level {
class LevelId;
}

namespace korvane::native {
class AdManager;
}

namespace korvane::glazons::test {

// What the developers' menus share: the menu itself, centred on the screen, and the messages they
// answer the level catalogue's refresh with.
namespace menu {

constexpr const char* kOkButton = "OK";
constexpr const char* kLevelsRefreshed = "Levels Refreshed!";
constexpr const char* kLevelsUpToDate = "Levels up to date!";

// A builder of the visible screen's size.
userinterface::DummyModalBuilder builder();
// Centres the built menu on the visible screen and adds it to the scene; false when none was built.
bool addTo(userinterface::Scene* scene, const userinterface::DummyModalBuilder& builder);
// An untranslated message with an OK button, queued for the running screen.
void enqueueMessage(const std::string& message);
// A message for each of the catalogue's two refresh outcomes, until the list is cleared.
void listenToLevelRefresh(utility::EventListenerList& listeners);
// Asks the game server for the master configuration again; the catalogue refreshes its level files
// from what arrives and announces the outcome.
void refreshMasterConfig(utility::CallbackList& callbacks);

} // namespace menu

class MainTestScene : public userinterface::Scene
{
public:
    static constexpr const char* kTitle = "Glazons Test Scene\n\n";
    static constexpr const char* kAdNotLoaded = "Ad not loaded!";
    static constexpr const char* kTestProductId = "com.korvane.glazons.inapp.currencypack0";

    static MainTestScene* create();

    void onEnter() override;
    void onExit() override;
    std::string getContextName() const override { return "MainTestScene"; }
    const char* className() const override { return "glazons::test::MainTestScene"; }

    // The menu's buttons.
    void onLevelButtonPressed(stage::Node* sender);
    void onLevelSelectionButtonPressed(stage::Node* sender);
    void onWorldButtonPressed(stage::Node* sender);
    void onLoadIncentivizedButtonPressed(stage::Node* sender);
    void onShowIncentivizedButtonPressed(stage::Node* sender);

    // Handlers kept for developers to bind while trying a service; no button reaches them.
    void onLevelRefreshButtonPressed(stage::Node* sender);
    void onFacebookButtonPressed(stage::Node* sender);
    void onPurchaseButtonPressed(stage::Node* sender);
    void onFriendLeaderboardButtonPressed(stage::Node* sender);
    void onSendLifeRequestsButtonPressed(stage::Node* sender);
    void onGameRequestsButtonPressed(stage::Node* sender);
    void onAwardWorldKeyButtonPressed(stage::Node* sender);
    void onSyncReadButtonPressed(stage::Node* sender);
    void onSyncIncrementButtonPressed(stage::Node* sender);

    // The level whose stars the sync probes read and raise.
    static level::LevelId syncProbeLevel();

protected:
    // The rewarded videos' manager; the program's singleton.
    virtual native::AdManager* adManager() const;

private:
    void onSyncClientUpdated();

    bool m_built = false;
    utility::EventListenerList m_listeners;
    utility::CallbackList m_callbacks;
};

} // namespace korvane::glazons::test
