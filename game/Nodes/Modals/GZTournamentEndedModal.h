// Tells the player that a tournament ended without a prize, naming it.
#pragma once

#include "data/KVValue.h"
#include "userinterface/Modals/Base/KVDefaultModal.h"

#include <string>

namespace korvane::glazons {

class TournamentEndedModal : public userinterface::DefaultModal
{
public:
    static constexpr const char* kLayout = "modals/TournamentNoAwardModal.csb";

    // The {"id", "name"} the map took from the tournament manager. Taking one consumes it there,
    // so the dialog shows this one and asks the manager nothing.
    static TournamentEndedModal* create(const data::Value& idAndName);

    explicit TournamentEndedModal(const data::Value& idAndName)
        : userinterface::DefaultModal(true, true, userinterface::kDefaultModalPlacementBottom), m_idAndName(idAndName)
    {
    }

    // Loads the layout on the first entry; without a name the name label is hidden.
    void onEnter() override;

    std::string getContextName() const override { return "TournamentEndedModal"; }
    void okButtonClicked(stage::Node* sender);
    const data::Value& getIdAndName() const { return m_idAndName; }
    stage::Node* getRoot() const { return m_root; }
    const char* className() const override { return "glazons::TournamentEndedModal"; }

protected:
    data::Value m_idAndName;
    // A child of the dialog.
    stage::Node* m_root = nullptr;
};

} // namespace korvane::glazons
