// Tells the player that a tournament ended without a prize, naming it.
#pragma once

#include "data/KVValue.h"
#include "userinterface/Modals/Base/KVDefaultModal.h"

namespace korvane::glazons {

class TournamentEndedModal : public userinterface::DefaultModal
{
public:
    // The {"id", "name"} the map took from the tournament manager; the dialog asks nothing itself.
    static TournamentEndedModal* create(const data::Value& idAndName);

    explicit TournamentEndedModal(const data::Value& idAndName)
        : userinterface::DefaultModal(true, true, userinterface::DefaultModalPlacement(1)), m_idAndName(idAndName)
    {
    }

    std::string getContextName() const override { return "TournamentEndedModal"; }
    void okButtonClicked(stage::Node* sender);
    const data::Value& getIdAndName() const { return m_idAndName; }
    const char* className() const override { return "glazons::TournamentEndedModal"; }

protected:
    data::Value m_idAndName;
    stage::Node* m_root = nullptr;
};

} // namespace korvane::glazons
