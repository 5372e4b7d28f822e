#include "userinterface/Modals/Base/KVTournamentLobbyModal.h"

#include "tournament/KVTournamentManager.h"
#include "userinterface/Modals/Base/KVDummyModalBuilder.h"
#include "userinterface/Modals/Base/KVTournamentSlotController.h"

namespace korvane::userinterface {

TournamentLobbyModal::TournamentLobbyModal() : DefaultModal(true, true, kDefaultModalPlacementBottom) {}

bool TournamentLobbyModal::init()
{
    if (!DefaultModal::init())
        return false;
    m_listNode = setupMainNode();
    derivedLoadSlotControllers();
    return true;
}

stage::Node* TournamentLobbyModal::setupMainNode()
{
    DummyModalBuilder builder({400, 1500});
    builder.addTitle("Tournament Lobby").addButton("Close", [this](stage::Node* sender) { onCloseClicked(sender); });
    stage::ListView* outer = builder.build();
    stage::ListView* inner = stage::ListView::create();
    if (outer == nullptr || inner == nullptr)
        return nullptr;
    inner->setAnchorPoint({0.5f, 0.5f});
    inner->setContentSize({400, 500});
    builder.center(inner);
    outer->addItem(inner);
    addChild(outer);
    return inner;
}

void TournamentLobbyModal::derivedLoadSlotControllers()
{
    int index = 0;
    for (const auto& entry : tournamentManager().getTournaments())
        setSlotControllerAtIndex(index++, std::make_shared<TournamentSlotController>(entry.second));
}

void TournamentLobbyModal::setSlotControllerAtIndex(int index, std::shared_ptr<TournamentSlotController> controller)
{
    m_slotControllers.push_back(std::move(controller));
    setupSlotController(index);
}

void TournamentLobbyModal::setupSlotController(int index)
{
    if (index < 0 || static_cast<size_t>(index) >= m_slotControllers.size() || !m_slotControllers[index] ||
        m_listNode == nullptr)
        return;
    stage::Node* slot = m_slotControllers[static_cast<size_t>(index)]->build();
    if (slot == nullptr)
        return;
    if (auto* list = dynamic_cast<stage::ListView*>(m_listNode))
        list->addItem(slot);
    else
        m_listNode->addChild(slot);
}

void TournamentLobbyModal::onCloseClicked(stage::Node*) { hideModal(false); }

tournament::TournamentManager& TournamentLobbyModal::tournamentManager() const
{
    return *tournament::TournamentManager::getInstance();
}

} // namespace korvane::userinterface
