/*
 * Shows a message with one button, using the title, text and label taken over at construction.
 * They are read when buildDummyContent makes the nodes, so they must be set before that. A click
 * reaches onOkClicked, which runs the optional callback and then asks for a hide.
 */
#include "userinterface/Modals/Base/KVGenericMessageModal.h"

#include "userinterface/Modals/Base/KVDummyModalBuilder.h"

namespace korvane::userinterface {

GenericMessageModal* GenericMessageModal::createDummy(const std::string& title, const std::string& text,
                                                      const std::string& buttonText)
{
    return createCodeBuiltModal<GenericMessageModal>(title, text, buttonText);
}

GenericMessageModal::GenericMessageModal(std::string title, std::string text, std::string buttonText)
    : DefaultModal(true, true, kDefaultModalPlacementBottom),
      m_title(std::move(title)),
      m_text(std::move(text)),
      m_buttonText(std::move(buttonText))
{
}

void GenericMessageModal::onOkClicked(stage::Node*)
{
    // Runs before the hide starts, so the callback may still read the dialog.
    if (m_okCallback)
        m_okCallback();
    // The dialog is still used after the callback returns, so the callback must not destroy it.
    hideModal(false);
}

stage::Node* GenericMessageModal::buildDummyContent()
{
    return DummyModalBuilder({300, 500})
        .addTitle(m_title)
        .addText(m_text)
        .addButton(m_buttonText, [this](stage::Node* sender) { onOkClicked(sender); })
        .build();
}

} // namespace korvane::userinterface
