/*
 * Builds the content of a notice in code: a title and one button, both localized, with the
 * button's press handed to onCloseClicked(). The base initialisation runs first, and nothing is
 * added when either it or the build fails.
 */
#include "game/Nodes/Modals/GZWorldLockedModal.h"

#include "game/Nodes/GZCreateAndInit.h"
#include "game/Nodes/Modals/GZUIUtil.h"
#include "userinterface/Modals/Base/KVDummyModalBuilder.h"

namespace korvane::glazons {

WorldLockedModal* WorldLockedModal::create() { return createAndInit<WorldLockedModal>(); }

bool WorldLockedModal::init()
{
    if (!userinterface::WorldLockedModal::init())
        return false;
    stage::Node* content = userinterface::DummyModalBuilder({300, 500})
                               .addTitle(localizedWithString("World Locked"))
                               .addButton(localizedWithString("Close"),
                                          [this](stage::Node* sender) { onCloseClicked(sender); })
                               .build();
    if (content == nullptr)
        return false;
    addChild(content);
    return true;
}

} // namespace korvane::glazons
