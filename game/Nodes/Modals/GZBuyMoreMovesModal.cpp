/*
 * Fills the dialog that sells moves in a level from the transaction of the level's current tier.
 * The first onEnter() asks the level controller for the tier, getMovesTransaction() looks it up in
 * the economy's database, and the result supplies both the price and the number of moves. A
 * missing controller, economy or transaction does not stop the dialog from opening; it only
 * changes what the labels show. The button handlers used here come from the base class.
 */
#include "game/Nodes/Modals/GZBuyMoreMovesModal.h"

#include "economy/KVEconomy.h"
#include "economy/Transactions/KVTransactionDatabase.h"
#include "game/GZEconomy.h"
#include "game/Nodes/GZButtonConfig.h"
#include "game/Nodes/Modals/GZModalPattern.h"
#include "game/Nodes/Modals/GZUIUtil.h"
#include "levelnodes/Controllers/KVLevelController.h"
#include "platform/stage/Widgets.h"
#include "userinterface/Nodes/Base/KVButton.h"
#include "userinterface/Utility/KVNodeUtils.h"

#include <new>

namespace korvane::glazons {

BuyMoreMovesModal* BuyMoreMovesModal::create(levelnodes::LevelController* levelController)
{
    auto* modal = new (std::nothrow) BuyMoreMovesModal();
    if (modal == nullptr)
        return nullptr;
    if (!modal->init(levelController))
    {
        delete modal;
        return nullptr;
    }
    modal->autorelease();
    return modal;
}

BuyMoreMovesModal::~BuyMoreMovesModal() = default;

// Gives null while the economy is not initialised or has no transaction database, so callers must
// check the result before use.
std::shared_ptr<economy::Transaction> BuyMoreMovesModal::getMovesTransaction(int tier) const
{
    if (!economy::Economy::isInitialized() || !economy::Economy::getInstance()->getTransactionDatabase())
        return nullptr;
    return economy::Economy::getInstance()->getTransactionDatabase()->getTieredTransaction(
        Economy::s_levelBuyMovesTransactionId, tier);
}

void BuyMoreMovesModal::onEnter()
{
    userinterface::BuyMoreMovesModal::onEnter();
    if (m_root != nullptr)
        return;
    m_root = loadModalLayout(this, kLayoutFile);
    if (m_root == nullptr)
        return;
    m_closeButton = wireButton(m_root, "closeButton", [this](stage::Node* sender) { onCancelClicked(sender); });
    configButton(m_closeButton, kButtonConfigClose);
    m_moreMovesButton =
        wireButton(m_root, "moreMovesButton", [this](stage::Node* sender) { onBuyMovesClicked(sender); });

    // Without a controller there is no tier to look up, and the null transaction then takes the
    // fallback branches below.
    levelnodes::LevelController* controller = getLevelController();
    std::shared_ptr<economy::Transaction> transaction =
        controller != nullptr ? getMovesTransaction(controller->getMovesTransactionTier()) : nullptr;
    // The income side of the transaction is what the player pays, and its first entry is the
    // price: an amount of 900 shows as "900". With no price to show, the label is hidden so that
    // the layout's placeholder is not taken for one.
    if (auto* cost = userinterface::findChild<stage::Text>("costLabel", m_root))
    {
        if (transaction && !transaction->getIncome().empty())
            cost->setString(std::to_string(transaction->getIncome().front().getAmount()));
        else
            cost->setVisible(false);
    }
    // Without moves in the tier the layout's own text stays.
    if (transaction && !transaction->getOutcome().empty())
        if (auto* description = userinterface::findChild<stage::Text>("costDescriptionLabel", m_root))
            description->setString("+" + std::to_string(transaction->getOutcome().front().getAmount()) + " " +
                                   localizedWithString("MORE MOVES"));

    localizedWithNode(m_root, {});

    if (stage::Node* anchor = findNamedNode(m_root, "characterAnchor"))
        playIntroThenLoop(addModalCharacter(anchor, kCharacterSkeleton, kCharacterAtlas, ""));
}

} // namespace korvane::glazons
