// A message with one button; the button runs the OK callback, then the dialog closes.
#pragma once

#include "userinterface/Modals/Base/KVDefaultModal.h"

#include <functional>
#include <string>

namespace korvane::userinterface {

class GenericMessageModal : public DefaultModal
{
public:
    static GenericMessageModal* createDummy(const std::string& title, const std::string& text,
                                            const std::string& buttonText);

    GenericMessageModal(std::string title, std::string text, std::string buttonText);

    // Replaces the OK callback; an empty function counts as none.
    void setOkCallback(std::function<void()> callback) { m_okCallback = std::move(callback); }
    void onOkClicked(stage::Node* sender);

    const std::string& getTitle() const { return m_title; }
    const std::string& getText() const { return m_text; }
    const std::string& getButtonText() const { return m_buttonText; }

    std::string getContextName() const override { return "GenericMessageModal"; }
    const char* className() const override { return "GenericMessageModal"; }

    // 300 x 500: the title, the text and the button.
    stage::Node* buildDummyContent();

protected:
    void setText(std::string text) { m_text = std::move(text); }

private:
    std::string m_title;
    std::string m_text;
    std::string m_buttonText;
    std::function<void()> m_okCallback;
};

} // namespace korvane::userinterface
