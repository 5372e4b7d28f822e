/*
 * Forwards text to whichever kind of label is held. The reset overloads clear all three pointers
 * before storing one, so the order in which the other methods test them does not matter. The label
 * is not retained here and must stay alive until the adapter is reset or dropped.
 */
#include "userinterface/Utility/KVLabelAdapter.h"

#include "platform/stage/Label.h"
#include "platform/stage/Widgets.h"

namespace korvane::userinterface {

void LabelAdapter::reset(std::nullptr_t)
{
    m_text = nullptr;
    m_bitmapText = nullptr;
    m_protocol = nullptr;
}

void LabelAdapter::reset(stage::Text* label)
{
    reset(nullptr);
    m_text = label;
}

void LabelAdapter::reset(stage::TextBMFont* label)
{
    reset(nullptr);
    m_bitmapText = label;
}

void LabelAdapter::reset(stage::LabelProtocol* label)
{
    reset(nullptr);
    m_protocol = label;
}

void LabelAdapter::setString(const std::string& text)
{
    if (m_text != nullptr)
        m_text->setString(text);
    else if (m_bitmapText != nullptr)
        m_bitmapText->setString(text);
    else if (m_protocol != nullptr)
        m_protocol->setString(text);
}

const std::string& LabelAdapter::getString() const
{
    // Copied so that all branches can return a reference to one member; the next call overwrites
    // it.
    if (m_text != nullptr)
        m_string = m_text->getString();
    else if (m_bitmapText != nullptr)
        m_string = m_bitmapText->getString();
    else if (m_protocol != nullptr)
        m_string = m_protocol->getString();
    else
        m_string.clear();
    return m_string;
}

stage::Node* LabelAdapter::getNode() const
{
    if (m_text != nullptr)
        return m_text;
    if (m_bitmapText != nullptr)
        return m_bitmapText;
    // A cross-cast, which gives null for an object that is no node and for a null pointer.
    return dynamic_cast<stage::Node*>(m_protocol);
}

} // namespace korvane::userinterface
