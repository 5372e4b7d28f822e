/*
 * Plays the gold shop's three purchase outcomes on the world map and checks what each does to the
 * player's golden glazons. The play method settles the map, waits for the store's products, then
 * runs one buy for each answer: approve, cancel and fail. Each buy tells the host store its answer
 * first, opens the shop if it is not up, compares the row with the economy's and the store's data,
 * taps, and compares the balance before and after. The shop's state carries over from one buy to
 * the next, so their order matters. The first failed check ends the scenario.
 */
#include "tools/glazons-app/KVAppPurchaseScenario.h"

#include "economy/KVEconomy.h"
#include "economy/Transactions/KVTransaction.h"
#include "economy/Transactions/KVTransactionDatabase.h"
#include "game/Nodes/Modals/GZGenericModal.h"
#include "game/Nodes/Modals/GZGlazonShopModal.h"
#include "game/Nodes/Modals/GZWaitingModal.h"
#include "native/Store/KVStoreManager.h"
#include "platform/stage/HeadlessHost.h"
#include "platform/stage/Scene.h"
#include "platform/stage/Widget.h"
#include "tools/glazons-app/KVAppHostStore.h"
#include "tools/glazons-app/KVAppSession.h"
#include "userinterface/Modals/Base/KVModal.h"

namespace korvane::apprun {

namespace {

// The pack number is appended directly, so pack 2 ends in "currencypack2". The resulting string
// serves both as the transaction's key in the economy and as the store's product id, so the two
// must stay the same.
constexpr const char* kPackPrefix = "com.korvane.glazons.inapp.currencypack";
constexpr const char* kGolden = "goldenGlazons";

bool openShop(AppSession& s)
{
    // The counter takes taps once the map is idle (after a level won it walks on to the next one).
    stage::Widget* counter = nullptr;
    if (!s.waitVirtual(
            [&]() {
                // The counter is looked up again on each pass, so the pointer used for the tap
                // comes from the scene that is running when the wait ends.
                counter = dynamic_cast<stage::Widget*>(AppSession::findNamed(s.running(), "goldenGlazon"));
                return counter != nullptr && counter->isEnabled();
            },
            AppSession::kScreenSeconds, "the HUD's golden glazons counter taking taps"))
        return false;
    if (!s.tapWhenSettled(counter, "HUD's golden glazons counter"))
        return false;
    return s.waitVirtual([&]() { return s.shown<glazons::GlazonShopModal>() != nullptr; }, AppSession::kScreenSeconds,
                         "the gold shop after the HUD's counter was tapped");
}

bool closeShop(AppSession& s)
{
    auto* shop = s.shown<glazons::GlazonShopModal>();
    // A shop that is already gone counts as closed. After a tap the wait also asks that no other
    // dialog is left, because the quit that follows needs a clear map.
    if (shop == nullptr)
        return true;
    if (!s.tapWhenSettled(AppSession::findNamed(shop->getRoot(), "closeButton"), "gold shop's close button"))
        return false;
    return s.waitVirtual([&]() { return s.shown<glazons::GlazonShopModal>() == nullptr && s.shownModals().empty(); },
                         AppSession::kScreenSeconds, "the gold shop's closing");
}

// The amount the pack gives, as its transaction says.
unsigned long long packAmount(int pack)
{
    auto transaction = economy::Economy::getInstance()->getTransactionDatabase()->getTransaction(
        kPackPrefix + std::to_string(pack));
    // Zero stands for an unknown pack or one without an outcome, and buy() turns it into a
    // failure. Only the first outcome is read.
    if (!transaction || transaction->getOutcome().empty())
        return 0;
    return transaction->getOutcome().front().getAmount();
}

bool buy(AppSession& s, const std::string& answer, int pack)
{
    // The answer has to be in place before the buy button is tapped, since the tap is what sends
    // the purchase to the store.
    if (!AppHostStore::setAnswer(answer, s.jvmRunning))
        return s.fail("the store did not take the answer \"" + answer + "\"");
    // An approved purchase closes the shop and the other two leave it open. In the order approve,
    // cancel, fail, the second buy therefore opens the shop again and the third uses the one still
    // up.
    if (s.shown<glazons::GlazonShopModal>() == nullptr && !openShop(s))
        return false;
    auto* shop = s.shown<glazons::GlazonShopModal>();
    const std::string productId = kPackPrefix + std::to_string(pack);
    stage::Node* button = nullptr;
    // The name alone does not pick a row: the pack number is matched against the button's tag.
    if (!s.waitVirtual(
            [&]() { return (button = AppSession::findTagged(shop->getRoot(), "buyButton", pack)) != nullptr; },
            AppSession::kScreenSeconds, "pack " + std::to_string(pack) + "'s row in the gold shop"))
        return false;
    // What the row shows: the store's price and the pack's amount.
    stage::Node* row = button->getParent();
    const unsigned long long amount = packAmount(pack);
    const std::string price = native::StoreManager::getInstance()->getProductInfo(productId).localPrice;
    if (amount == 0 || price.empty())
        return s.fail("pack " + std::to_string(pack) + " has no amount or no store price");
    if (AppSession::textOf(row, "amountLabel") != std::to_string(amount) || AppSession::textOf(row, "costLabel") != price)
        return s.fail("pack " + std::to_string(pack) + "'s row shows \"" + AppSession::textOf(row, "amountLabel") +
                      "\" for \"" + AppSession::textOf(row, "costLabel") + "\", not " + std::to_string(amount) +
                      " for " + price);
    // Read before the tap, as the base for both outcomes: with 5 held and a pack of 10, an
    // approved purchase must end at 15 and the others at 5.
    const unsigned long long before = AppSession::amountOf(kGolden);
    if (!s.tapWhenSettled(button, "pack " + std::to_string(pack) + "'s buy button"))
        return false;
    const std::string bought = "pack " + std::to_string(pack) + " (" + std::to_string(amount) + " for " + price + ")";

    if (answer == "approve")
    {
        // The waiting dialog must be gone as well as the shop, so the balance is read only after
        // the purchase has run its course.
        if (!s.waitReal([&]() { return s.shown<glazons::GlazonShopModal>() == nullptr &&
                                       s.shown<glazons::WaitingModal>() == nullptr; },
                        AppSession::kScreenSeconds, "the gold shop's closing after the completed purchase"))
            return false;
        const unsigned long long after = AppSession::amountOf(kGolden);
        if (after != before + amount)
            return s.fail("after buying " + bought + " the player holds " + std::to_string(after) + " " + kGolden +
                          ", expected " + std::to_string(before) + " + " + std::to_string(amount));
        // Later frames deliver nothing more.
        s.host->advance(2.0);
        if (AppSession::amountOf(kGolden) != after)
            return s.fail("the purchase of " + bought + " was delivered more than once");
        s.ok("bought " + bought + " in the gold shop: the store completed it, +" + std::to_string(amount) + " " +
             kGolden + " once, the shop closed");
        return true;
    }
    // Cancelled and failed purchases share this wait, because in both the waiting dialog goes
    // while the shop stays.
    if (!s.waitReal([&]() { return s.shown<glazons::WaitingModal>() == nullptr; }, AppSession::kScreenSeconds,
                    "the store's answer to the " + answer + "ed purchase"))
        return false;
    if (answer == "fail")
    {
        if (!s.waitVirtual([&]() { return s.shown<glazons::GenericModal>() != nullptr; }, AppSession::kScreenSeconds,
                           "the message of the failed purchase"))
            return false;
        auto* message = s.shown<glazons::GenericModal>();
        const std::string text = AppSession::textOf(message->getRoot(), "bodyLabel");
        if (text != "There was an error with the purchase!")
            return s.fail("the failed purchase's message says \"" + text + "\"");
        if (!s.tapWhenSettled(AppSession::findNamed(message->getRoot(), "submitButton"), "message's OK button"))
            return false;
        if (!s.waitVirtual([&]() { return s.shown<glazons::GenericModal>() == nullptr; }, AppSession::kScreenSeconds,
                           "the message's closing"))
            return false;
    }
    else if (!s.shownModals().empty() && s.shownModals().back() != static_cast<userinterface::Modal*>(shop))
        return s.fail("the cancelled purchase brought up a " + AppSession::classNameOf(s.shownModals().back()));
    // Compared by address, so a shop that closed and was replaced by a new one would fail here
    // too.
    if (s.shown<glazons::GlazonShopModal>() != shop)
        return s.fail("the gold shop closed after the " + answer + "ed purchase");
    s.host->advance(1.0);
    if (AppSession::amountOf(kGolden) != before)
        return s.fail("the " + answer + "ed purchase of " + bought + " changed the " + kGolden + " from " +
                      std::to_string(before) + " to " + std::to_string(AppSession::amountOf(kGolden)));
    s.ok(answer == "fail" ? "a failed purchase of " + bought + ": nothing given, the message \"" +
                                std::string("There was an error with the purchase!") + "\", the shop stays open"
                          : "a cancelled purchase of " + bought + ": nothing given, no message, the shop stays open");
    return true;
}

} // namespace

bool AppPurchaseScenario::play(AppSession& s)
{
    // A first start goes on from 0-0 to the next level: the shop is visited on a later start.
    if (s.onLevel())
        return s.fail("the purchase scenario starts on the world map: play a first start before it");
    if (!s.settleOnMap())
        return false;
    native::StoreManager* store = native::StoreManager::getInstance();
    if (!s.waitReal([&]() { return store->productsRefreshed; }, AppSession::kScreenSeconds,
                    "the store's answer to the product refresh"))
        return false;
    // The approved purchase goes first and leaves no shop behind; the chain below stops at its
    // first false, so the shop is closed only after both other outcomes passed.
    if (!buy(s, "approve", 1))
        return false;
    if (!(buy(s, "cancel", 2) && buy(s, "fail", 3) && closeShop(s)))
        return false;
    // Each buy overwrote the store's answer, so the one chosen in the options is put back before
    // the quit.
    if (!AppHostStore::setAnswer(s.options.store, s.jvmRunning))
        return s.fail("the store did not take its answer back");
    return s.quitFromMap() && s.background();
}

} // namespace korvane::apprun
