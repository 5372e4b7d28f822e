/*
 * Builds the lobby's content during init(): an outer list with the title and close button holds an
 * empty inner list, which alone is kept in m_listNode.
 */
#include "userinterface/Modals/Base/KVTournamentLobbyModal.h"

#include "userinterface/Modals/Base/KVDummyModalBuilder.h"

namespace korvane::userinterface {

TournamentLobbyModal::TournamentLobbyModal() : DefaultModal(true, true, kDefaultModalPlacementBottom) {}

bool TournamentLobbyModal::init()
{
    if (!DefaultModal::init())
        return false;
    // A null result does not fail init(), so users of getListNode() must expect null.
    m_listNode = setupMainNode();
    return true;
}

stage::Node* TournamentLobbyModal::setupMainNode()
{
    DummyModalBuilder builder({400, 1500});
    builder.addTitle("Tournament Lobby").addButton("Close", [this](stage::Node* sender) { onCloseClicked(sender); });
    stage::ListView* outer = builder.build();
    stage::ListView* inner = stage::ListView::create();
    // Tested before anything is attached, so a failure leaves the dialog without half-built
    // content.
    if (outer == nullptr || inner == nullptr)
        return nullptr;
    inner->setAnchorPoint({0.5f, 0.5f});
    inner->setContentSize({400, 500});
    builder.center(inner);
    outer->addItem(inner);
    addChild(outer);
    return inner;
}

void TournamentLobbyModal::onCloseClicked(stage::Node*) { hideModal(false); }

} // namespace korvane::userinterface
