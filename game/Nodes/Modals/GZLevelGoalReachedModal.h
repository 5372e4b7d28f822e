// The level-won dialog: the earned stars land one by one while the score counts up; in single play
// the friends' high scores of the level, a mystery box for a first three-star result (opened at
// once) and the character the level unlocks; in a tournament the player's ranks and medal.
#pragma once

#include "data/KVValue.h"
#include "game/Nodes/GZHighScoresViewContainer.h"
#include "platform/stage/Counted.h"
#include "userinterface/Modals/Base/KVLevelGoalReachedModal.h"
#include "utility/KVCallbackList.h"
#include "utility/KVEventListenerList.h"

#include <string>
#include <vector>

namespace korvane::tournament {
class TournamentPrize;
}

namespace korvane::userinterface {
class Button;
}

namespace korvane::glazons {

class TournamentPlayModeController;

class LevelGoalReachedModal : public userinterface::LevelGoalReachedModal
{
public:
    static constexpr const char* kLayoutFile = "modals/LevelGoalReachedModal.csb";
    static constexpr const char* kHudSheet = "Glazons/HUD/hud.plist";
    static constexpr const char* kHudTexture = "Glazons/HUD/hud.png";
    static constexpr const char* kVictorySkeleton = "spine/modals/modal_victory_01.json";
    static constexpr const char* kVictoryAtlas = "Glazons/level/end_screen/spine/modal_victory_01.atlas";
    static constexpr const char* kStarSkeleton = "spine/WinStar.json";
    static constexpr const char* kStarAtlas = "Glazons/level/end_screen/WinStar.atlas";
    static constexpr const char* kStarAnimation = "StarLand";
    static constexpr int kMaxStars = 3;
    // Only the first rows of a friends' list are the panel's.
    static constexpr unsigned kHighScoreRows = 3;
    static constexpr float kScoreCountDelay = 0.3f;
    static constexpr float kScoreCountSeconds = 2.75f;

    static LevelGoalReachedModal* create(levelnodes::LevelController* levelController);

    explicit LevelGoalReachedModal(levelnodes::LevelController* levelController);
    ~LevelGoalReachedModal() override;

    std::string getContextName() const override { return "LevelGoalReachedModal"; }
    void onApplicationSizeChanged() override;
    void onEnabledChanged() override;
    // Reads the stars the level had before this result (it runs before the result is saved).
    bool init() override;
    void onEnter() override;
    // The panel's connect button: connect, then ask for the friends' scores again.
    void onSeeFriendsScoresClicked(stage::Node* sender) override;

    // The friends' list as the panel shows it once the player's entry (a map with "score" and
    // "uid") is placed in it: unchanged when the score reaches none of the first rows or falls
    // short of the player's own earlier entry among them.
    static data::Value mergePlayerScore(const data::Value& friends, const data::Value& player);
    // The prize with the highest bubble score not above the score, the earliest on a tie; -1 when
    // the score reaches none.
    static int prizeIndexForScore(const std::vector<tournament::TournamentPrize>& prizes, int score);

    int getPreviousStars() const { return m_previousStars; }
    int getStarsAchieved() const { return m_starsAchieved; }
    // How many star animations have started.
    int getNextStar() const { return m_nextStar; }
    HighScoresViewContainer& getHighScoresView() { return m_highScores; }

    const char* className() const override { return "glazons::LevelGoalReachedModal"; }

private:
    bool isSinglePlay() const;
    TournamentPlayModeController* tournamentPlay() const;

    void updateStars();
    void showNextStar();
    void onStarLanded();
    void updateScore();
    void awardMysteryBox();
    void openMysteryBoxes();
    void watchMysteryBoxes(float);
    void mysteryBoxCallback();
    void finishStars();
    void pulseNextButton();
    void unlockCharacter();
    void refreshGoldenGlazons();
    void showFriendsHighScores();
    void requestFriendsHighScores();
    void showFriendsList(const data::Value& friends);
    void showTournamentRank();
    void scaleBackgrounds();

    // The same controller as the base holds, for the play mode.
    levelnodes::LevelController* m_controller;
    stage::Node* m_root = nullptr;
    int m_previousStars = 0;
    int m_starsAchieved = 0;
    int m_nextStar = 0;
    userinterface::Button* m_nextButton = nullptr;
    userinterface::Button* m_retryButton = nullptr;
    userinterface::Button* m_backButton = nullptr;
    std::vector<stage::Node*> m_emptyStars;
    HighScoresViewContainer m_highScores;
    utility::CallbackList m_callbacks;
    utility::EventListenerList m_listeners;
    // The mystery-box dialog while it is up, watched so that its continuation also runs when
    // something other than its own button closes it.
    stage::Handle<stage::Node> m_mysteryBoxes;
    utility::CallbackFunction<void()> m_mysteryBoxContinuation;
};

} // namespace korvane::glazons
