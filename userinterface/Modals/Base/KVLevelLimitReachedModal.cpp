#include "userinterface/Modals/Base/KVLevelLimitReachedModal.h"

#include "levelnodes/Controllers/KVLevelController.h"
#include "userinterface/Modals/Base/KVDummyModalBuilder.h"
#include "userinterface/Modals/Base/KVModalQueue.h"
#include "userinterface/Utility/KVPerformTransaction.h"

#include <new>
#include <vector>

namespace korvane::userinterface {

namespace {

// Every key listener on stage hears the back key: a dialog pushed over this one (a message, the
// cannot-afford notice) is closed by it, and this one must not act on the same press.
bool isCoveredByAnotherDialog(const KestraModal& modal)
{
    const std::vector<Modal*> shown = ModalQueue::getInstance()->getShownModals(modal.getContext());
    return !shown.empty() && shown.back() != &modal;
}

} // namespace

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
    if (stage::Node* content = modal->buildDummyContent())
        modal->addChild(content);
    modal->autorelease();
    return modal;
}

LevelLimitReachedModal::LevelLimitReachedModal() : DefaultModal(true, false, kDefaultModalPlacementCenter) {}

bool LevelLimitReachedModal::init(levelnodes::LevelController* levelController, bool flag, const std::string& text)
{
    if (!DefaultModal::init())
        return false;
    m_levelController = levelController;
    m_flag = flag;
    m_text = text;
    return true;
}

std::shared_ptr<economy::Transaction> LevelLimitReachedModal::getMovesTransaction(int) const { return nullptr; }

void LevelLimitReachedModal::onKeepPlayingClicked(stage::Node*)
{
    if (isHiding() || isHidePending() || m_levelController == nullptr)
        return;
    // The price rises with each purchase in the level; without a transaction, or without the means
    // to pay, the transaction check says why and the dialog stays.
    performTransaction(getMovesTransaction(m_levelController->getMovesTransactionTier()), [this] {
        m_levelController->addMoves();
        hideModal(false);
    });
}

void LevelLimitReachedModal::onQuitClicked(stage::Node*) { loseThenHide(); }

void LevelLimitReachedModal::onWatchVideoClicked(stage::Node*) { hideModal(false); }

void LevelLimitReachedModal::onDeviceBackClicked()
{
    if (!isCoveredByAnotherDialog(*this))
        loseThenHide();
}

void LevelLimitReachedModal::loseThenHide()
{
    // A second press during the hide would end the level twice.
    if (isHiding() || isHidePending())
        return;
    if (m_levelController != nullptr)
        m_levelController->levelLost();
    hideModal(false);
}

stage::Node* LevelLimitReachedModal::buildDummyContent()
{
    return DummyModalBuilder({550, 500})
        .addTitle("Out of limit\n")
        .addButton("Keep Playing\n", [this](stage::Node* sender) { onKeepPlayingClicked(sender); })
        .addButton("Quit", [this](stage::Node* sender) { onQuitClicked(sender); })
        .build();
}

} // namespace korvane::userinterface
