#include "game/Nodes/Modals/GZTournamentEndedModal.h"

#include "game/Nodes/GZCreateAndInit.h"
#include "game/Nodes/Modals/GZModalPattern.h"
#include "game/Nodes/Modals/GZUIUtil.h"
#include "platform/stage/Widgets.h"
#include "userinterface/Utility/KVNodeUtils.h"

namespace korvane::glazons {

TournamentEndedModal* TournamentEndedModal::create(const data::Value& idAndName)
{
    return createAndInit<TournamentEndedModal>(idAndName);
}

void TournamentEndedModal::onEnter()
{
    userinterface::DefaultModal::onEnter();
    // A dialog shown again in another context keeps the layout it has.
    if (m_root != nullptr)
        return;
    m_root = loadModalLayout(this, kLayout);
    if (m_root == nullptr)
        return;
    localizedWithNode(m_root);
    if (auto* name = userinterface::findChild<stage::Text>("tournamentNameLabel", m_root))
    {
        // The tournament's own name, not a key of the string table.
        const data::Value& value = m_idAndName.at("name");
        if (value.getType() == data::Value::kString && !value.asString().empty())
            name->setString(value.asString());
        else
            name->setVisible(false);
    }
    wireButton(m_root, "okButton", [this](stage::Node* sender) { okButtonClicked(sender); });
}

void TournamentEndedModal::okButtonClicked(stage::Node*) { hideModal(false); }

} // namespace korvane::glazons
