// The game's map of the single-player worlds: the framework's book of worlds with the game's steps,
// the top HUD of counters and buttons, the bottom HUD where the tournament lobby lives, the vehicles
// and tutorial bubbles. It reacts to the game server, the social network, synced data and
// tournaments, offers live-event sales and quest rewards, shows tournament results and decides
// where the player goes after a world gate opened.
#pragma once

#include "data/KVValue.h"
#include "game/Controllers/UI/GZCharactersViewController.h"
#include "game/Controllers/UI/GZFacebookViewController.h"
#include "game/Controllers/UI/GZGoldenGlazonsViewController.h"
#include "game/Controllers/UI/GZGooglePlayViewController.h"
#include "game/Controllers/UI/GZHudSupport.h"
#include "game/Controllers/UI/GZLivesViewController.h"
#include "game/Controllers/UI/GZSalesViewController.h"
#include "game/Controllers/UI/GZSettingsViewController.h"
#include "game/Controllers/UI/GZTicketsViewController.h"
#include "game/Controllers/UI/GZVehiclesViewController.h"
#include "game/Controllers/UI/GZWorldTutorialViewController.h"
#include "userinterface/Scenes/Base/KVSinglePlayerMapScene.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace korvane::native {
class LiveEventsManager;
class QuestManager;
} // namespace korvane::native

namespace korvane::tournament {
class TournamentManager;
}

namespace korvane::userinterface {
class Modal;
class ResourceViewController;
} // namespace korvane::userinterface

namespace korvane::glazons {

class SinglePlayerMapScene;

// The tournament lobby at the bottom of the map, as the map drives it. The map works without one:
// every lobby branch then behaves as if the lobby were closed.
class TournamentLobby
{
public:
    virtual ~TournamentLobby() = default;
    // Once, while the map loads: the map, its scrolling root and the bottom HUD the lobby lives in.
    virtual void load(SinglePlayerMapScene* map, stage::Node* mapNode, stage::Node* hudNode) = 0;
    // The tournament manager has new tournaments.
    virtual void refresh() = 0;
    // Every frame.
    virtual void refreshUI() = 0;
    virtual void setEnabled(bool enabled) = 0;
    virtual bool isLobbyShown() const = 0;
    // Opens the lobby when closed, closes it when shown; the sender is null when the map asks.
    virtual void onButtonClicked(stage::Node* sender) = 0;
};

class SinglePlayerMapScene : public userinterface::SinglePlayerMapScene, public FacebookSyncTarget
{
public:
    static constexpr const char* kTopHudLayout = "singlePlayerWorld/WorldTopHUD.csb";
    static constexpr const char* kBottomHudLayout = "singlePlayerWorld/WorldBottomHUD.csb";
    static constexpr const char* kVehiclesLayout = "singlePlayerWorld/VehiclesNode.csb";
    static constexpr const char* kVehiclesNodeName = "vehiclesNode";
    static constexpr const char* kTutorialNodeName = "tutorialNode";
    static constexpr float kTopHudHeightFactor = 0.925f;
    static constexpr int kTopHudZOrder = 20;
    static constexpr float kHudFadeSeconds = 0.8f;
    static constexpr float kQuestDelaySeconds = 3.0f;
    static constexpr float kSyncRecheckSeconds = 0.5f;

    // Makes the lobby of every new map when set (a maker may give none); unset, every map gets the
    // tournament lobby controller.
    static std::function<std::unique_ptr<TournamentLobby>()> s_makeTournamentLobby;

    // New and initialised; null when the initialisation fails.
    static SinglePlayerMapScene* create();

    SinglePlayerMapScene();
    ~SinglePlayerMapScene() override;

    // Called by the tournament lobby when it opens and closes.
    void animateHUDForTournaments();
    void animateHUDForSinglePlayer();
    // Called by a stadium step that finds no tournament.
    void noTournamentForStep();
    // After a social connection and from the settings dialog.
    void checkFacebookSync() override;
    void centerCharacterAfterSync();
    void checkTournamentResults();
    void displayLiveEvent();
    void displayQuestReward();
    void centerToGateIfNeeded();
    void worldParallaxChanged(int index);

    // The map's tutorial bubbles, which the steps and the character show.
    WorldTutorialViewController& getWorldTutorialViewController() { return m_worldTutorial; }

    void setTournamentLobby(std::unique_ptr<TournamentLobby> lobby) { m_lobby = std::move(lobby); }
    TournamentLobby* getTournamentLobby() const { return m_lobby.get(); }
    bool isLobbyShown() const { return m_lobby != nullptr && m_lobby->isLobbyShown(); }

    void onEnter() override;
    void onExitTransitionDidStart() override;
    void update(float dt) override;
    void onLoad() override;
    void setEnabled(bool enabled) override;
    void onDeviceBackClicked() override;
    std::vector<userinterface::AtlasFiles> getAtlasesToPreload() override;
    void onApplicationSizeChanged() override;
    std::string getContextName() const override { return "SinglePlayerMapScene"; }
    stage::Node* createBookNode() override;
    utility::CallbackFunction<void(int)> getParallaxIndexChangedCallback() override;
    void onModalHideFinished(userinterface::Modal* modal) override;

    // Read by tests and the lobby.
    stage::Node* getBookRootNode() const { return m_bookRoot; }
    stage::Node* getTopHud() const { return m_topHud; }
    stage::Node* getBottomHud() const { return m_bottomHud; }
    stage::Button* getBackButton() const { return m_backButton; }
    userinterface::Modal* getPendingWinningsModal() const { return m_pendingWinnings; }
    userinterface::Modal* getPendingEndedModal() const { return m_pendingEnded; }
    float getQuestTimer() const { return m_questTimer; }

    const char* className() const override { return "glazons::SinglePlayerMapScene"; }

#ifdef GLAZONS_DEVELOPMENT_SCREENS
    // Opens the developers' world picker; no button of the map is bound to it.
    void onSandboxButtonPressed(stage::Node* sender);
#endif

protected:
    // The platform's services the per-frame checks read; the program's singletons.
    virtual native::LiveEventsManager* liveEvents() const;
    virtual bool storeProductsRefreshed() const;
    virtual native::QuestManager* quests() const;
    virtual tournament::TournamentManager* tournaments() const;
    virtual void showQuitDialog(const std::string& title, const std::string& message, const std::string& quit,
                                const std::string& stay);

private:
    void onBackButtonPressed(stage::Node* sender);
    void onWorldStepButtonClicked(const data::Value& payload);
    void onWorldUnlockedModalHidden();
    void pushMessage(const std::string& title, const std::string& text);
    void showOnMap(userinterface::Modal* modal);
    void fade(stage::Node* node, int opacity);

    stage::Node* m_bookRoot = nullptr;
    stage::Node* m_bookContent = nullptr;
    stage::Node* m_topHud = nullptr;
    stage::Node* m_bottomHud = nullptr;
    stage::Button* m_backButton = nullptr;
    stage::Node* m_sandboxButton = nullptr;
    stage::Node* m_ticketsNode = nullptr;
    stage::Node* m_livesNode = nullptr;
    stage::Node* m_salesNode = nullptr;

    GoldenGlazonsViewController m_golden;
    CharactersViewController m_characters;
    LivesViewController m_lives;
    std::unique_ptr<TournamentLobby> m_lobby;
    FacebookViewController m_facebook;
    SettingsViewController m_settings;
    VehiclesViewController m_vehicles;
    TicketsViewController m_tickets;
    SalesViewController m_sales;
    WorldTutorialViewController m_worldTutorial;
    GooglePlayViewController m_googlePlay;
    std::vector<userinterface::ResourceViewController*> m_refreshedCounters;

    // Held while pending, so that the pointer is never left dangling.
    userinterface::Modal* m_pendingWinnings = nullptr;
    userinterface::Modal* m_pendingEnded = nullptr;
    float m_questTimer = 0.0f;
    utility::EventListenerList m_mapListeners;
    utility::EventListenerList m_stepListeners;
};

} // namespace korvane::glazons
