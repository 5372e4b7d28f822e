/*
 * Builds the out-of-moves dialog from a layout file and fills it from the level controller.
 * Entering the stage does the setup once: the video offer is decided first, then the buttons are
 * wired, then the price and the goal text are written, using the tiered transaction that the
 * controller's tier selects. After that, control comes back through button presses. A video press
 * goes through a waiting state to a single answer: success adds moves and hides the dialog,
 * failure leaves it open. Ads and analytics are reached through small virtual methods, which a
 * subclass can replace.
 */
#include "game/Nodes/Modals/GZLevelLimitReachedModal.h"

#include "collapse/DataModels/KVLevelDataSource.h"
#include "collapse/Goals/KVLevelGoal.h"
#include "collapse/Goals/KVLevelGoalClearHoney.h"
#include "collapse/Goals/KVLevelGoalScore.h"
#include "data/KVValue.h"
#include "economy/KVEconomy.h"
#include "economy/Transactions/KVTransactionDatabase.h"
#include "game/GZClearBearsGoal.h"
#include "game/GZClearDinosGoal.h"
#include "game/GZClearLadybugsGoal.h"
#include "game/GZClearMagicGoal.h"
#include "game/GZClimberGoal.h"
#include "game/GZEconomy.h"
#include "game/Nodes/GZButtonConfig.h"
#include "game/Nodes/Modals/GZUIUtil.h"
#include "levelnodes/Controllers/KVLevelController.h"
#include "native/KVAnalyticsManager.h"
#include "platform/skeleton/SkeletonAnimation.h"
#include "platform/stage/Widgets.h"
#include "userinterface/Nodes/Base/KVButton.h"
#include "userinterface/Utility/KVNodeUtils.h"

#include <memory>
#include <new>

namespace korvane::glazons {

namespace {

// Does nothing when the lookup finds no such text, so a layout without the label loses just the
// shadow.
void setShadow(stage::Node* root, const std::string& name, float dx, float dy)
{
    if (auto* label = userinterface::findChild<stage::Text>(name, root))
        label->setShadow(stage::Rgba{0, 0, 0, 60}, stage::Size{dx, dy}, 0);
}

void showNamed(stage::Node* root, const std::string& name, bool visible)
{
    if (stage::Node* node = findNamedNode(root, name))
        node->setVisible(visible);
}

// Plain digits without grouping: 1500 becomes "1500".
std::string decimal(uint64_t amount) { return std::to_string(amount); }

} // namespace

// Returns null both when memory runs out and when init fails. A modal whose init failed is deleted
// directly because it has not been autoreleased yet; on success the caller gets an autoreleased
// object and must not delete it.
LevelLimitReachedModal* LevelLimitReachedModal::create(levelnodes::LevelController* levelController, bool flag,
                                                       const std::string& text)
{
    auto* modal = new (std::nothrow) LevelLimitReachedModal();
    if (modal == nullptr)
        return nullptr;
    if (!modal->init(levelController, flag, text))
    {
        delete modal;
        return nullptr;
    }
    modal->autorelease();
    return modal;
}

LevelLimitReachedModal::LevelLimitReachedModal()
{
    setUseFadedBackground(true);
    setFadedBackgroundColorOpacity(128);
}

LevelLimitReachedModal::~LevelLimitReachedModal() = default;

bool LevelLimitReachedModal::init(levelnodes::LevelController* levelController, bool flag, const std::string& text)
{
    return userinterface::LevelLimitReachedModal::init(levelController, flag, text);
}

// Null is an ordinary result here: without an economy or its database, showPriceAndGoal hides the
// price and leaves out the moves offer.
std::shared_ptr<economy::Transaction> LevelLimitReachedModal::getMovesTransaction(int tier) const
{
    if (!economy::Economy::isInitialized() || !economy::Economy::getInstance()->getTransactionDatabase())
        return nullptr;
    return economy::Economy::getInstance()->getTransactionDatabase()->getTieredTransaction(
        Economy::s_levelBuyMovesTransactionId, tier);
}

// Finds the goal's kind by comparing the address of its type tag, so no run-time type information
// is needed. The casts below check nothing themselves: each is valid only because the tag compared
// just before belongs to the same class.
LevelLimitReachedModal::GoalText LevelLimitReachedModal::goalText(const collapse::LevelGoal* goal)
{
    const collapse::LevelGoal::Type* kind = goal != nullptr ? goal->getLevelGoalType() : nullptr;
    if (kind == &ClearDinosGoal::s_type)
    {
        const auto* dinos = static_cast<const ClearDinosGoal*>(goal);
        // Dinos and eggs are added for this test but shown apart: 1 dino and 1 egg make 2 and
        // still count as close, while 2 dinos and 1 egg make 3 and get the plain text.
        if (dinos->count + dinos->eggCount > 2)
            return {localizedWithString("You didn’t clear all the dinosaurs! "), false};
        return {localizedWithFormat("Only %@ dinos and %@ eggs left! ",
                                    {std::to_string(dinos->count), std::to_string(dinos->eggCount)}),
                true};
    }
    if (kind == &collapse::LevelGoalClearHoney::s_type)
    {
        const int left = static_cast<const collapse::LevelGoalClearHoney*>(goal)->honeyLeft;
        // Close means at most two left, the same limit as for dinos and cups.
        if (left > 2)
            return {localizedWithString("You didn’t clear all the frosting! "), false};
        return {localizedWithFormat("Only %@ frosting left!\n", {std::to_string(left)}), true};
    }
    if (kind == &ClearMagicGoal::s_type)
    {
        const int left = static_cast<const ClearMagicGoal*>(goal)->count;
        if (left > 2)
            return {localizedWithString("You didn’t find all the golden coffee cups! "), false};
        // One cup has its own singular sentence; the format below is worded for the plural.
        if (left == 1)
            return {localizedWithString("Only 1 golden coffee cup left! "), true};
        return {localizedWithFormat("Only %@ golden coffee cups left! ", {std::to_string(left)}), true};
    }
    if (kind == &ClimberGoal::s_type)
    {
        // Trucks, mugs and jails count as close only at exactly one left, so their sentences need
        // no number; two left already gives the plain text.
        if (static_cast<const ClimberGoal*>(goal)->count == 1)
            return {localizedWithString("Only 1 glazon truck left! "), true};
        return {localizedWithString("You didn’t get all the glazon trucks to the top! "), false};
    }
    if (kind == &ClearBearsGoal::s_type)
    {
        if (static_cast<const ClearBearsGoal*>(goal)->count == 1)
            return {localizedWithString("Only 1 Granny mug left! "), true};
        return {localizedWithString("You didn't clear all the Grannys! "), false};
    }
    if (kind == &ClearLadybugsGoal::s_type)
    {
        if (static_cast<const ClearLadybugsGoal*>(goal)->count == 1)
            return {localizedWithString("Only 1 dipster jail left! "), true};
        return {localizedWithString("You didn’t free all the dipsters! "), false};
    }
    if (kind == &collapse::LevelGoalScore::s_type)
        return {localizedWithString("You didn't get enough points! "), false};
    // Reached by a null goal, whose kind is null and matches no tag, and by kinds not tested
    // above.
    return {localizedWithString("You are almost there! "), false};
}

native::KVAdType LevelLimitReachedModal::adType() const
{
    levelnodes::LevelController* controller = getLevelController();
    // The conditional applies to the whole "and" expression, so a missing controller gives the
    // ordinary ad type.
    return controller != nullptr && controller->getLevelResult().isTournamentPlay() ? kTournamentAdType : kAdType;
}

void LevelLimitReachedModal::onEnter()
{
    userinterface::LevelLimitReachedModal::onEnter();
    // A set root means the layout was already built, so entering the stage again adds no second
    // copy. After a failed load the root is still null and the next entry tries again.
    if (m_root != nullptr)
        return;
    m_root = loadModalLayout(this, kLayoutFile);
    if (m_root == nullptr)
        return;
    setUpVideoOffer();
    if (stage::Node* anchor = findNamedNode(m_root, "animation_node"))
        addModalCharacter(anchor, kCharacterSkeleton, kCharacterAtlas, "animation");

    m_closeButton = wireButton(m_root, "closeButton", [this](stage::Node* sender) { onQuitClicked(sender); });
    configButton(m_closeButton, kButtonConfigClose);
    m_moreMovesButton =
        wireButton(m_root, "moreMovesButton", [this](stage::Node* sender) { onKeepPlayingClicked(sender); });

    setShadow(m_root, "almostThere", 2, -2);
    for (const char* name : {"costDescriptionLabel", "costLabel", "watchVideoButtonLabel"})
        setShadow(m_root, name, 1, -1);

    showPriceAndGoal();
    // Comes after the wiring because it acts on the stored button pointers; earlier they would be
    // null and be skipped, leaving the new buttons out of step with the modal's state.
    onEnabledChanged();
}

void LevelLimitReachedModal::setUpVideoOffer()
{
    // The loaded check is made only if this ad type may be viewed. The result picks one of two
    // backgrounds, the short one being for the dialog without a video.
    const bool offered = canViewAd(adType()) && isVideoLoaded(true);
    showNamed(m_root, "whiteBackground", offered);
    showNamed(m_root, "whiteBackgroundShort", !offered);
    showNamed(m_root, "watchVideoButtonLabel", offered);
    auto* button = userinterface::findChild<userinterface::Button>("watchVideoButton", m_root);
    if (button == nullptr)
        return;
    button->setVisible(offered);
    // The pointer is stored only for an offered video; otherwise it stays null and
    // onEnabledChanged passes over the hidden button.
    if (offered)
        m_watchVideoButton =
            wireButton(m_root, "watchVideoButton", [this](stage::Node* sender) { onWatchVideoClicked(sender); });
}

void LevelLimitReachedModal::showPriceAndGoal()
{
    levelnodes::LevelController* controller = getLevelController();
    // Stays null without a controller, which the checks below treat like a tier that has no
    // transaction.
    std::shared_ptr<economy::Transaction> transaction =
        controller != nullptr ? getMovesTransaction(controller->getMovesTransactionTier()) : nullptr;

    if (auto* cost = userinterface::findChild<stage::Text>("costLabel", m_root))
    {
        // The first income entry is taken as the price. With no entry the label is hidden, so the
        // layout's sample text is not taken for a cost.
        if (transaction && !transaction->getIncome().empty())
            cost->setString(decimal(transaction->getIncome().front().getAmount()));
        else
            cost->setVisible(false);
    }
    if (auto* description = userinterface::findChild<stage::Text>("costDescriptionLabel", m_root))
    {
        description->setString(localizedWithString("PLAY ON"));
        description->setFontSize(36);
    }

    localizedWithNode(m_root);

    std::shared_ptr<collapse::LevelGoal> goal;
    if (controller != nullptr && controller->getDataSource())
        goal = controller->getDataSource()->getGoal();
    // A null goal is allowed here. With 2 frosting left and an outcome of 5 moves, the English
    // label reads "Only 2 frosting left!", then "Get +5 moves:" on the next line.
    GoalText said = goalText(goal.get());
    // A tier that gives no moves has no offer to name; the goal text stands alone.
    if (transaction && !transaction->getOutcome().empty())
        said.text += localizedWithFormat("Get +%@ moves:", {decimal(transaction->getOutcome().front().getAmount())});
    if (auto* label = userinterface::findChild<stage::Text>("goalLabel", m_root))
        label->setString(said.text);
    // Otherwise the headline keeps the text it already has.
    if (said.soClose)
        if (auto* almost = userinterface::findChild<stage::Text>("almostThere", m_root))
            almost->setString(localizedWithString("SO CLOSE!"));
}

void LevelLimitReachedModal::onEnabledChanged()
{
    // May run before onEnter has wired anything, hence the null checks.
    const bool enabled = isEnabled();
    for (userinterface::Button* button : {m_closeButton, m_moreMovesButton, m_watchVideoButton})
        if (button != nullptr)
            button->setTouchEnabled(enabled);
}

void LevelLimitReachedModal::onWatchVideoClicked(stage::Node*)
{
    // A modal on its way out, or one still waiting for an earlier video, ignores the press, so one
    // video cannot be started twice.
    if (isHiding() || isHidePending() || m_waiting.isWaiting())
        return;
    // The video offered when the dialog opened may have been used meanwhile.
    if (!isVideoLoaded(false))
        return;
    m_waiting.show();
    // One answer per press: a video the Java side refuses to start counts as a failed one, and
    // whatever it reports for it later is dropped.
    auto answered = std::make_shared<bool>(false);
    // The flag is held by shared pointer because the callback can run after this method has
    // returned, when a plain local would be gone.
    auto answer = m_callbacks.create<void(bool, int)>([this, answered](bool success, int) {
        if (*answered)
            return;
        *answered = true;
        videoFinished(success);
    });
    // The flag is tested as well as the return value, since the callback may already have run
    // inside showVideo; a second call to videoFinished is avoided that way.
    if (!showVideo(answer) && !*answered)
    {
        *answered = true;
        videoFinished(false);
    }
}

// The waiting state ends on either outcome, so after a failure the player can press again or
// choose another button.
void LevelLimitReachedModal::videoFinished(bool success)
{
    m_waiting.hide();
    if (!success)
        return;
    const native::KVAdType type = adType();
    if (levelnodes::LevelController* controller = getLevelController())
        controller->addMoves(kVideoMoves);
    adViewed(type);
    data::Value params(data::Value::kMap);
    // The context is the ad type as text: "3" in tournament play, "1" otherwise.
    params["context"] = data::Value(std::to_string(type));
    trackEvent("video_view", params);
    hideModal(false);
}

bool LevelLimitReachedModal::canViewAd(native::KVAdType type) { return native::AdManager::getInstance()->canViewAd(type); }

bool LevelLimitReachedModal::isVideoLoaded(bool flag)
{
    return native::AdManager::getInstance()->isIncentivizedVideoLoaded(flag);
}

// The callback is taken by value and moved on, so the caller's copy stays usable.
bool LevelLimitReachedModal::showVideo(native::AdManager::VideoCallback callback)
{
    return native::AdManager::getInstance()->showIncentivizedVideo(std::move(callback));
}

void LevelLimitReachedModal::adViewed(native::KVAdType type) { native::AdManager::getInstance()->adViewedForAdType(type); }

void LevelLimitReachedModal::trackEvent(const std::string& name, const data::Value& params)
{
    native::AnalyticsManager::getInstance()->trackEvent(name, params);
}

} // namespace korvane::glazons
