#include "game/Nodes/Modals/GZWaitingModal.h"

#include "userinterface/Modals/Base/KVDummyModalBuilder.h"

namespace korvane::glazons {

WaitingModal* WaitingModal::create() { return userinterface::createCodeBuiltModal<WaitingModal>(); }

WaitingModal::WaitingModal() : DefaultModal(true, false, userinterface::kDefaultModalPlacementCenter) {}

stage::Node* WaitingModal::buildDummyContent()
{
    return userinterface::DummyModalBuilder({200, 200}).addTitle("...").build();
}

} // namespace korvane::glazons
