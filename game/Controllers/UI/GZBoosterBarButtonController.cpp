/*
 * Drives one cannon of the booster bar as a state machine: Reset, Charging, Loading, Ready, an
 * optional Aiming, Shooting, Unloading and back to Reset. Booster updates or a purchase end
 * Charging, clicks and the piece picker lead on from Ready and Aiming, and skeleton animations end
 * the steps between. Changes go through tryChangeState, which leaves the old state before entering
 * the new one, while initWithStartState and hide set the state directly. initWithStartState must
 * follow construction to bind the booster and the layout's nodes; without a booster the button
 * stays hidden.
 */
#include "game/Controllers/UI/GZBoosterBarButtonController.h"

#include "collapse/Boosters/KVBoosterBarDataModel.h"
#include "collapse/DataModels/KVMatchBoardModel.h"
#include "economy/KVEconomy.h"
#include "economy/Transactions/KVTransactionDatabase.h"
#include "economy/Transactions/KVTransactionManager.h"
#include "game/Boosters/GZBooster.h"
#include "game/Boosters/GZBoosterState.h"
#include "game/Controllers/GZLevelController.h"
#include "game/Controllers/UI/GZPiecePickerController.h"
#include "game/GZAudioManager.h"
#include "game/GZProtoBooster.h"
#include "game/GZProtoBoosterLevel.h"
#include "game/Nodes/Modals/GZModalPattern.h"
#include "level/KVLevelId.h"
#include "levelnodes/Controllers/KVPlayModeController.h"
#include "levelnodes/Views/KVBoardView.h"
#include "levelnodes/Views/KVLevelView.h"
#include "native/Achievements/KVAchievementManager.h"
#include "native/Achievements/KVIncrementalAchievement.h"
#include "platform/skeleton/SkeletonAnimation.h"
#include "platform/stage/Actions.h"
#include "platform/stage/ColorLayer.h"
#include "platform/stage/Director.h"
#include "platform/stage/Ease.h"
#include "platform/stage/Widgets.h"
#include "userinterface/Audio/KVAudioManager.h"
#include "userinterface/KVUserInterfaceServiceLocator.h"
#include "userinterface/Modals/Base/KVModalFactory.h"
#include "userinterface/Modals/Base/KVModalQueue.h"
#include "userinterface/Nodes/Base/KVButton.h"
#include "userinterface/Utility/KVIncrementStringValue.h"
#include "utility/KVLog.h"

#include <cstdlib>
#include <string>

namespace korvane::glazons {

namespace {

constexpr float kEaseRate = 2.0f;
constexpr float kPulseHalfSeconds = 0.6f;
constexpr float kGlowFadeSeconds = 0.3f;
// 2^32 - 2 rounds: as good as forever, and still a finite action a sequence can hold.
constexpr unsigned kPulseRepeats = 4294967294u;

// The play mode's level is preferred, and the controller's own serves when no mode is set; without
// a controller the result is a default LevelId.
level::LevelId currentLevel(const LevelController* controller)
{
    if (controller == nullptr)
        return level::LevelId();
    if (auto mode = controller->getPlayMode())
        return mode->getLevelId();
    return controller->getLevelId();
}

// Buttons from a layout are the game's own class once the game's readers are installed; plain
// engine buttons make no sounds anyway.
void disableClickSounds(stage::Button* button)
{
    if (auto* game = dynamic_cast<userinterface::Button*>(button))
        game->disableSounds();
}

void playEffect(const char* name) { userinterface::AudioManager::getInstance()->playEffect(name); }

stage::FiniteTimeAction* eased(stage::FiniteTimeAction* inner)
{
    return stage::Ease::create(stage::Ease::Curve::InOut, inner, kEaseRate);
}

// The number a label shows, 0 for anything else (digit grouping included).
unsigned long labelNumber(const stage::Text* label)
{
    if (label == nullptr)
        return 0;
    std::string digits;
    // Separators are dropped rather than interpreted, so "1,250" gives 1250 and "12.5" gives 125,
    // while a letter or a minus sign makes the whole text count as 0.
    for (char c : label->getString())
    {
        if (c >= '0' && c <= '9')
            digits += c;
        else if (c != ',' && c != '.' && c != ' ')
            return 0;
    }
    return digits.empty() ? 0 : std::strtoul(digits.c_str(), nullptr, 10);
}

} // namespace

BoosterBarButtonController::BoosterBarButtonController(LevelController* levelController, int position)
    : m_levelController(levelController), m_position(position)
{
    stage::Node* screen = levelController != nullptr ? levelController->getView() : nullptr;
    // The position is appended to the prefix to find the node, which stays invisible until
    // initKestraNodes shows it for a usable booster.
    m_buttonNode = findNamedNode(screen, kButtonNamePrefix + std::to_string(position));
    if (m_buttonNode)
        m_buttonNode->setVisible(false);
}

BoosterBarButtonController::~BoosterBarButtonController()
{
    // The callbacks hold a bare this, so they are cleared first. The cannon and buttons are stage
    // nodes that can outlive the controller, and their listeners are emptied for the same reason.
    m_callbacks.clear();
    if (m_cannon)
        m_cannon->setCompleteListener({});
    if (m_fireButton)
        m_fireButton->setClickListener(nullptr);
    if (m_buyButton)
        m_buyButton->setClickListener(nullptr);
    hideCannonMask();
}

// ---- start

void BoosterBarButtonController::initWithStartState()
{
    std::shared_ptr<collapse::BoosterBarDataModel> bar =
        m_levelController != nullptr ? m_levelController->getBoosterBarDataModel() : nullptr;
    m_booster = bar ? std::dynamic_pointer_cast<Booster>(bar->boosterAtPosition(m_position)) : nullptr;
    // A missing booster, definition or node leaves the button hidden and m_booster empty, which is
    // what isAvailable and the guards in the handlers test.
    if (!m_booster || m_booster->getDefinition() == nullptr || !m_buttonNode)
    {
        m_booster.reset();
        return;
    }
    const level::LevelId id = currentLevel(m_levelController);
    const int world = id.getWorldNumber();
    const int number = id.getLevelNumber();
    // Levels 1, 3 and 4 of world 0 and level 2 of world 1 get a count of 6, level 2 of world 0
    // gets 9, and other levels keep the booster's own. This comes before initKestraNodes, which
    // reads the booster's state for the first label text.
    if ((world == 0 && (number == 1 || number == 3 || number == 4)) || (world == 1 && number == 2))
        m_booster->setRemainingMatchCount(6);
    else if (world == 0 && number == 2)
        m_booster->setRemainingMatchCount(9);

    m_definition = m_booster->getDefinition();
    initKestraNodes();
    if (m_booster->needsUserSelectPieces())
        initPiecePicker();
    m_booster->setLevelController(m_levelController);
    // Reset is assigned directly because tryChangeState accepts it only from Unloading. Entering
    // it moves on to Charging at once, so this method returns with the cannon charging.
    m_state = CannonState::Reset;
    startCurrentState();
}

void BoosterBarButtonController::initKestraNodes()
{
    stage::Node* node = m_buttonNode.get();
    node->setVisible(true);
    m_priceLabel = dynamic_cast<stage::Text*>(findNamedNode(node, "priceLabel"));
    m_nameLabel = dynamic_cast<stage::Text*>(findNamedNode(node, "boosterNameLabel"));
    m_remainingLabel = dynamic_cast<stage::Text*>(findNamedNode(node, "remainingLabel"));
    m_fireLabel = dynamic_cast<stage::Text*>(findNamedNode(node, "fireLabel"));
    m_fireButton = dynamic_cast<stage::Button*>(findNamedNode(node, "fireButton"));
    m_buyButton = dynamic_cast<stage::Button*>(findNamedNode(node, "buyButton"));
    m_fireGlow = findNamedNode(node, "fireGlow");
    m_cannonClipping = findNamedNode(node, "cannonClipping");

    if (m_fireGlow)
        m_fireGlow->setOpacity(0);
    if (m_fireButton)
    {
        // With the anchor at the bottom centre, the later pulse scales the button from its lower
        // edge instead of from its middle.
        m_fireButton->setAnchorPoint(stage::Vector2(0.5f, 0.0f));
        disableClickSounds(m_fireButton.get());
        m_fireButton->setClickListener(
            m_callbacks.createReusable<void(stage::Widget*)>([this](stage::Widget*) { onFireButtonClicked(); }));
    }
    if (m_buyButton)
        m_buyButton->setClickListener(
            m_callbacks.createReusable<void(stage::Widget*)>([this](stage::Widget*) { onBuyButtonClicked(); }));

    m_cannon = skeleton::SkeletonAnimation::create(kCannonSkeleton, kCannonAtlas, 0.5f);
    if (m_cannon)
    {
        m_cannon->setSkin(m_definition->skin);
        m_cannon->setPosition(74.5f, 162.0f);
        // The position set above is relative to whichever node takes the cannon: the clipping node
        // when the layout has one, otherwise the button itself.
        if (m_cannonClipping)
            m_cannonClipping->addChild(m_cannon.get());
        else
            node->addChild(m_cannon.get());
        m_cannon->setAnimation(0, "cannon_closed", false);
    }

    // The icon is found by the piece number, so piece 3 shows "pieceIcon_3"; a layout without that
    // node shows none.
    stage::Node* icon = findNamedNode(node, "pieceIcon_" + std::to_string(m_definition->piece));
    if (icon != nullptr)
        icon->setVisible(true);

    auto mode = m_levelController != nullptr ? m_levelController->getPlayMode() : nullptr;
    m_buyOffered = mode && mode->isTournament();
    // Outside tournaments nothing can be bought, so the icon and the count move down by 15 and 25
    // units. The moves are relative to the present position, and running this method twice on the
    // same node would apply them twice.
    if (!m_buyOffered)
    {
        if (m_buyButton)
        {
            m_buyButton->setVisible(false);
            m_buyButton->setEnabled(false);
        }
        if (icon != nullptr)
            icon->setPositionY(icon->getPosition().y - 15.0f);
        if (m_remainingLabel)
        {
            m_remainingLabel->setPositionY(m_remainingLabel->getPosition().y - 25.0f);
            m_remainingLabel->setFontSize(42.0f);
        }
    }

    if (m_nameLabel)
        m_nameLabel->setString(m_definition->name);
    updateRemainingLabel(m_booster->getState());
    updatePriceLabel();
    if (m_fireButton)
        m_fireButton->setPosition(getFireButtonOutPos());
}

void BoosterBarButtonController::initPiecePicker()
{
    m_picker = std::make_unique<PiecePickerController>();
    // The picker hands the chosen points to onUserSelectedPieces and gets back whether the booster
    // took them.
    m_picker->configure(m_levelController, m_buttonNode.get(), false,
                        [this](const std::vector<collapse::Point>& points) { return onUserSelectedPieces(points); });
    std::shared_ptr<collapse::MatchBoardModel> model =
        m_levelController != nullptr ? m_levelController->getBoardModel() : nullptr;
    if (model)
        m_booster->setBoardState(model->getState());
}

// ---- simple answers

void BoosterBarButtonController::setEnabled(bool enabled)
{
    if (enabled == m_enabled)
        return;
    m_enabled = enabled;
    if (m_fireButton)
        m_fireButton->setEnabled(enabled);
    // Outside tournament play the buy button stays hidden and off.
    if (m_buyButton)
        m_buyButton->setEnabled(enabled && m_buyOffered);
}

void BoosterBarButtonController::hide()
{
    // tryChangeState refuses to leave Hidden, so an animation still running can finish without
    // moving the cannon on.
    m_state = CannonState::Hidden;
    if (m_booster && m_buttonNode)
        m_buttonNode->runAction(stage::FadeOut::create(kHideSeconds));
}

bool BoosterBarButtonController::isAvailable() const { return m_booster && m_booster->getState(); }

bool BoosterBarButtonController::canShoot() const { return isAvailable() && m_booster->getState()->isReady(); }

// ---- the state machine

bool BoosterBarButtonController::tryChangeState(CannonState target)
{
    // A refused request has no side effects, so late animation ends may ask freely. Asking for the
    // present state is refused too, which keeps its entry and exit work from running twice.
    if (m_state == CannonState::Hidden || target == m_state)
        return false;
    bool accepted = false;
    switch (target)
    {
    case CannonState::Charging:
        accepted = m_state == CannonState::Reset;
        break;
    case CannonState::Loading:
        accepted = m_state == CannonState::Charging;
        break;
    case CannonState::Ready:
        // Aiming falls back to Ready when the booster rejects the selection; Ready goes straight
        // to Shooting for boosters that need no selection.
        accepted = m_state == CannonState::Loading || m_state == CannonState::Aiming;
        break;
    case CannonState::Aiming:
        accepted = m_state == CannonState::Ready;
        break;
    case CannonState::Shooting:
        accepted = m_state == CannonState::Ready || m_state == CannonState::Aiming;
        break;
    case CannonState::Unloading:
        accepted = m_state == CannonState::Shooting;
        break;
    case CannonState::Reset:
        accepted = m_state == CannonState::Unloading;
        break;
    case CannonState::Hidden:
        accepted = true;
        break;
    }
    if (!accepted)
        return false;
    // The order matters: both helpers switch on m_state, so the first must see the old value and
    // the second the new one. Entering a state may change it again, as Reset does, so after a true
    // result m_state need not equal target.
    stopCurrentState();
    m_state = target;
    startCurrentState();
    return true;
}

void BoosterBarButtonController::stopCurrentState()
{
    if (!m_booster)
        return;
    switch (m_state)
    {
    case CannonState::Aiming:
        m_booster->selectingEnded();
        break;
    case CannonState::Shooting:
        // Targets set while aiming are kept through Shooting and dropped on leaving it.
        m_booster->clearTargets();
        break;
    case CannonState::Unloading:
        // The booster moves on first, so that both labels are filled from its next level.
        m_booster->incrementLevelAndReset();
        updatePriceLabel();
        updateRemainingLabel(m_booster->getState());
        break;
    default:
        break;
    }
}

void BoosterBarButtonController::startCurrentState()
{
    switch (m_state)
    {
    case CannonState::Reset:
        clearCompletion();
        tryChangeState(CannonState::Charging);
        break;
    case CannonState::Loading:
        if (m_cannon)
            m_cannon->setToSetupPose();
        // With no cannon skeleton, playThen has already reached Ready when it returns, and the
        // fire button is still brought in afterwards.
        playThen("cannon_in", CannonState::Ready);
        animateFireButton(true);
        break;
    case CannonState::Ready:
        // Ready waits for a click, so the listener left by Loading is removed before the looping
        // animation starts.
        clearCompletion();
        if (m_cannon)
            m_cannon->setAnimation(0, "cannon_still", true);
        break;
    case CannonState::Aiming:
        clearCompletion();
        playEffect(AudioManager::kAudioEffectCannonAim);
        if (m_booster)
            m_booster->selectingStarted();
        if (m_picker)
            m_picker->setEnabled(true);
        hideCannonMask();
        break;
    case CannonState::Shooting:
        playEffect(AudioManager::kAudioEffectCannonShot);
        playThen("cannon_shoot", CannonState::Unloading);
        // The level controller submits the booster's play; the cannon goes on with its animation.
        if (m_levelController != nullptr)
            m_levelController->triggerGlazonBoosterBarBooster(m_position, []() {});
        showSmoke();
        break;
    case CannonState::Unloading:
        playThen("cannon_out", CannonState::Reset);
        animateFireButton(false);
        break;
    case CannonState::Charging:
    case CannonState::Hidden:
        clearCompletion();
        break;
    }
}

// Plays the animation once and lets its end request the next state, so Loading, Shooting and
// Unloading last as long as their animations.
void BoosterBarButtonController::playThen(const char* animation, CannonState next)
{
    if (!m_cannon)
    {
        // Without a skeleton nothing would end the state.
        tryChangeState(next);
        return;
    }
    m_cannon->setAnimation(0, animation, false);
    m_cannon->setCompleteListener(m_callbacks.create<void(int, int)>(
        [this, next](int track, int loop) { animationEnded(track, loop, next); }));
}

void BoosterBarButtonController::clearCompletion()
{
    if (m_cannon)
        m_cannon->setCompleteListener({});
}

void BoosterBarButtonController::animationEnded(int trackIndex, int loopCount, CannonState next)
{
    (void)trackIndex;
    (void)loopCount;
    // Track and loop numbers play no part: tryChangeState alone decides whether the step still
    // fits, and after hide, for example, it does not.
    tryChangeState(next);
}

// ---- booster updates, buying, firing and aiming

void BoosterBarButtonController::updateWithState(const std::shared_ptr<BoosterState>& state)
{
    if (!state || !m_buttonNode || !m_buttonNode->isVisible() || m_definition == nullptr)
        return;
    // Updates meant for another booster are told apart by proto_id and ignored, as are updates
    // that arrive outside Charging, so a loaded or firing cannon is not disturbed.
    if (state->getDefinition() == nullptr || state->getDefinition()->proto_id != m_definition->proto_id)
        return;
    if (m_state != CannonState::Charging)
        return;
    if (state->isReady())
    {
        tryChangeState(CannonState::Loading);
    }
    else
    {
        playEffect(AudioManager::kAudioEffectCannonFill);
        // During the delay the cannon may have started loading or been hidden, so the state is
        // checked again when the call runs; otherwise this animation would replace the newer one.
        m_buttonNode->runAction(stage::Sequence::create(
            {stage::Delay::create(kDoorsDelaySeconds), stage::Call::create(m_callbacks.create<void()>([this]() {
                 if (m_state != CannonState::Charging || !m_cannon)
                     return;
                 m_cannon->setToSetupPose();
                 m_cannon->setAnimation(0, "doors_powerup", false);
             }))}));
    }
    updateRemainingLabel(state);
}

void BoosterBarButtonController::onBuyButtonClicked()
{
    if (!m_enabled || m_state != CannonState::Charging || !m_booster)
        return;
    ProtoBoosterLevel* level = m_booster->getCurrentLevel();
    economy::Economy* economy = economy::Economy::getInstance();
    std::shared_ptr<economy::Transaction> transaction =
        level != nullptr && economy != nullptr && economy->getTransactionDatabase()
            ? economy->getTransactionDatabase()->getTransaction(level->transaction_id)
            : nullptr;
    if (!transaction)
    {
        utility::kverror("GZBoosterBarButtonController: no transaction for the cannon %s",
                         m_definition != nullptr ? m_definition->name.c_str() : "");
        return;
    }
    if (economy->getTransactionManager()->canPerform(transaction))
    {
        // The booster is activated only after the transaction is performed, and updateWithState
        // then moves the cannon to Loading if the new state is ready.
        economy->getTransactionManager()->perform(transaction);
        m_booster->activateBooster();
        updateWithState(m_booster->getState());
        return;
    }
    if (!userinterface::UserInterfaceServiceLocator::isInitialized())
        return;
    userinterface::ModalFactory* factory = userinterface::UserInterfaceServiceLocator::getInstance()->getModalFactory();
    if (factory == nullptr)
        return;
    if (userinterface::Modal* modal = factory->createCantAffordTransactionModal(transaction->getIncome()))
        userinterface::ModalQueue::getInstance()->pushModal(modal);
}

void BoosterBarButtonController::onFireButtonClicked()
{
    if (!m_enabled || m_state != CannonState::Ready || !canShoot())
        return;
    // Boosters that need a selection aim first and shoot from onUserSelectedPieces; the others
    // shoot straight away.
    const CannonState target = m_booster->needsUserSelectPieces() ? CannonState::Aiming : CannonState::Shooting;
    // The definition's name is kept before the change: the shot may move the booster on.
    const std::string name = m_definition != nullptr ? m_definition->name : std::string();
    if (!tryChangeState(target))
        return;
    if (m_levelController != nullptr)
        m_levelController->boosterUsed(name);
    if (auto achievement =
            native::AchievementManager::getInstance()->getAchievement<native::IncrementalAchievement>(kAchievementId))
        achievement->increment(1);
}

bool BoosterBarButtonController::onUserSelectedPieces(const std::vector<collapse::Point>& points)
{
    // The locations are set before Shooting is entered, because entering it triggers the booster's
    // play. A refused selection returns to Ready, where the fire button can be clicked again.
    const bool accepted = m_booster && m_booster->setUserSelectedLocations(points);
    tryChangeState(accepted ? CannonState::Shooting : CannonState::Ready);
    return accepted;
}

// ---- looks

stage::Vector2 BoosterBarButtonController::getFireOriginPoint() const
{
    if (!m_cannon)
        return m_buttonNode ? m_buttonNode->convertToWorld(stage::Vector2()) : stage::Vector2();
    stage::Node* parent = m_cannon->getParent();
    // The cannon's position is in its parent's coordinates, so the parent does the conversion to
    // world coordinates. When there is no cannon, the button node's origin is used instead.
    return parent != nullptr ? parent->convertToWorld(m_cannon->getPosition()) : m_cannon->getPosition();
}

void BoosterBarButtonController::createCannonMask()
{
    levelnodes::LevelView* view = m_levelController != nullptr ? m_levelController->getView() : nullptr;
    levelnodes::BoardView* board = view != nullptr ? view->getBoardView() : nullptr;
    if (board == nullptr || m_cannonMask)
        return;
    const stage::Size window = stage::Director::getInstance().getWinSize();
    m_cannonMask = stage::ColorLayer::create(stage::Rgba{0, 0, 0, kMaskOpacity});
    if (!m_cannonMask)
        return;
    // The offset is half the window in the board's own coordinates: a window of 640 by 960 gives
    // (-320, -480).
    m_cannonMask->setPosition(-window.width / 2.0f, -window.height / 2.0f);
    board->addChild(m_cannonMask.get());
}

void BoosterBarButtonController::hideCannonMask()
{
    if (!m_cannonMask)
        return;
    m_cannonMask->removeFromParent();
    m_cannonMask = nullptr;
}

stage::Action* BoosterBarButtonController::createPulseAction(float sx1, float sy1, float sx2, float sy2) const
{
    // One round takes 0.6 seconds to the first scale and 0.6 to the second, 1.2 in all.
    return stage::Repeat::create(
        stage::Sequence::create({eased(stage::ScaleTo::create(kPulseHalfSeconds, sx1, sy1)),
                                 eased(stage::ScaleTo::create(kPulseHalfSeconds, sx2, sy2))}),
        kPulseRepeats);
}

stage::Action* BoosterBarButtonController::createFlashAction() const
{
    return stage::Repeat::create(stage::Sequence::create({eased(stage::FadeIn::create(kPulseHalfSeconds)),
                                                          eased(stage::FadeOut::create(kPulseHalfSeconds))}),
                                 kPulseRepeats);
}

void BoosterBarButtonController::animateFireButton(bool in)
{
    if (!m_fireButton)
        return;
    // Move and pulse form one tagged sequence, so stopping the tag ends both; a leftover pulse
    // would go on scaling the button while it moves out.
    m_fireButton->stopActionByTag(kFireButtonActionTag);
    std::vector<stage::FiniteTimeAction*> steps{
        eased(stage::MoveTo::create(kFireButtonSeconds, in ? getFireButtonInPos() : getFireButtonOutPos()))};
    // The cast holds as long as createPulseAction builds a Repeat, which is a finite action; its
    // declared return type is only Action.
    if (in)
        steps.push_back(static_cast<stage::FiniteTimeAction*>(createPulseAction(1.06f, 1.0f)));
    stage::Action* sequence = stage::Sequence::create(steps);
    sequence->setTag(kFireButtonActionTag);
    m_fireButton->runAction(sequence);
    if (in)
    {
        if (m_fireLabel)
            m_fireLabel->runAction(eased(stage::FadeIn::create(kFireButtonSeconds)));
        if (m_fireGlow)
            m_fireGlow->runAction(stage::Sequence::create(
                {stage::Delay::create(kFireButtonSeconds), stage::FadeIn::create(kGlowFadeSeconds)}));
        playEffect(AudioManager::kAudioEffectCannonReady);
    }
    else
    {
        if (m_fireLabel)
            m_fireLabel->runAction(eased(stage::FadeOut::create(kFireButtonSeconds)));
        // The pulse may have been stopped at any point of its round, so the size is put back by
        // hand.
        m_fireButton->setScale(1.0f);
        if (m_fireGlow)
        {
            // A fade-in may still be waiting out its delay; unless it is stopped first, the glow
            // would come back after being set to 0.
            m_fireGlow->stopAllActions();
            m_fireGlow->setOpacity(0);
        }
    }
}

void BoosterBarButtonController::showSmoke()
{
    if (!m_buttonNode)
        return;
    skeleton::SkeletonAnimation* smoke = skeleton::SkeletonAnimation::create(kSmokeSkeleton, kSmokeAtlas, 0.5f);
    if (smoke == nullptr)
        return;
    smoke->setScale(1.05f);
    smoke->setSkin("default");
    smoke->setAnimation(0, "shot", false);
    smoke->setPosition(50.0f, 20.0f);
    smoke->setName("cannonSmoke");
    m_buttonNode->addChild(smoke);
    // Each shot adds its own smoke node, which removes itself after kSmokeSeconds, so no member
    // has to keep track of it.
    smoke->runAction(stage::Sequence::create({stage::Delay::create(kSmokeSeconds), stage::RemoveSelf::create()}));
}

void BoosterBarButtonController::updatePriceLabel()
{
    if (!m_priceLabel || !m_booster)
        return;
    ProtoBoosterLevel* level = m_booster->getCurrentLevel();
    economy::Economy* economy = economy::Economy::getInstance();
    std::shared_ptr<economy::Transaction> transaction =
        level != nullptr && economy != nullptr && economy->getTransactionDatabase()
            ? economy->getTransactionDatabase()->getTransaction(level->transaction_id)
            : nullptr;
    // Without a transaction or an income entry the label keeps its present text; otherwise the
    // amount of the first entry is shown and further ones are not.
    if (!transaction || transaction->getIncome().empty())
        return;
    m_priceLabel->setString(std::to_string(transaction->getIncome().front().getAmount()));
}

void BoosterBarButtonController::updateRemainingLabel(const std::shared_ptr<BoosterState>& state)
{
    if (!m_remainingLabel || !state || m_definition == nullptr)
        return;
    ProtoBoosterLevel* level = m_definition->getBoosterLevel(state->getLevel());
    const int matchCount = level != nullptr ? level->match_count : 0;
    // With a match_count of 20 and a piece count of 14, 6 remain; a piece count of 23 would give
    // -3, which becomes 0.
    const int remaining = std::max(0, matchCount - state->getPieceCount());
    const unsigned long shown = labelNumber(m_remainingLabel.get());
    m_remainingLabel->stopAllActions();
    // The count runs from the number now on show, even when an earlier run was cut short: from 9
    // to 6, for instance. A label showing 0 or text that is not a number gets the new value at
    // once.
    if (shown != 0)
        m_remainingLabel->runAction(userinterface::IncrementStringValue::create(
            kRemainingCountSeconds, m_remainingLabel.get(), shown, static_cast<unsigned long>(remaining)));
    else
        m_remainingLabel->setString(std::to_string(remaining));
}

} // namespace korvane::glazons
