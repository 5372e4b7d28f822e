/*
 * Takes the player through a fixed sequence: rank, prizes and a closed box, then the opened box,
 * one claim, and the reveal of won cards and boxes. Collecting hands the claim to the base class,
 * which answers through the success or failure handler. Failure hides the dialog; success counts
 * the cards and boxes and enters a chain in which showExtraPrizeModals starts one reveal and is
 * called again when that reveal ends. Flags keep the box, the claim and the end of the chain from
 * running twice, and two counters hold what is left to reveal.
 */
#include "game/Nodes/Modals/GZTournamentWinningsModal.h"

#include "game/GZCharacterManager.h"
#include "game/GZResources.h"
#include "game/GZTournamentPrizes.h"
#include "game/Nodes/GZCardsRevealNode.h"
#include "game/Nodes/GZCreateAndInit.h"
#include "game/Nodes/Modals/GZUIUtil.h"
#include "game/Nodes/Modals/GZWaitingModal.h"
#include "platform/skeleton/SkeletonAnimation.h"
#include "platform/stage/Actions.h"
#include "platform/stage/Sprite.h"
#include "platform/stage/SpriteFrames.h"
#include "platform/stage/Texture.h"
#include "platform/stage/Widget.h"
#include "platform/stage/Widgets.h"
#include "userinterface/Character/KVCharactersManager.h"
#include "userinterface/KVUserInterfaceServiceLocator.h"
#include "userinterface/Modals/Base/KVModalFactory.h"
#include "userinterface/Modals/Base/KVModalQueue.h"
#include "userinterface/Modals/Base/KVMysteryBoxesModal.h"
#include "userinterface/Nodes/Base/KVButton.h"
#include "userinterface/Utility/KVNodeUtils.h"

#include <algorithm>
#include <string>

namespace korvane::glazons {

namespace {

// The box plays these in order: closed once on entry, open once after the press, then the loop
// without end.
constexpr const char* kClosedAnimation = "ClosedState";
constexpr const char* kOpenAnimation = "Open";
constexpr const char* kLoopAnimation = "Loop";
// Delay and fade run one after the other, so the opened layout is fully visible 0.5 seconds after
// the press.
constexpr float kOpenedLayoutDelay = 0.25f;
constexpr float kOpenedLayoutFade = 0.25f;

// Null while the user interface services are not up; showPrizes then treats every character prize
// as unknown.
const userinterface::CharactersManager* charactersManager()
{
    if (!userinterface::UserInterfaceServiceLocator::isInitialized())
        return nullptr;
    return userinterface::UserInterfaceServiceLocator::getInstance()->getCharactersManager();
}

void shadowed(stage::Node* root, const std::string& name)
{
    if (auto* label = userinterface::findChild<stage::Text>(name, root))
        enableLabelShadow(label);
}

} // namespace

TournamentWinningsModal* TournamentWinningsModal::create(const tournament::TournamentWinnings& winnings)
{
    return createAndInit<TournamentWinningsModal>(winnings);
}

TournamentWinningsModal::TournamentWinningsModal(const tournament::TournamentWinnings& winnings)
    : userinterface::TournamentWinningsModal(winnings)
{
}

// The complete listener captures this, and the animation is held by counted handles, so it could
// outlive the dialog; clearing the listener keeps it from calling into a destroyed object.
TournamentWinningsModal::~TournamentWinningsModal()
{
    if (m_boxAnimation)
        m_boxAnimation->setCompleteListener({});
}

void TournamentWinningsModal::onEnter()
{
    userinterface::TournamentWinningsModal::onEnter();
    // A dialog shown again in another context keeps the layout it has.
    if (m_root != nullptr)
        return;
    stage::SpriteFrameCache::getInstance().addFramesFromSheet(kSheet);
    stage::TextureCache::getInstance().loadTexture(kTexture);
    m_root = loadModalLayout(this, kLayout);
    if (m_root == nullptr)
        return;
    m_layout = findNamedNode(m_root, "layout");

    if (stage::Node* opened = findNamedNode(m_root, "boxOpenedLayout"))
        opened->setVisible(false);
    if (stage::Node* closed = findNamedNode(m_root, "boxClosedLayout"))
        closed->setVisible(true);

    for (const char* name : {"tournamentText", "hasEndedText", "openBoxText"})
        shadowed(m_root, name);
    m_collectButtonText = userinterface::findChild<stage::Text>("collectButtonText", m_root);
    if (m_collectButtonText != nullptr)
        enableLabelShadow(m_collectButtonText);
    if (auto* name = userinterface::findChild<stage::Text>("tournamentNameLabel", m_root))
    {
        enableLabelShadow(name);
        name->setString(getWinnings().getTournamentName());
    }
    // Ranks count from 0 on the server.
    if (auto* rank = userinterface::findChild<stage::Text>("rankLabel", m_root))
    {
        // A finish rank of 0 is shown as "#1", and 11 as "#12".
        rank->setString("#" + std::to_string(getWinnings().getFinishRank() + 1));
        rank->setFontSize(kRankFontSize);
    }
    if (auto* outOf = userinterface::findChild<stage::Text>("outOfLabel", m_root))
        outOf->setString("OUT OF " + std::to_string(getWinnings().getTournamentEntries()));

    showPrizes();

    m_collectButton = wireButton(m_root, "collectButton", [this](stage::Node* sender) { collectButtonClicked(sender); });
    wireButton(m_root, "openBoxButton", [this](stage::Node* sender) { openedBoxButtonClicked(sender); });

    if (stage::Node* anchor = findNamedNode(m_root, "boxAnchor"))
    {
        skeleton::SkeletonAnimation* box = skeleton::SkeletonAnimation::create(kBoxSkeleton, kBoxAtlas, 0.5f);
        m_boxAnimation = box;
        anchor->addChild(box);
        // The closed animation's own completion also arrives here; animationComplete ignores it
        // because the box is not opened yet.
        box->setCompleteListener([this](int track, int loopCount) { animationComplete(track, loopCount); });
        box->setAnimation(0, kClosedAnimation, false);
    }

    localizedWithNode(m_root);
    if (m_layout != nullptr)
    {
        m_curtains.addCurtainsAt(m_layout, kCurtainsZOrder);
        m_curtains.setOpenSize(kCurtainsOpenSize);
        // Centred across the layout at its lower edge: a width of 640 gives x 320, y 0.
        m_curtains.setPosition({m_layout->getContentSize().width * 0.5f, 0.0f});
        m_curtains.openCurtains(false);
    }
}

// Fills the numbered slots of the layout, which start at 1. A slot is used up only by a prize that
// is shown: if the second of three prizes is an unknown character, the first and third take slots
// 1 and 2.
void TournamentWinningsModal::showPrizes()
{
    const userinterface::CharactersManager* characters = charactersManager();
    int slot = 1;
    for (const auto& prize : TournamentPrizes::getPrizeAmounts(getWinnings()))
    {
        const std::string& resource = prize.first;
        const userinterface::CharacterInfo* character = nullptr;
        if (TournamentPrizes::isCharacterPrize(resource))
        {
            // A character prize the game does not know has nothing to show.
            const int index = characters != nullptr ? characters->getIndexForResourceName(resource) : -1;
            // Covers a missing characters manager too, since the index is then -1.
            if (index < 0 || index >= characters->getNumberOfCharacters())
                continue;
            character = &characters->getCharacterAtIndex(index);
        }
        const std::string number = std::to_string(slot);
        auto* icon = userinterface::findChild<stage::Sprite>("prizeIcon_" + number, m_root);
        auto* label = userinterface::findChild<stage::Text>("prizeLabel_" + number, m_root);
        // The layout has no slot left for the rest.
        if (icon == nullptr || label == nullptr)
            break;
        if (character != nullptr)
        {
            // A character is drawn as an animation on its own anchor instead of the icon. The
            // hidden icon is still recorded below, so icons and labels keep one entry each per
            // filled slot.
            icon->setVisible(false);
            if (stage::Node* anchor = findNamedNode(m_root, "characterSpineAnchor_" + number))
                if (skeleton::SkeletonAnimation* animation =
                        createCharacter(character, "book_in", false, true, stage::Rgb{255, 255, 255}))
                {
                    animation->setScale(TournamentPrizes::getAwardCharacterScale());
                    anchor->addChild(animation);
                }
        }
        else
        {
            icon->setSpriteFrame(TournamentPrizes::getAwardTexturePathForResource(resource));
        }
        label->setString(std::to_string(prize.second));
        m_prizeIcons.push_back(icon);
        m_prizeLabels.push_back(label);
        ++slot;
    }
    // Slots left over show nothing (one prize: the second slot is hidden).
    for (;; ++slot)
    {
        const std::string number = std::to_string(slot);
        stage::Node* icon = findNamedNode(m_root, "prizeIcon_" + number);
        stage::Node* label = findNamedNode(m_root, "prizeLabel_" + number);
        if (icon == nullptr && label == nullptr)
            break;
        if (icon != nullptr)
            icon->setVisible(false);
        if (label != nullptr)
            label->setVisible(false);
    }
}

// Works once per dialog. The flag is set before the open animation starts because
// animationComplete does nothing without it.
void TournamentWinningsModal::openedBoxButtonClicked(stage::Node*)
{
    if (m_boxOpened)
        return;
    m_boxOpened = true;
    if (stage::Node* opened = findNamedNode(m_root, "boxOpenedLayout"))
    {
        opened->setVisible(true);
        // Made visible but fully transparent first, otherwise the layout would show at once and
        // the delayed fade would have nothing to bring in.
        opened->setOpacity(0);
        opened->runAction(stage::Sequence::create(
            {stage::Delay::create(kOpenedLayoutDelay), stage::FadeIn::create(kOpenedLayoutFade)}));
    }
    if (stage::Node* closed = findNamedNode(m_root, "boxClosedLayout"))
        closed->setVisible(false);
    if (m_boxAnimation)
        m_boxAnimation->setAnimation(0, kOpenAnimation, false);
}

// Moves the box from its opening to the endless loop. Only the end of the open animation triggers
// the change; a finished round of the loop has another name and is left alone.
void TournamentWinningsModal::animationComplete(int track, int)
{
    if (!m_boxOpened || !m_boxAnimation)
        return;
    // The loop completes at the end of every round; it keeps running by itself.
    skeleton::TrackEntry* entry = m_boxAnimation->getCurrent(track);
    if (entry != nullptr && entry->getAnimationName() == kOpenAnimation)
        m_boxAnimation->setAnimation(0, kLoopAnimation, true);
}

void TournamentWinningsModal::collectButtonClicked(stage::Node* sender)
{
    // The claim reaches the server once.
    if (m_claiming)
        return;
    // The two flags differ in lifetime: m_claiming is never reset, so this dialog claims once
    // whatever the answer, while m_claimPending lasts until the answer and blocks the back button.
    // Both are set before the base call, so an answer arriving during it can clear the pending
    // one.
    m_claiming = true;
    m_claimPending = true;
    if (auto* button = dynamic_cast<stage::Widget*>(sender))
        button->setEnabled(false);
    m_waiting.show();
    onClaimPrizeClicked(sender);
}

void TournamentWinningsModal::onDeviceBackClicked()
{
    if (m_claimPending)
        return;
    userinterface::TournamentWinningsModal::onDeviceBackClicked();
}

// The dialog closes without another try, and nothing is revealed for a claim that failed.
void TournamentWinningsModal::onClaimPrizeFailed()
{
    m_claimPending = false;
    m_waiting.hide();
    hideModal(false);
}

// The check must run before showExtraPrizeModals, because it also fills the two counters that the
// chain works from. When there are extra prizes the dialog stays up beneath their reveal, so the
// prize slots and the collect button are hidden first.
void TournamentWinningsModal::onClaimPrizeSuccess()
{
    m_claimPending = false;
    m_waiting.hide();
    if (!shouldShowExtraPrizeModals())
    {
        hideModal(false);
        return;
    }
    for (stage::Node* icon : m_prizeIcons)
        icon->setVisible(false);
    for (stage::Node* label : m_prizeLabels)
        label->setVisible(false);
    if (m_collectButton != nullptr)
        m_collectButton->setVisible(false);
    if (m_collectButtonText != nullptr)
        m_collectButtonText->setVisible(false);
    showExtraPrizeModals();
}

// Answers by the presence of an entry, not by its amount: an entry of 0 cards gives true with a
// count of 0, and showExtraPrizeModals then goes straight to closing. Negative amounts count as 0.
bool TournamentWinningsModal::shouldShowExtraPrizeModals()
{
    const TournamentPrizes::PrizeAmounts prizes = TournamentPrizes::getPrizeAmounts(getWinnings());
    const auto cards = prizes.find(Resources::s_characterCards.getId());
    const auto boxes = prizes.find(Resources::s_mysteryBoxes.getId());
    m_cardsToReveal = cards != prizes.end() ? std::max(0, cards->second) : 0;
    m_boxesToReveal = boxes != prizes.end() ? std::max(0, boxes->second) : 0;
    return cards != prizes.end() || boxes != prizes.end();
}

// One step of the reveal chain: takes down the previous reveal, then starts the next or closes.
// With 7 cards and 2 boxes, three calls reveal cards (7, 4, 1, then 0 left), two show a box each,
// and the sixth hides the dialog.
void TournamentWinningsModal::showExtraPrizeModals()
{
    if (m_closing)
        return;
    if (m_cardsReveal)
    {
        // The reveal is a child of the dialog while its box hangs from the anchor, so each has to
        // be removed separately before the next round adds new ones.
        m_cardsReveal->removeFromParent();
        m_cardsReveal = nullptr;
        if (stage::Node* anchor = findNamedNode(m_root, "cardsRevealAnchor"))
            anchor->removeAllChildren();
        m_revealBox = nullptr;
    }
    else if (m_mysteryBoxes)
    {
        // The box dialog of the last round goes through its own hide, which takes it off the stage.
        m_mysteryBoxes = nullptr;
    }

    if (m_cardsToReveal > 0 && startCardReveal())
        return;
    // Reached with no cards left or when a reveal could not start; in the second case the
    // remaining cards are given up, so the chain moves on to the boxes and does not try again.
    m_cardsToReveal = 0;
    if (m_boxesToReveal > 0 && showMysteryBox())
        return;
    m_boxesToReveal = 0;
    // Set before hiding, so a reveal that reports its end late finds the chain finished and cannot
    // hide the dialog again.
    m_closing = true;
    hideModal(false);
}

// Both early returns come before anything is put on the stage or counted, so false leaves no node
// to take down.
bool TournamentWinningsModal::startCardReveal()
{
    stage::Node* anchor = findNamedNode(m_root, "cardsRevealAnchor");
    if (anchor == nullptr)
        return false;
    CardsRevealNode* reveal = CardsRevealNode::create();
    if (reveal == nullptr)
        return false;
    skeleton::SkeletonAnimation* box = skeleton::SkeletonAnimation::create(kRevealSkeleton, kRevealAtlas, 0.5f);
    anchor->addChild(box);
    m_revealBox = box;
    m_cardsReveal = reveal;
    reveal->setFinishCallback([this] { openAnimationEnded(); });
    reveal->setSkeletonAnchor(box);
    addChild(reveal);
    // A reveal shows three cards.
    m_cardsToReveal = std::max(0, m_cardsToReveal - kCardsPerReveal);
    return true;
}

// Shows a single box; its close callback leads back to showExtraPrizeModals, which asks for the
// next. Returns false, with the counter untouched, when no mystery-box dialog can be made.
bool TournamentWinningsModal::showMysteryBox()
{
    userinterface::Modal* modal = nullptr;
    if (userinterface::UserInterfaceServiceLocator::isInitialized())
        if (userinterface::ModalFactory* factory =
                userinterface::UserInterfaceServiceLocator::getInstance()->getModalFactory())
            modal = factory->createMysteryBoxesModal();
    auto* boxes = dynamic_cast<userinterface::MysteryBoxesModal*>(modal);
    if (boxes == nullptr)
    {
        // A dialog of another type never reaches the queue, so it is disposed of here.
        if (modal != nullptr)
            modal->onDispose();
        return false;
    }
    auto continuation = m_callbacks.create<void()>([this] { openAnimationEnded(); });
    boxes->setCloseCallback([continuation]() mutable { continuation(); });
    m_mysteryBoxes = stage::Handle<stage::Node>(boxes);
    userinterface::ModalQueue::getInstance()->pushModal(boxes);
    --m_boxesToReveal;
    return true;
}

// Card reveals and mystery-box dialogs both end here, and each end advances the chain by one step.
void TournamentWinningsModal::openAnimationEnded() { showExtraPrizeModals(); }

} // namespace korvane::glazons
