#include "game/Nodes/Modals/GZWorldLockedModal.h"

#include "game/Nodes/Modals/GZUIUtil.h"
#include "userinterface/Modals/Base/KVDummyModalBuilder.h"

#include <new>

namespace korvane::glazons {

WorldLockedModal* WorldLockedModal::create()
{
    auto* modal = new (std::nothrow) WorldLockedModal();
    if (modal == nullptr)
        return nullptr;
    if (!modal->init())
    {
        delete modal;
        return nullptr;
    }
    modal->autorelease();
    return modal;
}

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
