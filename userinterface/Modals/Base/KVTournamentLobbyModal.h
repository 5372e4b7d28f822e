// Lists the running tournaments, one slot each; its initialisation builds its content and its slots.
#pragma once

#include "platform/stage/ScrollView.h"
#include "userinterface/Modals/Base/KVDefaultModal.h"

#include <memory>
#include <string>
#include <vector>

namespace korvane::tournament {
class TournamentManager;
}

namespace korvane::userinterface {

class TournamentSlotController;

class TournamentLobbyModal : public DefaultModal
{
public:
    TournamentLobbyModal();

    // The node initialisation, the main node, then the slots.
    bool init() override;
    // The placeholder, giving its inner list into which the slots go.
    virtual stage::Node* setupMainNode();
    // Adds the node the controller at the index builds to the list.
    virtual void setupSlotController(int index);
    // Appends the controller, then sets it up under the index.
    virtual void setSlotControllerAtIndex(int index, std::shared_ptr<TournamentSlotController> controller);
    // A slot for every running tournament, in the manager's order, at the indices 0, 1, ...
    virtual void derivedLoadSlotControllers();

    void onCloseClicked(stage::Node* sender);

    stage::Node* getListNode() const { return m_listNode; }
    const std::vector<std::shared_ptr<TournamentSlotController>>& getSlotControllers() const
    {
        return m_slotControllers;
    }

    std::string getContextName() const override { return "TournamentLobbyModal"; }
    const char* className() const override { return "TournamentLobbyModal"; }

protected:
    // Where the running tournaments come from: the program's tournament manager.
    virtual tournament::TournamentManager& tournamentManager() const;

private:
    std::vector<std::shared_ptr<TournamentSlotController>> m_slotControllers;
    // A descendant of the dialog.
    stage::Node* m_listNode = nullptr;
};

} // namespace korvane::userinterface
