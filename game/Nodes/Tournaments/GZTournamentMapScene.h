// The screen of one tournament: its header (stadium and tournament names, time left, tickets or the
// wait for the next free one, the golden counter, settings), the path of its levels with the
// character, the leaderboard, prize and level-rank drawers, the starter stadium's guided tutorial and
// the way back to the world map. A tournament level hands the player back to a new one of these,
// told why the player came back: it then walks on to the next level, awards a world key, opens the
// ticket shop or reports a lost connection.
#pragma once

#include "game/Controllers/UI/GZCurtainsViewController.h"
#include "game/Controllers/UI/GZGoldenGlazonsViewController.h"
#include "platform/stage/Counted.h"
#include "tournament/DataModels/KVStadium.h"
#include "userinterface/Scenes/Base/KVScene.h"

#include <memory>
#include <string>
#include <vector>

namespace stage {
class Button;
class ColorLayer;
class Text;
class Touch;
class TouchEvent;
class TouchListener;
} // namespace stage

namespace korvane::tournament {
class Tournament;
}

namespace korvane::glazons {

class ProtoStadium;
class TournamentDetailContentController;
class TournamentDetailLeaderboardDrawerController;
class TournamentDetailPrizeDrawerController;
class TournamentDetailRankDrawerController;
class TournamentMapLevelNode;
class TutorialNodeController;

class TournamentMapScene : public userinterface::Scene
{
public:
    static constexpr const char* kLayoutFile = "tournamentWorld/TournamentDetail.csb";
    static constexpr const char* kTutorialKey = "tutorial";
    // Every tutorial text stays this long before the next one (or, after the last, the first level).
    static constexpr float kTutorialInterval = 5.0f;
    static constexpr int kTutorialLastStep = 3;
    // The fixed priority that puts the tutorial's touches ahead of every other listener.
    static constexpr int kTutorialTouchPriority = -2147483647 - 1;
    static constexpr float kKeyRewardDelay = 0.25f;
    static constexpr float kLeaveAfterKeyDelay = 1.25f;
    static constexpr float kNoConnectionDelay = 1.0f;
    static constexpr float kFacebookPromptDelay = 1.0f;
    static constexpr int kCurtainsZOrder = 1000;
    static constexpr float kCurtainsOpenSize = 426.0f;
    // More than this much time left reads in the natural format, the rest on a digital clock.
    static constexpr long long kNaturalFormatAboveSeconds = 24 * 60 * 60;
    static constexpr const char* kNoConnectionTitle = "Oops!";
    static constexpr const char* kNoConnectionText =
        "Internet connection not available. Please connect to the internet to play a tournament.";
    static constexpr const char* kNoConnectionButton = "OK";
    static constexpr const char* kCompletedTournamentProperty = "completed_tournament";

    // New and initialised; null when the initialisation fails.
    static TournamentMapScene* create();

    TournamentMapScene();
    ~TournamentMapScene() override;
    TournamentMapScene(const TournamentMapScene&) = delete;
    TournamentMapScene& operator=(const TournamentMapScene&) = delete;

    bool init() override;
    void onEnter() override;
    // The tutorial's touches go with the scene.
    void onExit() override;
    void update(float dt) override;
    void setEnabled(bool enabled) override;
    std::vector<userinterface::AtlasFiles> getAtlasesToPreload() override;
    std::string getContextName() const override { return "TournamentMapScene"; }
    void onAnyModalShowStarted() override;
    void onAllModalsHideFinished() override;
    void onModalHideFinished(userinterface::Modal* modal) override;

    // The stadium, the names, the content and the drawers; in the starter stadium, until its second
    // level is completed, the tutorial starts.
    void setTournament(std::shared_ptr<tournament::Tournament> tournament);
    const std::shared_ptr<tournament::Tournament>& getTournament() const { return m_tournament; }
    // A play mode's return state (0 left, 1 won and the next level follows, ... 4 failed); read and
    // set back to 0 when the scene enters.
    void setReturnState(int state) { m_returnState = state; }
    int getReturnState() const { return m_returnState; }
    // -1: no key to award.
    void setWorldKeyToAward(int world) { m_worldKeyToAward = world; }
    int getWorldKeyToAward() const { return m_worldKeyToAward; }
    // -1: no level played yet.
    void setLastPlayedLevel(int index) { m_lastPlayedLevel = index; }
    int getLastPlayedLevel() const { return m_lastPlayedLevel; }
    void setAdvance(bool advance) { m_advance = advance; }
    bool getAdvance() const { return m_advance; }

    // The golden counter and the tickets (or the wait for the next free ticket).
    void updateHeader();
    // Enters the level of a tapped level node (after the character has walked there).
    void onMapNodeClicked(TournamentMapLevelNode* node);
    // Enters the tournament level at the index as a tap on its node does: not without a connection,
    // not the starter stadium's first level once its second is the one to play, the ticket shop when
    // the tickets do not reach, else through the loading scene into the level.
    void enterLevel(int index);
    // The first of the first two levels not completed yet; nothing once both are.
    void enterNextLevel();
    // Places the character and, after a won level that another follows, walks it on.
    void runNextLevelAnimation();
    void showNextTutorial();
    bool onTouchBegan(stage::Touch* touch, stage::TouchEvent* event);
    void onTouchEnded(stage::Touch* touch, stage::TouchEvent* event);

    void onRankButtonClicked(stage::Node* sender);
    void onPrizeButtonClicked(stage::Node* sender);
    void onLeaderBoardButtonClicked(stage::Node* sender);
    void onTicketShopPressed(stage::Node* sender);
    void showTicketShop();
    void onSettingButtonClicked(stage::Node* sender);
    void onBackButtonPressed(stage::Node* sender);

    // The static definition of the tournament's stadium; null when there is none.
    const std::shared_ptr<ProtoStadium>& getStadiumDefinition() const { return m_stadiumDefinition; }
    const tournament::Stadium& getStadium() const { return m_stadium; }
    bool isStarterStadium() const;

    TournamentDetailContentController* getContent() const { return m_content.get(); }
    TournamentDetailLeaderboardDrawerController* getLeaderboardDrawer() const { return m_leaderboardDrawer.get(); }
    TournamentDetailPrizeDrawerController* getPrizeDrawer() const { return m_prizeDrawer.get(); }
    TournamentDetailRankDrawerController* getRankDrawer() const { return m_rankDrawer.get(); }
    stage::Node* getLayout() const { return m_layout; }
    stage::Node* getDrawerNode() const { return m_drawerNode; }
    stage::Text* getTimeLeftLabel() const { return m_timeLeftLabel; }
    stage::Text* getTicketLabel() const { return m_ticketLabel; }
    const std::vector<stage::Button*>& getButtons() const { return m_buttons; }
    GoldenGlazonsViewController& getGoldenGlazons() { return m_goldenGlazons; }
    CurtainsViewController& getCurtains() { return m_curtains; }
    int getTutorialStep() const { return m_tutorialStep; }
    const std::shared_ptr<TutorialNodeController>& getTutorialBubble() const { return m_tutorialBubble; }
    stage::TouchListener* getTutorialListener() const { return m_tutorialListener.get(); }
    // The switch back to the world map has been started.
    bool isLeaving() const { return m_leaving; }

    const char* className() const override { return "glazons::TournamentMapScene"; }

protected:
    virtual bool isNetworkAvailable() const;

private:
    // The way back to the world map, started once whatever asks for it again.
    void leaveToWorldMap(float delay);
    void removeTutorialListener();
    bool isLevelCompleted(int index) const;
    int levelCount() const;
    // The tutorial text for the current step; empty when there is none.
    std::string tutorialText() const;

    std::shared_ptr<tournament::Tournament> m_tournament;
    tournament::Stadium m_stadium;
    std::shared_ptr<ProtoStadium> m_stadiumDefinition;
    int m_lastPlayedLevel = -1;
    bool m_advance = false;
    int m_worldKeyToAward = -1;
    int m_returnState = 0;

    std::unique_ptr<TournamentDetailContentController> m_content;
    std::unique_ptr<TournamentDetailLeaderboardDrawerController> m_leaderboardDrawer;
    std::unique_ptr<TournamentDetailPrizeDrawerController> m_prizeDrawer;
    std::unique_ptr<TournamentDetailRankDrawerController> m_rankDrawer;
    stage::Node* m_layout = nullptr;
    stage::Node* m_drawerNode = nullptr;
    stage::ColorLayer* m_background = nullptr;
    std::vector<stage::Button*> m_buttons;
    stage::Text* m_timeLeftLabel = nullptr;
    stage::Text* m_ticketLabel = nullptr;
    GoldenGlazonsViewController m_goldenGlazons;
    CurtainsViewController m_curtains;

    int m_tutorialStep = 0;
    std::shared_ptr<TutorialNodeController> m_tutorialBubble;
    stage::Handle<stage::TouchListener> m_tutorialListener;
    bool m_leaving = false;
};

} // namespace korvane::glazons
