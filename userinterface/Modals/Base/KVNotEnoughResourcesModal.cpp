/*
 * Turns a price into a message dialog. The constructor keeps the amounts and hands the base empty
 * strings; init() fills in the text, which the placeholder reads back through getText().
 */
#include "userinterface/Modals/Base/KVNotEnoughResourcesModal.h"

#include "userinterface/Modals/Base/KVDummyModalBuilder.h"

namespace korvane::userinterface {

NotEnoughResourcesModal* NotEnoughResourcesModal::createDummy(const economy::Price& amounts)
{
    return createCodeBuiltModal<NotEnoughResourcesModal>(amounts);
}

NotEnoughResourcesModal::NotEnoughResourcesModal(economy::Price amounts)
    : GenericMessageModal("", "", "OK"), m_amounts(std::move(amounts))
{
}

bool NotEnoughResourcesModal::init()
{
    if (!GenericMessageModal::init())
        return false;
    // Done here and not in the constructor because makeMessage() is virtual: a derived dialog's
    // wording would not be reached during construction.
    setText(makeMessage());
    return true;
}

std::string NotEnoughResourcesModal::makeMessage() const
{
    if (m_amounts.empty())
        return {};
    std::string message = "You need at least:";
    // The break leads each line, so two amounts give three lines with no trailing break.
    for (const economy::ResourceAmount& amount : m_amounts)
        message += "\n" + std::to_string(amount.getAmount()) + " " + amount.getResource().getId();
    return message;
}

stage::Node* NotEnoughResourcesModal::buildDummyContent()
{
    return DummyModalBuilder({450, 450})
        .addTitle("Not enough resources!")
        .addButton(getText() + "\n", nullptr)
        .addButton("Ok", [this](stage::Node* sender) { onOkClicked(sender); })
        .build();
}

} // namespace korvane::userinterface
