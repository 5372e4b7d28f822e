// The root node of the game's level screen: the world's background, the top bar with the score
// bar, moves, goal and golden counter, the board placed between the top bar and the bottom bar,
// the booster bar, and the exclamation sign with the praise, shuffle, remaining-moves and level-won
// celebrations.
#pragma once

#include "game/Controllers/UI/GZGoldenGlazonsViewController.h"
#include "game/Nodes/GZBackgroundManager.h"
#include "levelnodes/Views/KVLevelView.h"
#include "platform/stage/Geometry.h"

#include <memory>
#include <string>

namespace skeleton {
class SkeletonAnimation;
}

namespace stage {
class Button;
class Widget;
}

namespace korvane::glazons {

class LevelView : public levelnodes::LevelView
{
public:
    static constexpr const char* kTopBarFile = "level/LevelTopUI.csb";
    static constexpr const char* kBoosterBarFile = "level/GZBoosterBarNode.csb";
    static constexpr const char* kExclamationSkeleton = "spine/exclamations.json";
    static constexpr const char* kExclamationAtlas = "Glazons/level/exclaimations/exclamations.atlas";
    static constexpr const char* kTextFont = "fonts/HirukoBlack.ttf";
    static constexpr int kPraiseFireworks = 30;
    static constexpr int kCelebrationColourCount = 7;
    static const stage::RgbaF kCelebrationColours[kCelebrationColourCount];

    // Null when the initialisation fails.
    static LevelView* create(std::shared_ptr<levelnodes::PlayModeController> playMode);

    explicit LevelView(std::shared_ptr<levelnodes::PlayModeController> playMode);
    ~LevelView() override;

    static float getBottomBarHeight() { return 243.5f; }
    static void preloadAssets();

    using levelnodes::LevelView::init;
    bool init() override;
    void onEnter() override;

    void setEnabled(bool enabled) override;
    void celebrateWaggle() override;
    void celebrateWaggleMoves() override;
    void exclaimPraise() override;
    void exclaimScramble() override;
    void onApplicationSizeChanged() override;
    levelnodes::ScoreViewController* createScoreViewController() override;
    levelnodes::LimitViewController* createLimitViewController() override;
    stage::Button* createPauseButton() override;
    void setGoalNodeFactory() override;
    void positionGoalNode(stage::Node* node) override;

    // Loads the booster bar once the level controller has set its boosters up.
    virtual void reloadBoosterBar();
    void onMovesButtonClicked(stage::Widget* sender);
    void exclaimText(const std::string& text);
    void exclaimDipsters();
    void showWaggleCelebration();
    void spineCompleteListener(int track, int loopCount);
    void positionBoardView();

    stage::Node* getTopBar() const;
    stage::Node* getDesignContent() const { return m_designContent; }
    stage::Node* getHudBackground() const { return m_hudBackground; }
    stage::Node* getBoosterBar() const { return m_boosterBar; }
    stage::Button* getMovesButton() const { return m_movesButton; }
    skeleton::SkeletonAnimation* getExclamation() const { return m_exclamation; }
    GoldenGlazonsViewController& getGoldenGlazonsViewController() { return m_goldenGlazons; }
    BackgroundManager& getBackgroundManager() { return m_backgroundManager; }
    bool isWagglePending() const { return m_wagglePending; }
    bool isExclamationPlaying() const { return m_exclamationPlaying; }

    const char* className() const override { return "glazons::LevelView"; }

private:
    stage::Node* m_designContent = nullptr;
    stage::Node* m_hudBackground = nullptr;
    stage::Node* m_boosterBar = nullptr;
    stage::Button* m_movesButton = nullptr;
    GoldenGlazonsViewController m_goldenGlazons;
    skeleton::SkeletonAnimation* m_exclamation = nullptr;
    bool m_wagglePending = false;
    bool m_exclamationPlaying = false;
    BackgroundManager m_backgroundManager;
};

} // namespace korvane::glazons
