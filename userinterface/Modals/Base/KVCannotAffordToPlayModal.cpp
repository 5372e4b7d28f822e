/*
 * Shows an out-of-lives notice whose content is built in code and whose three buttons do nothing
 * beyond hiding it.
 */
#include "userinterface/Modals/Base/KVCannotAffordToPlayModal.h"

#include "userinterface/Modals/Base/KVDummyModalBuilder.h"

namespace korvane::userinterface {

CannotAffordToPlayModal* CannotAffordToPlayModal::createDummy()
{
    return createCodeBuiltModal<CannotAffordToPlayModal>();
}

CannotAffordToPlayModal::CannotAffordToPlayModal()
    : DefaultModal(true, true, kDefaultModalPlacementCenter)
{
}

// Has to stay public, because the createCodeBuiltModal template calls it from outside the class
// once init has succeeded.
stage::Node* CannotAffordToPlayModal::buildDummyContent()
{
    return DummyModalBuilder({300, 500})
        .addTitle("Out Of Lives!")
        .addButton("Get More Lives Now!", [this](stage::Node*) { hideModal(false); })
        .addButton("Ask Friends For Lives!", [this](stage::Node*) { hideModal(false); })
        .addButton("Quit", [this](stage::Node*) { hideModal(false); })
        .build();
}

} // namespace korvane::userinterface
