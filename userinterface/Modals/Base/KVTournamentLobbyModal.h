// Lists the running tournaments, one slot each; its initialisation builds its content.
// The slots join with the tournament flow; until then the list stays empty.
#pragma once

#include "platform/stage/ScrollView.h"
#include "userinterface/Modals/Base/KVDefaultModal.h"

#include <string>

namespace korvane::userinterface {

class TournamentLobbyModal : public DefaultModal
{
public:
    TournamentLobbyModal();

    // The node initialisation, then the main node.
    bool init() override;
    // The placeholder, giving its inner list into which the slots go.
    virtual stage::Node* setupMainNode();

    void onCloseClicked(stage::Node* sender);

    stage::Node* getListNode() const { return m_listNode; }

    std::string getContextName() const override { return "TournamentLobbyModal"; }
    const char* className() const override { return "TournamentLobbyModal"; }

private:
    // A descendant of the dialog.
    stage::Node* m_listNode = nullptr;
};

} // namespace korvane::userinterface
