/*
 * Drives one box opening as a chain in which each step starts the next. Entering the dialog loads
 * the layout and the reward table and plays the intro with the dialog disabled. The intro's end
 * enables it, the tap draws the reward, and the end of the opening animation or of the card reveal
 * closes it. The flags for loaded, opened and closed are set once and not reset, so a repeated
 * entry, tap or ending does nothing more. Every step also works without the box animation, so a
 * layout with no anchor still leads to a close.
 */
#include "game/Nodes/Modals/GZMysteryBoxesModal.h"

#include "data/KVDataManager.h"
#include "game/Controllers/UI/GZTutorialNodeController.h"
#include "game/GZAudioManager.h"
#include "game/GZResources.h"
#include "game/Nodes/GZCardsRevealNode.h"
#include "game/Nodes/GZCreateAndInit.h"
#include "game/Nodes/Modals/GZModalPattern.h"
#include "game/Nodes/Modals/GZUIUtil.h"
#include "platform/skeleton/SkeletonAnimation.h"
#include "userinterface/Audio/KVAudioManager.h"
#include "userinterface/Nodes/Base/KVButton.h"

namespace korvane::glazons {

namespace {
constexpr const char* kIntroAnimation = "intro_stars_smash";
constexpr const char* kTapAnimation = "box_tap_bounce_01";
constexpr const char* kOpenAnimation = "outro_box_open";
} // namespace

MysteryBoxesModal* MysteryBoxesModal::create() { return createAndInit<MysteryBoxesModal>(); }

MysteryBoxesModal::MysteryBoxesModal()
{
    setFadedBackgroundColor(255, 255, 255);
}

// The listeners capture this dialog, and the animation may outlive it through another owner, so
// the listener must go first.
MysteryBoxesModal::~MysteryBoxesModal()
{
    if (m_boxAnimation)
        m_boxAnimation->setCompleteListener({});
}

// The button follows the dialog's enabled state, which is how setEnabled(false) below stops taps.
void MysteryBoxesModal::onEnabledChanged()
{
    if (m_boxButton != nullptr)
        m_boxButton->setEnabled(isEnabled());
}

void MysteryBoxesModal::onEnter()
{
    userinterface::MysteryBoxesModal::onEnter();
    // A dialog shown again in another context keeps the box it has.
    if (m_loaded)
        return;
    m_loaded = true;
    stage::Node* root = loadModalLayout(this, kLayout);
    if (root != nullptr)
    {
        m_boxButton = wireButton(root, "mysteryBoxButton", [this](stage::Node*) { onBoxTapped(); });
        if (m_boxButton != nullptr)
        {
            m_boxButton->disableSounds();
            m_boxButton->setPressDelayTime(0);
        }
    }
    // The button was only just found, so it has to be given the dialog's present state once by
    // hand.
    onEnabledChanged();
    // The path is read here, so setConfigPath must come before the first entry.
    m_mysteryBoxManager.init(m_configPath);
    showBox(root);
    if (root != nullptr)
        localizedWithNode(root);
}

void MysteryBoxesModal::showBox(stage::Node* root)
{
    // No tap may reach the box while it smashes in; onIntroFinished lifts this.
    setEnabled(false);
    stage::Node* anchor = findNamedNode(root, "spineAnchor");
    if (anchor == nullptr)
    {
        // Without the box there is nothing to wait for.
        onIntroFinished();
        return;
    }
    skeleton::SkeletonAnimation* box = skeleton::SkeletonAnimation::create(kSkeleton, kAtlas, 0.5f);
    m_boxAnimation = box;
    anchor->addChild(box);
    box->setAnimation(0, kIntroAnimation, false);
    userinterface::AudioManager::getInstance()->playEffect(AudioManager::kAudioEffectMysteryAppear);
    box->setCompleteListener([this](int track, int) {
        skeleton::TrackEntry* entry = m_boxAnimation->getCurrent(track);
        // Only the intro's own end counts, so the track's current animation is checked by name.
        if (entry == nullptr || entry->getAnimationName() != kIntroAnimation)
            return;
        m_boxAnimation->setCompleteListener({});
        onIntroFinished();
    });
}

void MysteryBoxesModal::onIntroFinished()
{
    if (m_opened)
        return;
    setEnabled(true);
    data::DataManager* store = data::DataManager::getInstance();
    // The flag lives in the data store, so the tutorial bubble appears in one dialog and later
    // ones skip it.
    if (store->getBool(kDataKeyTutorialShown, false))
        return;
    m_tutorial = TutorialNodeController::create(kTutorialBubbleType, localizedWithString(kTutorialText), this, false);
    m_tutorialShown = true;
    store->setBool(kDataKeyTutorialShown, true);
}

void MysteryBoxesModal::onBoxTapped()
{
    // Counted before the check, so taps on an opened box still count although only the first one
    // opens it.
    ++m_taps;
    if (m_opened)
        return;
    if (m_boxAnimation)
        m_boxAnimation->setAnimation(0, kTapAnimation, false);
    userinterface::AudioManager::getInstance()->playEffect(AudioManager::kAudioEffectMysteryBreak4);
    openBox();
}

void MysteryBoxesModal::openBox()
{
    m_opened = true;
    setEnabled(false);
    if (m_tutorialShown)
    {
        if (m_tutorial)
            m_tutorial->hide({});
        m_tutorialShown = false;
    }
    // Read before openNextMysteryBox, so that the skin and the card test use the reward of the box
    // now being opened.
    const economy::ResourceAmount reward = m_mysteryBoxManager.getNextMysteryBoxReward();
    const std::string resource = reward.getResource().getId();
    // The skin is named by resource id and amount: an id "gems" with amount 50 selects "gems:50".
    if (m_boxAnimation)
        m_boxAnimation->setSkin(resource + ":" + std::to_string(reward.getAmount()));
    m_characterCards = resource == Resources::s_characterCards.getId();
    m_mysteryBoxManager.openNextMysteryBox();

    // The reveal shows its cards on the box; without one the box just closes.
    if (m_characterCards && m_boxAnimation)
    {
        CardsRevealNode* reveal = CardsRevealNode::create();
        if (reveal != nullptr)
        {
            m_cardsReveal = reveal;
            reveal->setSkeletonAnchor(m_boxAnimation.get());
            // From here the reveal decides when the dialog closes, so the opening animation below
            // is not started.
            reveal->setFinishCallback([this] { close(); });
            addChild(reveal);
            return;
        }
        // Without the reveal the box just opens; the cards stay in the player's hand.
    }
    if (!m_boxAnimation)
    {
        // With no animation there is no end to wait for.
        close();
        return;
    }
    m_boxAnimation->setAnimation(0, kOpenAnimation, false);
    m_boxAnimation->setCompleteListener([this](int track, int) {
        skeleton::TrackEntry* entry = m_boxAnimation->getCurrent(track);
        if (entry == nullptr || entry->getAnimationName() != kOpenAnimation)
            return;
        m_boxAnimation->setCompleteListener({});
        close();
    });
}

void MysteryBoxesModal::close()
{
    // Several endings lead here, but the back action must run just once.
    if (m_closed)
        return;
    m_closed = true;
    onBackClicked(nullptr);
}

} // namespace korvane::glazons
