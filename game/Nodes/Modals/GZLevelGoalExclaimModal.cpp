/*
 * Carries the intro dialog of a level from its creation through the modal queue to the video offer
 * after it. create notes whether another dialog holds the queue, and wantPromote turns that note,
 * or a wait the framework asks for, into a drop that also gives up the dialog's own reference. A
 * dialog that is let through builds its content once, in onEnter, from the level controller, its
 * play mode and its goal, each of which may be missing. After a touch or the end of the display
 * time, onAfterHide may enqueue the video dialog.
 */
#include "game/Nodes/Modals/GZLevelGoalExclaimModal.h"

#include "game/Controllers/GZLevelController.h"
#include "game/Controllers/GZTournamentPlayModeController.h"
#include "game/GZCharacterManager.h"
#include "game/GZProtoGoal.h"
#include "game/Nodes/GZCreateAndInit.h"
#include "game/Nodes/Modals/GZLevelVideoForPowerupsModal.h"
#include "game/Nodes/Modals/GZModalPattern.h"
#include "game/Nodes/Modals/GZUIUtil.h"
#include "level/KVLevelManager.h"
#include "levelnodes/Controllers/KVLevelController.h"
#include "levelnodes/Controllers/KVPlayModeController.h"
#include "native/Ads/KVAdManager.h"
#include "platform/skeleton/SkeletonAnimation.h"
#include "platform/stage/Label.h"
#include "userinterface/KVUserInterfaceServiceLocator.h"
#include "userinterface/Modals/Base/KVKestraModal.h"
#include "userinterface/Modals/Base/KVModalFactory.h"
#include "userinterface/Modals/Base/KVModalQueue.h"
#include "utility/KVStringUtil.h"

namespace korvane::glazons {

namespace {

constexpr int kPromoteWait = 1;
constexpr int kPromoteDrop = 2;

// True when the active context shows a dialog that is not on its way out: the intro would only
// come after it, late.
bool queueHeldByAnotherDialog()
{
    userinterface::ModalQueue* queue = userinterface::ModalQueue::getInstance();
    if (queue->getActiveContext() == nullptr)
        return false;
    for (userinterface::Modal* shown : queue->getShownModals(queue->getActiveContext()))
    {
        // Only a KestraModal can say that it is hiding, so a dialog of another type counts as
        // holding the queue for as long as it is listed.
        auto* node = dynamic_cast<userinterface::KestraModal*>(shown);
        if (node == nullptr || !node->isHiding())
            return true;
    }
    return false;
}

void setText(stage::Node* node, const std::string& text)
{
    if (auto* label = dynamic_cast<stage::LabelProtocol*>(node))
        label->setString(text);
}

std::string textOf(stage::Node* node)
{
    auto* label = dynamic_cast<stage::LabelProtocol*>(node);
    return label != nullptr ? label->getString() : std::string();
}

void hide(stage::Node* node)
{
    if (node != nullptr)
        node->setVisible(false);
}

} // namespace

LevelGoalExclaimModal* LevelGoalExclaimModal::create(levelnodes::LevelController* levelController)
{
    LevelGoalExclaimModal* modal = createAndInit<LevelGoalExclaimModal>(levelController);
    // The queue is looked at once, here, and the answer is kept: a dialog that blocks now drops
    // the intro even if it has closed by the time wantPromote is asked.
    if (modal != nullptr)
        modal->m_queueHeldAtStart = queueHeldByAnotherDialog();
    return modal;
}

LevelGoalExclaimModal::LevelGoalExclaimModal(levelnodes::LevelController* levelController)
    : userinterface::LevelGoalExclaimModal(kDisplayTime, levelController)
{
}

int LevelGoalExclaimModal::wantPromote(userinterface::ModalContext* context) const
{
    int answer = m_queueHeldAtStart ? kPromoteDrop : userinterface::LevelGoalExclaimModal::wantPromote(context);
    if (answer == kPromoteWait)
        answer = kPromoteDrop;
    // Each answer but 0 is final for this dialog, so it is given up here. The cast is needed
    // because the queue asks through a const method.
    if (answer != 0)
        const_cast<LevelGoalExclaimModal*>(this)->dispose();
    return answer;
}

void LevelGoalExclaimModal::dispose()
{
    // wantPromote may be asked again before the dialog is gone; the flag makes sure that the
    // reference is given up a single time.
    if (m_disposed)
        return;
    m_disposed = true;
    // The queue is still walking its list: the dialog goes with the frame's release pool.
    retain();
    // The retain before this call and the autorelease after it balance each other: the extra
    // reference keeps the object alive through onDispose and until wantPromote has returned its
    // answer.
    onDispose();
    autorelease();
}

std::string LevelGoalExclaimModal::getGoalName()
{
    auto* controller = dynamic_cast<LevelController*>(getLevelController());
    std::shared_ptr<ProtoGoal> goal = controller != nullptr ? controller->getProtoGoal() : nullptr;
    return goal ? goal->name : std::string();
}

bool LevelGoalExclaimModal::isTournament() const
{
    levelnodes::LevelController* controller = getLevelController();
    return controller != nullptr && controller->getPlayMode() && controller->getPlayMode()->isTournament();
}

int LevelGoalExclaimModal::levelNumber() const
{
    levelnodes::LevelController* controller = getLevelController();
    if (controller == nullptr)
        return 0;
    // The tournament index counts from 0, so index 0 shows as level 1. Other play modes take the
    // number from the level manager, and a missing controller has already given 0.
    if (auto* tournament = dynamic_cast<TournamentPlayModeController*>(controller->getPlayMode().get()))
        return tournament->getLevelIndex() + 1;
    return level::LevelManager::getInstance()->getAbsoluteLevelNumber(controller->getLevelId());
}

void LevelGoalExclaimModal::onEnter()
{
    userinterface::LevelGoalExclaimModal::onEnter();
    // A dialog entering the stage again keeps the content it has.
    if (m_root != nullptr)
        return;
    m_root = loadModalLayout(this, kLayout);
    if (m_root == nullptr)
        return;
    setText(findNamedNode(m_root, "levelLabel"), localizedWithFormat(kLevelFormat, {std::to_string(levelNumber())}));
    const std::string objective = localizedWithString(getGoalName());
    setText(findNamedNode(m_root, "objectiveLabel"), objective);
    // Both objective labels get the text here; setupCharacter then hides the one that does not
    // fit, depending on whether a character is shown.
    setText(findNamedNode(m_root, "objectiveLabelWithCharacter"), objective);
    // Comes before localizedWithNode goes over the tree, because setupCharacter takes the text
    // that unlockingText has at this point as its format.
    setupCharacter();

    stage::Node* sprite = findNamedNode(m_root, "glazonSprite");
    localizedWithNode(m_root, {});
    auto* controller = dynamic_cast<LevelController*>(getLevelController());
    if (std::shared_ptr<ProtoGoal> goal = controller != nullptr ? controller->getProtoGoal() : nullptr)
        setupGlazonAnimation(findNamedNode(m_root, "spineAnchor"), *goal);
    // Hidden whether or not a figure could be made in its place.
    hide(sprite);

    if (auto* panel = dynamic_cast<stage::Widget*>(findNamedNode(m_root, "touchPanel")))
        panel->setTouchEventListener(
            [this](stage::Widget* sender, stage::Widget::TouchEventType type) { onModalTouch(sender, type); });
}

void LevelGoalExclaimModal::setupCharacter()
{
    levelnodes::LevelController* controller = getLevelController();
    userinterface::CharactersManager* characters =
        userinterface::UserInterfaceServiceLocator::isInitialized()
            ? userinterface::UserInterfaceServiceLocator::getInstance()->getCharactersManager()
            : nullptr;
    level::LevelId levelId;
    if (controller != nullptr)
        levelId = controller->getPlayMode() ? controller->getPlayMode()->getLevelId() : controller->getLevelId();
    const int index = characters != nullptr ? characters->getCharacterIndexForLevel(levelId) : -1;

    stage::Node* unlocking = findNamedNode(m_root, "unlockingText");
    // The order of the tests matters: without a manager index is -1, so the first test ends the
    // condition before characters is used. With 4 characters the indexes 0 to 3 pass. A tournament
    // shows no character even when the index is valid.
    if (index < 0 || index >= characters->getNumberOfCharacters() || isTournament())
    {
        setText(unlocking, std::string());
        hide(findNamedNode(m_root, "characterNode"));
        hide(findNamedNode(m_root, "objectiveLabelWithCharacter"));
        return;
    }
    const userinterface::CharacterInfo& character = characters->getCharacterAtIndex(index);
    setText(unlocking, localizedWithFormat(textOf(unlocking),
                                           {utility::StringUtil::toUpper(character.getUIInfo().getDisplayName())}));
    hide(findNamedNode(m_root, "objectiveLabel"));
    skeleton::SkeletonAnimation* figure =
        createCharacter(&character, kCharacterAnimation, false, true, stage::Rgb{255, 255, 255});
    stage::Node* anchor = findNamedNode(m_root, "spineCharacterAnchor");
    if (figure == nullptr || anchor == nullptr)
        return;
    figure->setPosition(0.0f, kCharacterY);
    anchor->addChild(figure);
}

// The mode text picks what plays on track 0: intro_loop goes over to its loop when the intro
// completes, loop repeats, idle_sleep plays its own animation once, and any other text, an empty
// one included, plays "animation" once. Null also comes back for a missing anchor or a failed
// create, and the anchor is then left unchanged.
skeleton::SkeletonAnimation* LevelGoalExclaimModal::setupGlazonAnimation(stage::Node* anchor, const ProtoGoal& goal)
{
    if (anchor == nullptr || goal.glazonSpineJson.empty())
        return nullptr;
    skeleton::SkeletonAnimation* figure =
        skeleton::SkeletonAnimation::create(goal.glazonSpineJson, goal.glazonSpineAtlas, 0.5f);
    if (figure == nullptr)
        return nullptr;
    anchor->addChild(figure);
    figure->setPosition(goal.glazonSpineOffsetX, goal.glazonSpineOffsetY);
    figure->setScale(goal.glazonSpineScale);
    const std::string& mode = goal.glazonSpineType;
    if (mode == "intro_loop")
    {
        figure->setAnimation(0, "intro", false);
        figure->setCompleteListener([figure](int, int) { figure->setAnimation(0, "loop", true); });
    }
    else if (mode == "loop")
        figure->setAnimation(0, "animation", true);
    else if (mode == "idle_sleep")
        figure->setAnimation(0, "idle_sleep", false);
    else
        figure->setAnimation(0, "animation", false);
    return figure;
}

// The event type is not looked at, so the first event of a touch starts the hide without waiting
// for the finger to lift.
void LevelGoalExclaimModal::onModalTouch(stage::Widget*, stage::Widget::TouchEventType) { hideModal(false); }

void LevelGoalExclaimModal::onAfterHide()
{
    userinterface::LevelGoalExclaimModal::onAfterHide();
    levelnodes::LevelController* controller = getLevelController();
    if (controller == nullptr || !userinterface::UserInterfaceServiceLocator::isInitialized())
        return;
    const int adType = controller->getLevelResult().isTournamentPlay() ? kAdTypeTournament : kAdTypeLevel;
    native::AdManager* ads = LevelVideoForPowerupsModal::adManagerFor(controller);
    if (ads == nullptr || !ads->canViewAd(adType) || !ads->isIncentivizedVideoLoaded(true))
        return;
    userinterface::ModalFactory* factory = userinterface::UserInterfaceServiceLocator::getInstance()->getModalFactory();
    if (factory != nullptr)
        userinterface::ModalQueue::getInstance()->enqueueModal(factory->createLevelVideoForPowerupsModal(controller));
}

} // namespace korvane::glazons
