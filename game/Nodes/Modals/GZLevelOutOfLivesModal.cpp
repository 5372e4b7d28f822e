/*
 * Builds the dialog on its first entry, then polls the lives producer on each update to show the
 * time left or to close. Buying, asking friends and a finished video are separate ways out, and
 * each ends in hideModal(false). The buy and video paths also stop the producer if the lives
 * storage has become full. Answers from the ad and social services come back through callbacks
 * made by m_callbacks, and a video press accepts a single answer. Buttons that were not found stay
 * null, so code that loops over them tests each one.
 */
#include "game/Nodes/Modals/GZLevelOutOfLivesModal.h"

#include "game/Nodes/Modals/GZAskForLivesModal.h"

#include "collapse/KVResources.h"
#include "economy/KVEconomy.h"
#include "economy/Transactions/KVTransactionDatabase.h"
#include "game/GZEconomy.h"
#include "game/GZResourceProducers.h"
#include "game/Nodes/GZButtonConfig.h"
#include "game/Nodes/GZCreateAndInit.h"
#include "game/Nodes/Modals/GZUIUtil.h"
#include "native/KVAnalyticsManager.h"
#include "platform/stage/Widgets.h"
#include "userinterface/Modals/Base/KVModalQueue.h"
#include "userinterface/Nodes/Base/KVButton.h"
#include "userinterface/Utility/KVNodeUtils.h"
#include "userinterface/Utility/KVPerformTransaction.h"

#include <cstdio>
#include <memory>

namespace korvane::glazons {

namespace {

constexpr garden::Duration kMicrosPerMinute = 60 * 1000000LL;
constexpr garden::Duration kMicrosPerSecond = 1000000LL;
// Two digits of minutes is all the countdown shows.
constexpr int kMaxMinutes = 99;

// Both the price label and the purchase get their transaction here, so they refer to the same
// database entry. The result is null while the economy is not initialized or has no database.
std::shared_ptr<economy::Transaction> buyLivesTransaction()
{
    if (!economy::Economy::isInitialized() || !economy::Economy::getInstance()->getTransactionDatabase())
        return nullptr;
    return economy::Economy::getInstance()->getTransactionDatabase()->getTransaction(
        Economy::s_levelBuyLivesTransactionId);
}

void shadowOn(stage::Node* root, const std::string& name)
{
    if (auto* label = userinterface::findChild<stage::Text>(name, root))
        enableLabelShadow(label);
}

} // namespace

// Starts out with the real friend picker. It can be replaced, and an empty function turns
// pushAskForLives() into a no-op.
LevelOutOfLivesModal::AskForLivesMaker LevelOutOfLivesModal::s_makeAskForLives = [](const native::SocialManager::Users& friends) {
    return AskForLivesModal::create(friends);
};

LevelOutOfLivesModal* LevelOutOfLivesModal::create() { return createAndInit<LevelOutOfLivesModal>(); }

LevelOutOfLivesModal::LevelOutOfLivesModal() { setUseFadedBackground(true); }

LevelOutOfLivesModal::~LevelOutOfLivesModal() = default;

void LevelOutOfLivesModal::onEnter()
{
    userinterface::CannotAffordToPlayModal::onEnter();
    // The layout is built once; without this test, entering again would add a second copy and wire
    // its buttons.
    if (m_root != nullptr)
        return;
    m_root = loadModalLayout(this, kLayout);
    if (m_root == nullptr)
        return;
    // Runs before setUpVideoOffer() and showCost(), which then write their own texts into labels
    // of the same tree.
    localizedWithNode(m_root);
    setUpVideoOffer();
    showCost();
    for (const char* name : {"title", "buyLabel", "askFriendLabel", "notifyMeLabel"})
        shadowOn(m_root, name);

    m_buyButton = wireButton(m_root, "buyButton", [this](stage::Node* sender) { onBuyClicked(sender); });
    m_closeButton = wireButton(m_root, "closeButton", [this](stage::Node* sender) { onCloseClicked(sender); });
    configButton(m_closeButton, kButtonConfigClose);
    m_askFriendButton =
        wireButton(m_root, "askFriendButton", [this](stage::Node* sender) { onAskFriendClicked(sender); });

    if (stage::Node* anchor = findNamedNode(m_root, "spineAnchor"))
        addModalCharacter(anchor, kCharacterSkeleton, kCharacterAtlas, "animation");

    // Called by hand because the buttons were still null during any earlier change; this gives
    // them the dialog's present state.
    onEnabledChanged();
    enableUpdate();
}

// The policy is asked first, and a refusal skips the question about the video. The test is made
// when the dialog is built and again on a press, since the answer can change in between.
bool LevelOutOfLivesModal::videoOffered() { return canViewAd(kAdType) && isVideoLoaded(true); }

void LevelOutOfLivesModal::setUpVideoOffer()
{
    // The video offer borrows the "notifyMe" button and label of the layout; without an offer both
    // are hidden.
    auto* label = userinterface::findChild<stage::Text>("notifyMeLabel", m_root);
    if (videoOffered())
    {
        m_videoButton =
            wireButton(m_root, "notifyMeButton", [this](stage::Node* sender) { onWatchVideoClicked(sender); });
        m_videoLabel = label;
        if (label != nullptr)
            label->setString(localizedWithString("WATCH A VIDEO\nFOR +1 FREE LIFE!"));
        return;
    }
    // m_videoButton stays null on this path, so onEnabledChanged() skips the hidden button and
    // cannot enable it again.
    if (auto* button = userinterface::findChild<userinterface::Button>("notifyMeButton", m_root))
    {
        button->setVisible(false);
        button->setEnabled(false);
    }
    if (label != nullptr)
        label->setVisible(false);
}

void LevelOutOfLivesModal::showCost()
{
    auto* cost = userinterface::findChild<stage::Text>("costLabel", m_root);
    if (cost == nullptr)
        return;
    std::shared_ptr<economy::Transaction> transaction = buyLivesTransaction();
    // front() needs a non-empty list, so a null transaction or an empty income hides the label
    // instead. Only the first entry's amount is shown.
    if (transaction && !transaction->getIncome().empty())
        cost->setString(std::to_string(transaction->getIncome().front().getAmount()));
    else
        cost->setVisible(false);
    enableLabelShadow(cost);
}

void LevelOutOfLivesModal::onEnabledChanged()
{
    for (userinterface::Button* button : {m_buyButton, m_askFriendButton, m_closeButton, m_videoButton})
        if (button != nullptr)
            button->setEnabled(isEnabled());
}

void LevelOutOfLivesModal::update(float dt)
{
    userinterface::CannotAffordToPlayModal::update(dt);
    ResourceProducers* producers = ResourceProducers::peekInstance();
    // With no producer, or one that is not making lives, the digits keep their last text and the
    // dialog stays open.
    if (producers == nullptr || !producers->isProducingLives())
        return;
    const garden::Duration left = producers->getTimeForNextLive();
    // Whole minutes are taken out first and the rest is cut to whole seconds: 125,500,000
    // microseconds give 2 minutes and 5 seconds. Anything under one second, such as 900,000, gives
    // 0 and 0 and closes the dialog, as does a negative time.
    const garden::Duration minutes = left / kMicrosPerMinute;
    const garden::Duration seconds = (left - minutes * kMicrosPerMinute) / kMicrosPerSecond;
    if (minutes > 0 || seconds > 0)
        showTimeLeft(static_cast<int>(minutes > kMaxMinutes ? kMaxMinutes : minutes), static_cast<int>(seconds));
    else
        hideModal(false);
}

void LevelOutOfLivesModal::showTimeLeft(int minutes, int seconds)
{
    // Each digit has its own label, numbered from the right. For 2 minutes and 5 seconds the text
    // is "02:05"; positions skips the colon at index 2, so digit4 to digit1 receive 0, 2, 0 and 5.
    char text[16];
    std::snprintf(text, sizeof text, "%02d:%02d", minutes, seconds);
    const char* digits[] = {"digit4", "digit3", "digit2", "digit1"};
    const int positions[] = {0, 1, 3, 4};
    for (int i = 0; i < 4; ++i)
        if (auto* label = userinterface::findChild<stage::Text>(digits[i], m_root))
            label->setString(std::string(1, text[positions[i]]));
}

// Judges the storage as it stands at the call, so it belongs after the transaction that adds
// lives. While the storage is not full the producer keeps running.
void LevelOutOfLivesModal::stopLivesWhenFull()
{
    if (!economy::Economy::isInitialized())
        return;
    auto storage = economy::Economy::getInstance()->getResourceStorage();
    ResourceProducers* producers = ResourceProducers::peekInstance();
    if (storage && producers != nullptr && storage->isFull(collapse::Resources::s_lives))
        producers->stopProducingLives();
}

void LevelOutOfLivesModal::onBuyClicked(stage::Node*)
{
    if (!m_buyBusy.begin())
        return;
    // An unaffordable refill opens the shop; this dialog closes either way.
    userinterface::performTransaction(buyLivesTransaction(), [] {});
    stopLivesWhenFull();
    hideModal(false);
}

void LevelOutOfLivesModal::onAskFriendClicked(stage::Node*)
{
    // Nothing in this method enables the dialog again, because both the connected path and the
    // connect answer end by hiding it.
    setEnabled(false);
    if (isConnectedToFacebook())
    {
        hideModal(false);
        pushAskForLives();
        return;
    }
    connectToFacebook(m_callbacks.create<void(bool, bool, const std::string&)>(
        [this](bool success, bool, const std::string&) {
            // The dialog closes even when connecting failed; only a success goes on to the friend
            // picker.
            hideModal(false);
            if (success)
                pushAskForLives();
        }));
}

void LevelOutOfLivesModal::pushAskForLives()
{
    if (!s_makeAskForLives)
        return;
    // The maker may return null, in which case nothing is queued.
    if (userinterface::Modal* selector = s_makeAskForLives(facebookFriends()))
        userinterface::ModalQueue::getInstance()->pushModal(selector);
}

void LevelOutOfLivesModal::onCloseClicked(stage::Node*) { hideModal(false); }

void LevelOutOfLivesModal::onWatchVideoClicked(stage::Node*)
{
    if (m_waiting.isWaiting() || !videoOffered())
        return;
    m_waiting.show();
    // One answer per press: a video that cannot start counts as a failed one, and whatever the
    // platform reports for it later is dropped.
    auto answered = std::make_shared<bool>(false);
    // The flag is shared between this callback and the code below, and shared ownership keeps it
    // valid for an answer that arrives after this method has returned.
    auto answer = m_callbacks.create<void(bool, int)>([this, answered](bool success, int) {
        if (*answered)
            return;
        *answered = true;
        videoAnswered(success);
    });
    // The callback may already have run inside showVideo(), so a false result alone is not enough
    // to report a failure; the flag prevents a second answer.
    if (!showVideo(answer) && !*answered)
    {
        *answered = true;
        videoAnswered(false);
    }
}

// The spinner goes away on either outcome. A failed video leaves the dialog open, so the player
// can press again or choose another way; a success grants the life, closes the dialog and reports
// the view.
void LevelOutOfLivesModal::videoAnswered(bool success)
{
    m_waiting.hide();
    if (!success)
        return;
    if (economy::Economy::isInitialized())
    {
        auto* economy = economy::Economy::getInstance();
        // The empty first price makes the life free; the transaction is built on the spot rather
        // than looked up in the database.
        economy->getTransactionManager()->perform(economy->getTransactionDatabase()->makeTransaction(
            kVideoLifeConcept, economy::Price{}, economy::Price{economy::ResourceAmount(collapse::Resources::s_lives, 1)},
            economy::TransactionType::Reward));
    }
    stopLivesWhenFull();
    // The two reports below still call members of this dialog, so they rely on it outliving the
    // hide call.
    hideModal(false);
    adViewed(kAdType);
    data::Value params(data::Value::kMap);
    params["context"] = data::Value(std::to_string(kAdType));
    trackEvent(kAnalyticsEvent, params);
}

// This and the following forwards are virtual, so a subclass can replace the outside services. The
// dialog's own logic goes through them and should not call the ad, analytics or social managers
// directly.
bool LevelOutOfLivesModal::canViewAd(native::KVAdType type) { return native::AdManager::getInstance()->canViewAd(type); }

bool LevelOutOfLivesModal::isVideoLoaded(bool flag)
{
    return native::AdManager::getInstance()->isIncentivizedVideoLoaded(flag);
}

bool LevelOutOfLivesModal::showVideo(native::AdManager::VideoCallback callback)
{
    return native::AdManager::getInstance()->showIncentivizedVideo(std::move(callback));
}

void LevelOutOfLivesModal::adViewed(native::KVAdType type) { native::AdManager::getInstance()->adViewedForAdType(type); }

void LevelOutOfLivesModal::trackEvent(const std::string& name, const data::Value& params)
{
    native::AnalyticsManager::getInstance()->trackEvent(name, params);
}

bool LevelOutOfLivesModal::isConnectedToFacebook()
{
    return native::SocialManager::getInstance()->isConnectedToNetwork(native::KVSocialNetworkFacebook);
}

void LevelOutOfLivesModal::connectToFacebook(native::SocialManager::ConnectCallback callback)
{
    native::SocialManager::getInstance()->connectToNetwork(native::KVSocialNetworkFacebook, std::move(callback));
}

native::SocialManager::Users LevelOutOfLivesModal::facebookFriends()
{
    return native::SocialManager::getInstance()->allFriends(native::KVSocialNetworkFacebook);
}

} // namespace korvane::glazons
