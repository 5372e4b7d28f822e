// One interface over the engine's label kinds: a text label, a bitmap-font label or any object with
// the label interface. It holds at most one of them.
#pragma once

#include <cstddef>
#include <string>

namespace stage {
class LabelProtocol;
class Node;
class Text;
class TextBMFont;
}

namespace korvane::userinterface {

class LabelAdapter
{
public:
    LabelAdapter() = default;
    explicit LabelAdapter(std::nullptr_t) {}
    explicit LabelAdapter(stage::Text* label) { reset(label); }
    explicit LabelAdapter(stage::TextBMFont* label) { reset(label); }
    explicit LabelAdapter(stage::LabelProtocol* label) { reset(label); }
    virtual ~LabelAdapter() = default;

    void reset(std::nullptr_t);
    void reset(stage::Text* label);
    void reset(stage::TextBMFont* label);
    void reset(stage::LabelProtocol* label);

    // Does nothing without a label.
    virtual void setString(const std::string& text);
    // Empty without a label.
    virtual const std::string& getString() const;
    // The held label as a node, or null.
    stage::Node* getNode() const;

private:
    stage::Text* m_text = nullptr;
    stage::TextBMFont* m_bitmapText = nullptr;
    stage::LabelProtocol* m_protocol = nullptr;
    // What getString hands out.
    mutable std::string m_string;
};

} // namespace korvane::userinterface
