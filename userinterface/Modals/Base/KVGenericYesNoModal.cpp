/*
 * Asks a question, shown as the title, above two buttons whose base handlers both just ask for an
 * animated hide. The buttons call the handlers virtually, so a derived dialog's override receives
 * the click and has to call the base one if the dialog is to close.
 */
#include "userinterface/Modals/Base/KVGenericYesNoModal.h"

#include "userinterface/Modals/Base/KVDummyModalBuilder.h"

namespace korvane::userinterface {

GenericYesNoModal* GenericYesNoModal::createDummy(std::string question)
{
    return createCodeBuiltModal<GenericYesNoModal>(question);
}

GenericYesNoModal::GenericYesNoModal(std::string question)
    : DefaultModal(true, false, kDefaultModalPlacementCenter), m_question(std::move(question))
{
}

void GenericYesNoModal::onYesClicked(stage::Node*)
{
    hideModal(false);
}

void GenericYesNoModal::onNoClicked(stage::Node*)
{
    hideModal(false);
}

stage::Node* GenericYesNoModal::buildDummyContent()
{
    return DummyModalBuilder({300, 500})
        .addTitle(m_question)
        .addButton("Yes", [this](stage::Node* sender) { onYesClicked(sender); })
        .addButton("No", [this](stage::Node* sender) { onNoClicked(sender); })
        .build();
}

} // namespace korvane::userinterface
