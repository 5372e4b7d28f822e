/*
 * Fills a vertical list through chained calls, each returning the builder itself. When the list
 * could not be created, the add calls do nothing and build returns null, so a chain needs no
 * checks in between. Texts are wrapped in a holder widget, while buttons go into the list
 * directly.
 */
#include "userinterface/Modals/Base/KVDummyModalBuilder.h"

#include "platform/layout/ObjectFactory.h"
#include "platform/layout/Readers.h"
#include "platform/stage/Button.h"
#include "platform/stage/Label.h"
#include "platform/stage/Widget.h"
#include "userinterface/Nodes/Base/KVAbstractNodeReader.h"

namespace korvane::userinterface {

namespace {

// The engine's standard grey.
constexpr stage::Rgb kGrey{166, 166, 166};

} // namespace

DummyModalBuilder::DummyModalBuilder(const stage::Size& size) : m_list(stage::ListView::create())
{
    if (!m_list)
        return;
    // The list is centred on its own position, so with no position set it sits around its parent's
    // origin.
    m_list->setAnchorPoint({0.5f, 0.5f});
    m_list->setContentSize(size);
    m_list->setDirection(stage::ScrollView::Direction::Vertical);
    setBackgroundColor(kGrey);
}

DummyModalBuilder& DummyModalBuilder::setBackgroundColor(const stage::Rgb& colour)
{
    if (m_list)
        m_list->setBackgroundColor(colour);
    return *this;
}

DummyModalBuilder& DummyModalBuilder::addLabel(const std::string& text, float fontSize)
{
    if (!m_list)
        return *this;
    stage::Label* label = stage::Label::withSystemFont(text, kFontName, fontSize);
    stage::Widget* holder = stage::Widget::create();
    if (label == nullptr || holder == nullptr)
        return *this;
    label->setAlignment(stage::TextAlignment::Center);
    label->setMaxWidth(m_list->getContentSize().width);
    label->setAnchorPoint({0.0f, 0.0f});
    // Measured after the maximum width is set, so that wrapped lines count towards the height. In
    // a list 300 wide, a long title becomes a taller item instead of running past the edge.
    holder->setContentSize(label->boundingBox().size);
    holder->addChild(label);
    center(holder);
    m_list->addItem(holder);
    return *this;
}

DummyModalBuilder& DummyModalBuilder::addTitle(const std::string& text) { return addLabel(text, kTitleFontSize); }

DummyModalBuilder& DummyModalBuilder::addText(const std::string& text) { return addLabel(text, kTextFontSize); }

DummyModalBuilder& DummyModalBuilder::addButton(const std::string& caption, const ClickHandler& onClick, int tag)
{
    if (!m_list)
        return *this;
    stage::Button* button = createButton();
    if (button == nullptr)
        return *this;
    button->setTouchEnabled(true);
    button->setTitleText(caption);
    button->setTitleFontSize(kButtonFontSize);
    // A button without images has no size of its own: the caption's keeps it tappable.
    if (button->getContentSize().width <= 0.0f || button->getContentSize().height <= 0.0f)
        button->setContentSize(stage::Label::measure(caption, kButtonFontSize, 0.0f, 0));
    // The handler is copied into the listener because the caller's function object is often a
    // temporary that ends with the chain.
    if (onClick)
        button->setClickListener([onClick](stage::Widget* sender) { onClick(sender); });
    // The tag lets one handler serve many buttons: FriendSelectorModal stores the friend's index
    // here and reads it back on a click.
    button->setTag(tag);
    center(button);
    m_list->addItem(button);
    return *this;
}

stage::Button* DummyModalBuilder::createButton() const
{
    layout::NodeReader* reader = layout::ObjectFactory::getInstance().findReader("ButtonReader");
    // The cast gives null both for a missing reader and for one of another class, and either case
    // falls through to the plain button. If the reader's node is not a button, the result is null
    // and addButton adds nothing.
    if (auto* own = dynamic_cast<const AbstractNodeReader*>(reader))
        return dynamic_cast<stage::Button*>(own->createNode());
    return stage::Button::create();
}

void DummyModalBuilder::center(stage::Widget* widget) const
{
    if (widget == nullptr)
        return;
    // The list is vertical, so gravity decides only where an item sits across its width.
    stage::LinearLayoutParameter parameter;
    parameter.setGravity(stage::LinearLayoutParameter::Gravity::CenterHorizontal);
    widget->setLayoutParameter(parameter);
}

} // namespace korvane::userinterface
