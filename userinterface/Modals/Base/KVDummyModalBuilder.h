// Lays out the placeholder content of a dialog in code: a grey vertical list of titles, texts and
// buttons, for dialogs the game has not given a look of its own.
#pragma once

#include "platform/stage/Geometry.h"
#include "platform/stage/ScrollView.h"

#include <functional>
#include <new>
#include <string>
#include <utility>

namespace stage {
class Button;
class Node;
class Widget;
}

namespace korvane::userinterface {

class DummyModalBuilder
{
public:
    using ClickHandler = std::function<void(stage::Node* sender)>;

    static constexpr const char* kFontName = "Arial";
    static constexpr float kTitleFontSize = 50.0f;
    static constexpr float kTextFontSize = 30.0f;
    static constexpr float kButtonFontSize = 28.0f;

    explicit DummyModalBuilder(const stage::Size& size);

    DummyModalBuilder& setBackgroundColor(const stage::Rgb& colour);
    DummyModalBuilder& addTitle(const std::string& text);
    DummyModalBuilder& addText(const std::string& text);
    // A click handler that is empty makes a button that does nothing.
    DummyModalBuilder& addButton(const std::string& caption, const ClickHandler& onClick, int tag);
    DummyModalBuilder& addButton(const std::string& caption, const ClickHandler& onClick)
    {
        return addButton(caption, onClick, 0);
    }
    // The class registered as "ButtonReader" when it is one of the system's readers, so placeholder
    // buttons are the game's buttons; otherwise a plain engine button. Null when none can be made.
    stage::Button* createButton() const;
    void center(stage::Widget* widget) const;
    // The list built so far; null only when the engine could not make it.
    stage::ListView* build() const { return m_list.get(); }

private:
    DummyModalBuilder& addLabel(const std::string& text, float fontSize);

    stage::Handle<stage::ListView> m_list;
};

// Builds a dialog with its arguments, runs its initialisation and adds its placeholder content (the
// dialog's buildDummyContent(), a node or null for none). A failure frees it and gives null; the
// result is held by the dialog's own reference (and the release pool until the frame ends).
template <class T, class... Args>
T* createCodeBuiltModal(Args&&... args)
{
    T* modal = new (std::nothrow) T(std::forward<Args>(args)...);
    if (modal == nullptr)
        return nullptr;
    if (!modal->init())
    {
        delete modal;
        return nullptr;
    }
    if (stage::Node* content = modal->buildDummyContent())
        modal->addChild(content);
    modal->autorelease();
    return modal;
}

// Builds a dialog and runs only its initialisation (no placeholder content).
template <class T, class... Args>
T* createNodeOnlyModal(Args&&... args)
{
    T* modal = new (std::nothrow) T(std::forward<Args>(args)...);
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

} // namespace korvane::userinterface
