// The character carousel: the player browses the playable characters, picks the one that walks the
// world map and stands in the levels, and unlocks the locked ones with resources or collected
// cards; the ones unlocked by a level or another way only say how. Reached from the world map and
// left for it, both through the loading scene.
#pragma once

#include "game/Controllers/UI/GZFacebookViewController.h"
#include "game/Controllers/UI/GZGoldenGlazonsViewController.h"
#include "game/Controllers/UI/GZSettingsViewController.h"
#include "game/Controllers/UI/GZTicketsViewController.h"
#include "userinterface/Scenes/Base/KVScene.h"
#include "userinterface/Utility/KVInvertedTintShader.h"

#include <string>
#include <vector>

namespace stage {
class Node;
class Text;
} // namespace stage

namespace skeleton {
class SkeletonAnimation;
}

namespace korvane::data {
class Value;
}

namespace korvane::userinterface {
class CharacterInfo;
class CharactersManager;
class Scroll;
} // namespace korvane::userinterface

namespace korvane::glazons {

class CardNode;

class CharacterSelectionScene : public userinterface::Scene
{
public:
    static constexpr const char* kLayout = "characterSelection/characterSelectionBackground.csb";
    static constexpr const char* kCloudsSkeleton = "spine/characters/selectionScene/character_select_clouds.json";
    static constexpr const char* kCloudsAtlas = "Glazons/characterSelection/spine/clouds/character_select_clouds.atlas";
    static constexpr const char* kCharacterSpineName = "characterSpine";
    static constexpr const char* kRibbonName = "unlockedRibbon";
    static constexpr const char* kRibbonSheet = "Glazons/characterSelection/characterSelection";
    static constexpr const char* kUnlockedRibbonFrame = "UNLOCKED.png";
    static constexpr const char* kLockedRibbonFrame = "locked.png";
    static constexpr const char* kCardsTransaction = "characterCards";
    static constexpr const char* kCardsBoxesConfig = "mysteryBoxesCards.json";
    static constexpr const char* kEventChangeCharacter = "change_character";
    static constexpr float kCharacterNodeSize = 100.0f;
    static constexpr float kRibbonFadeDuration = 0.5f;
    static constexpr float kUnlockTintDuration = 0.5f;

    // New and initialised; null when the initialisation fails.
    static CharacterSelectionScene* create();
    // Cross-fades through the loading scene to a new selection scene; false when the loading scene
    // could not be made.
    static bool switchTo();
    // The character's card showing the last pose of "book_in", back or front up, with or without
    // its background.
    static CardNode* createCardNode(const userinterface::CharacterInfo& character, bool withBackground,
                                    bool backShown);

    CharacterSelectionScene();
    ~CharacterSelectionScene() override;
    CharacterSelectionScene(const CharacterSelectionScene&) = delete;
    CharacterSelectionScene& operator=(const CharacterSelectionScene&) = delete;

    void onEnter() override;
    void onExit() override;
    void update(float dt) override;
    void onLoad() override;
    void setEnabled(bool enabled) override;
    void onDeviceBackClicked() override;
    void onApplicationSizeChanged() override;
    void onAnyModalShowStarted() override;
    void onAllModalsHideFinished() override;
    // The ribbons' sheet.
    std::vector<userinterface::AtlasFiles> getAtlasesToPreload() override;

    std::string getContextName() const override { return "CharacterSelectionScene"; }
    const char* className() const override { return "glazons::CharacterSelectionScene"; }

    userinterface::Scroll* getScroll() const { return m_scroll; }
    int getSelectedIndex() const { return m_selectedIndex; }
    stage::Node* getCenteredNode() const { return m_centeredNode; }
    stage::Node* getBackground() const { return m_background; }
    stage::Node* getCurrentCharacterAnchor() const { return m_currentCharacterAnchor; }
    stage::Text* getCharacterName() const { return m_characterName; }

protected:
    // The characters start-up installed; null before that (the carousel is then empty).
    virtual userinterface::CharactersManager* characters() const;
    virtual void trackEvent(const std::string& name, const data::Value& params);

    void onBackButton();
    void onBuyCharacter();
    void onSelectCharacter();
    void onUnlockWithCards();
    void onBuyCards();

private:
    stage::Node* find(const std::string& name) const;
    void layoutBackground();
    void startClouds(stage::Node* anchor);
    stage::Node* createCharacterNode(const userinterface::CharacterInfo& character, bool withRibbon);
    stage::Node* getLoadedNode(int index);
    void refreshCurrent();
    void nodeCentered(stage::Node* node, int index);
    void nodeDescentered(stage::Node* node, int index);
    void animateCentered(stage::Node* node);
    void removeRibbon(stage::Node* node);
    void animateUnlock();
    void refreshCharacterButtons();
    void hideOptionGroups();
    const userinterface::CharacterInfo* selectedCharacter() const;

    userinterface::Scroll* m_scroll = nullptr;
    int m_selectedIndex = -1;
    stage::Node* m_centeredNode = nullptr;
    stage::Node* m_currentCharacterAnchor = nullptr;
    stage::Text* m_characterName = nullptr;
    GoldenGlazonsViewController m_golden;
    FacebookViewController m_social;
    SettingsViewController m_settings;
    TicketsViewController m_tickets;
    userinterface::InvertedTintShader m_shader;
    // The loaded layout, a child of the scene.
    stage::Node* m_background = nullptr;
};

} // namespace korvane::glazons
