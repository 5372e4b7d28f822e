// The dialog that opens one mystery box: the box smashes in, a tap bursts it open on the reward the
// box manager drew, and character cards go on to the card reveal. It closes itself once the box's
// opening or the reveal's summary is over; the device back key cannot cut an opening short.
#pragma once

#include "game/GZMysteryBoxManager.h"
#include "platform/stage/Counted.h"
#include "userinterface/Modals/Base/KVMysteryBoxesModal.h"

#include <functional>
#include <memory>
#include <string>

namespace skeleton {
class SkeletonAnimation;
}

namespace korvane::userinterface {
class Button;
}

namespace korvane::glazons {

class CardsRevealNode;
class TutorialNodeController;

class MysteryBoxesModal : public userinterface::MysteryBoxesModal
{
public:
    static constexpr const char* kLayout = "modals/MysteryBoxModal.csb";
    static constexpr const char* kSkeleton = "spine/modals/mystery_box.json";
    static constexpr const char* kAtlas = "Glazons/Modal/mysteryboxes/mystery_box.atlas";
    static constexpr const char* kDataKeyTutorialShown = "mysteryBoxesTutorialShown";
    static constexpr const char* kTutorialText = "Get 3 stars and you get a prize. Tap to open, smartypants.";
    static constexpr int kTutorialBubbleType = 2;

    static MysteryBoxesModal* create();

    // The faded background is white.
    MysteryBoxesModal();
    ~MysteryBoxesModal() override;

    void onEnabledChanged() override;
    void onEnter() override;

    // The reward table read on entry ("mysteryBoxes.json" unless replaced).
    void setConfigPath(const std::string& path) { m_configPath = path; }
    const std::string& getConfigPath() const { return m_configPath; }
    // setCloseCallback (the base's) runs once, when the dialog closes after the box was opened.

    MysteryBoxManager& getMysteryBoxManager() { return m_mysteryBoxManager; }
    userinterface::Button* getBoxButton() const { return m_boxButton; }
    skeleton::SkeletonAnimation* getBoxAnimation() const { return m_boxAnimation.get(); }
    CardsRevealNode* getCardsRevealNode() const { return m_cardsReveal; }
    bool isTutorialShown() const { return m_tutorialShown; }
    bool isCharacterCardsReward() const { return m_characterCards; }
    int getTapCount() const { return m_taps; }

    const char* className() const override { return "glazons::MysteryBoxesModal"; }

private:
    void showBox(stage::Node* root);
    void onIntroFinished();
    void onBoxTapped();
    void openBox();
    void close();

    std::string m_configPath = MysteryBoxManager::kDefaultConfigPath;
    std::shared_ptr<TutorialNodeController> m_tutorial;
    bool m_tutorialShown = false;
    MysteryBoxManager m_mysteryBoxManager;
    // Below the dialog's layout.
    userinterface::Button* m_boxButton = nullptr;
    stage::Handle<skeleton::SkeletonAnimation> m_boxAnimation;
    // A child of the dialog.
    CardsRevealNode* m_cardsReveal = nullptr;
    bool m_characterCards = false;
    int m_taps = 0;
    bool m_loaded = false;
    bool m_opened = false;
    bool m_closed = false;
};

} // namespace korvane::glazons
