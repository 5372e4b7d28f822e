/*
 * Runs the dialog at a world gate, where the player waits for a key, buys it or turns to
 * tournaments. init() may start the key's production, then loads the layout, wires the buttons and
 * turns on the frame updates that drive the countdown. A key that arrives or is bought ends in
 * completeUnlock(), which calls the gate back and hides the dialog; the tournament choice just
 * records itself and hides. These exits share m_finished, so once one is taken the others return
 * early.
 */
#include "game/Nodes/Modals/GZWorldUnlockedModal.h"

#include "economy/KVEconomy.h"
#include "game/GZEconomy.h"
#include "game/GZResourceProducers.h"
#include "game/GZResources.h"
#include "game/Nodes/GZButtonConfig.h"
#include "game/Nodes/GZCreateAndInit.h"
#include "game/Nodes/Modals/GZGenericModal.h"
#include "game/Nodes/Modals/GZModalPattern.h"
#include "game/Nodes/Modals/GZUIUtil.h"
#include "garden/KVSplitTimeFormatter.h"
#include "native/KVNative.h"
#include "platform/stage/Widgets.h"
#include "userinterface/Modals/Base/KVModalQueue.h"
#include "userinterface/Nodes/Base/KVButton.h"
#include "userinterface/Utility/KVNodeUtils.h"
#include "userinterface/Utility/KVPerformTransaction.h"
#include "utility/KVAssertHandler.h"

#include <string>

namespace korvane::glazons {

namespace {

stage::Text* shadowedLabel(stage::Node* root, const char* name)
{
    auto* label = userinterface::findChild<stage::Text>(name, root);
    if (label != nullptr)
        enableLabelShadow(label);
    return label;
}

// Hiding alone would leave a widget enabled, so it is disabled as well. A null node is accepted
// because callers pass the result of a lookup by name straight in.
void switchOff(stage::Node* node)
{
    if (node == nullptr)
        return;
    node->setVisible(false);
    if (auto* widget = dynamic_cast<stage::Widget*>(node))
        widget->setEnabled(false);
}

// Null when the economy is not initialised yet. Both callers pass that on: the price label hides,
// and the purchase is still attempted with the null transaction.
std::shared_ptr<economy::Transaction> worldKeyTransaction()
{
    if (!economy::Economy::isInitialized())
        return nullptr;
    return economy::Economy::getInstance()->getTransactionDatabase()->getTransaction(Economy::s_worldKeyTransactionId);
}

} // namespace

WorldUnlockedModal* WorldUnlockedModal::create(int worldNumber) { return createAndInit<WorldUnlockedModal>(worldNumber); }

bool WorldUnlockedModal::init()
{
    if (!userinterface::WorldUnlockedModal::init())
        return false;
    const int world = getWorldNumber();
    const bool hasKey = Resources::hasWorldKey(world);
    const bool isNextKey = Resources::nextWorldKeyToGet() == world;
    ResourceProducers* producers = ResourceProducers::peekInstance();
    // All four conditions matter: a held key needs no production, a key that is not next in turn
    // must wait, and a running production is left to go on with its time. If the next key is 3,
    // the dialog for world 4 starts nothing and gets no countdown.
    if (!hasKey && isNextKey && producers != nullptr && !producers->isProducingWorldKey())
        producers->startProducingWorldKey(world);

    m_root = loadModalLayout(this, kLayoutFile);
    if (m_root == nullptr)
        return false;
    // Must come before the texts set below. It takes each label's present text as a key, so an
    // option text or a price already in place would be looked up as if it were one.
    localizedWithNode(m_root);

    for (const char* name : {"playTournamentLabel", "unlockNowLabel", "goldenGlazonsText", "waitText"})
        shadowedLabel(m_root, name);
    if (auto* title = userinterface::findChild<stage::Text>("title2Text", m_root))
        title->setFontSize(kTitleFontSize);

    auto* options = userinterface::findChild<stage::Text>("optionsText", m_root);
    if (worldCanBeUnlockedThroughTournaments())
    {
        wireButton(m_root, "playTournamentButton", [this](stage::Node* sender) { onPlayTournamentClicked(sender); });
        if (options != nullptr)
            options->setString(localizedWithString(kThreeOptionsText));
    }
    else
    {
        switchOff(findNamedNode(m_root, "playTournamentButton"));
        if (options != nullptr)
            options->setString(localizedWithString(kTwoOptionsText));
    }

    wireButton(m_root, "unlockNowButton", [this](stage::Node* sender) { onBuyKeyClicked(sender); });
    m_hourText = shadowedLabel(m_root, "hourText");
    m_minuteText = shadowedLabel(m_root, "minuteText");
    m_secondText = shadowedLabel(m_root, "secondText");

    // A held key hides the dialog without completeUnlock(), so the unlock callback does not run
    // from here. The rest of init() still finishes and returns true.
    if (hasKey)
    {
        hideModal(false);
    }
    else if (isNextKey)
    {
        // Fills the digits at once, so that the layout's own texts do not show until the first
        // update.
        showTimeLeft();
        enableUpdate();
    }

    // For world 1 the tournament button is already off, so with the close button gone too the
    // choices shown are buying the key or waiting for it.
    if (world <= 1)
    {
        switchOff(findNamedNode(m_root, "closeButton"));
    }
    else if (userinterface::Button* close =
                 wireButton(m_root, "closeButton", [this](stage::Node* sender) { onCloseClicked(sender); }))
    {
        configButton(close, kButtonConfigClose);
    }

    // Needs m_root, which setWorldKeyPrice() searches for the price label.
    setWorldKeyPrice();
    return true;
}

void WorldUnlockedModal::setWorldKeyPrice()
{
    auto* price = userinterface::findChild<stage::Text>("goldenGlazonsText", m_root);
    if (price == nullptr)
        return;
    const std::shared_ptr<economy::Transaction> transaction = worldKeyTransaction();
    // Without a price there is nothing to show; pressing buy still says why it cannot be done.
    if (!transaction || transaction->getIncome().empty())
    {
        price->setVisible(false);
        return;
    }
    KV_ASSERT(transaction->getIncome().size() == 1, "Layout only defined to work with golden glazons");
    price->setString(std::to_string(transaction->getIncome().front().getAmount()));
    price->setVisible(true);
}

void WorldUnlockedModal::update(float seconds)
{
    userinterface::WorldUnlockedModal::update(seconds);
    // Frames can still come while the dialog is on its way out; without this check a key arriving
    // then could complete the unlock a second time.
    if (m_finished || isHiding() || isHidePending())
        return;
    ResourceProducers* producers = ResourceProducers::peekInstance();
    if (producers != nullptr && producers->isProducingWorldKey())
    {
        showTimeLeft();
        return;
    }
    // Reached when no key is being produced, whether it came or not. The countdown has nothing
    // left to show, and the buttons work without updates.
    disableUpdate();
    // A production stopped without giving the key leaves the dialog up with its other choices:
    // completing then would only make the gate ask for this dialog again.
    if (Resources::hasWorldKey(getWorldNumber()))
        completeUnlock();
}

void WorldUnlockedModal::showTimeLeft()
{
    ResourceProducers* producers = ResourceProducers::peekInstance();
    // Keeps the last digits on screen when there is no production to ask for a time.
    if (producers == nullptr || !producers->isProducingWorldKey())
        return;
    garden::SplitTimeFormatter formatter;
    formatter.parseTime(producers->getTimeForNextWorldKey());
    if (m_hourText != nullptr)
        m_hourText->setString(formatter.getHours());
    if (m_minuteText != nullptr)
        m_minuteText->setString(formatter.getMinutes());
    if (m_secondText != nullptr)
        m_secondText->setString(formatter.getSeconds());
}

void WorldUnlockedModal::onBuyKeyClicked(stage::Node*)
{
    if (m_finished || isHiding())
        return;
    // A refused purchase opens the shop instead and leaves this dialog, its countdown and the
    // production as they were.
    userinterface::performTransaction(worldKeyTransaction(), [this] {
        // The bought key makes the running production needless. It is stopped before
        // completeUnlock(), so the gate's callback runs with that production already ended.
        if (ResourceProducers* producers = ResourceProducers::peekInstance())
            if (producers->isProducingWorldKey())
                producers->stopProducingWorldKey();
        completeUnlock();
    });
}

void WorldUnlockedModal::completeUnlock()
{
    // Set before the callback runs, so that a press or an update arriving during it finds the
    // dialog finished and does not complete again.
    m_finished = true;
    disableUpdate();
    // The gate may replace its callback while it runs; the copy stays valid through the call.
    const utility::CallbackFunction<void()> completed = getOnWorldUnlockCompleted();
    completed();
    hideModal(false);
}

void WorldUnlockedModal::onPlayTournamentClicked(stage::Node*)
{
    if (m_finished || isHiding())
        return;
    if (!hasNetworkAccess())
    {
        // m_finished stays false here, so after the message the player can still buy, wait or try
        // the tournaments again.
        if (GenericModal* message = GenericModal::create(
                "Oops!", "Internet connection not available. Please connect to the internet to play a tournament.",
                "OK"))
            userinterface::ModalQueue::getInstance()->pushModal(message);
        return;
    }
    // No key was gained on this path, so the unlock callback is not run and a running production
    // goes on. The opener learns of the choice from openTournaments().
    m_finished = true;
    m_openTournaments = true;
    disableUpdate();
    hideModal(false);
}

bool WorldUnlockedModal::hasNetworkAccess() { return native::isNetworkAvailable(); }

} // namespace korvane::glazons
