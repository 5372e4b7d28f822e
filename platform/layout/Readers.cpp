/*
 * Turns layout entries into stage nodes. createNodeWithEntry makes the node and passes it to
 * setPropsWithEntry, which applies properties from the base reader down to the most derived one,
 * then asks the loader for each child. The loader goes back through the factory to that child's
 * reader, so the tree is built depth first. Readers hold no state: each is one shared instance,
 * and what a build needs travels in the node and the entry. A sprite sheet has to be loaded before
 * images or frames from it are set.
 */
#include "platform/layout/Readers.h"

#include "platform/layout/Loader.h"
#include "platform/stage/Button.h"
#include "platform/stage/ColorLayer.h"
#include "platform/stage/Log.h"
#include "platform/stage/ParticleSystem.h"
#include "platform/stage/ScrollView.h"
#include "platform/stage/Sprite.h"
#include "platform/stage/Widgets.h"

namespace layout {

namespace {

// The node as the class a reader sets up; null with a warning when it is another class.
template <class T>
T* as(stage::Node* node, const char* reader, const Entry& entry)
{
    // The node must not be null, since the warning reads its class name; setPropsWithEntry turns
    // null away before this is reached. Each level of a reader chain checks for itself, so a plain
    // node given to ListViewReader is warned about four times: as widget, layout, scroll view and
    // list view.
    T* typed = dynamic_cast<T*>(node);
    if (typed == nullptr)
        stage::logWarning("layout: %s given a %s for \"%s\"; its own properties are skipped", reader,
                          node->className(), entry.name().c_str());
    return typed;
}

// A sheet that cannot be loaded only causes a warning; the caller carries on with its other
// properties. Sheets on the loader's asynchronous list count as success here, so they pass without
// a warning even before they are loaded.
void loadSheetOf(const Entry& entry)
{
    std::string sheet = entry.text("sheet");
    if (!sheet.empty() && !Loader::getInstance().ensureSheet(sheet))
        stage::logWarning("layout: sprite sheet %s of \"%s\" cannot be loaded", sheet.c_str(), entry.name().c_str());
}

} // namespace

// ---------------------------------------------------------------- NodeReader

NodeReader* NodeReader::getInstance()
{
    // Allocated once and not deleted, so the pointer stays valid even while static objects are
    // destroyed at exit.
    static NodeReader* instance = new NodeReader();
    return instance;
}

// Both calls are virtual, so a derived reader normally changes only createDefaultNode and
// applyProperties and inherits this sequence. A null node ends the entry here, and its children
// are not built.
stage::Node* NodeReader::createNodeWithEntry(const Entry& entry)
{
    stage::Node* node = createDefaultNode();
    if (node != nullptr)
        setPropsWithEntry(node, entry);
    return node;
}

void NodeReader::setPropsWithEntry(stage::Node* node, const Entry& entry)
{
    if (node == nullptr)
        return;
    applyProperties(node, entry);
    for (const Entry& child : entry.children())
    {
        // The child comes back with its own subtree complete before it is attached. A null child,
        // such as one with an unknown reader, is left out while its siblings are still built.
        stage::Node* childNode = Loader::getInstance().createNodeFromEntry(child);
        if (childNode != nullptr)
            addChildNode(node, childNode);
    }
}

stage::Node* NodeReader::createDefaultNode() const
{
    return stage::Node::create();
}

// Passes on the z-order that applyProperties stored on the child, so the child must have its
// properties before it is added.
void NodeReader::addChildNode(stage::Node* parent, stage::Node* child)
{
    parent->addChild(child, child->getLocalZOrder());
}

// An explicit "imageSource" wins over the sheet: an entry with a sheet and "file" still reads
// files. Any other text is treated as if the property were absent, and then the presence of
// "sheet" decides.
stage::ImageSource NodeReader::imageSource(const Entry& entry)
{
    std::string source = entry.text("imageSource");
    if (source == "frame")
        return stage::ImageSource::Frame;
    if (source == "file")
        return stage::ImageSource::File;
    return entry.has("sheet") ? stage::ImageSource::Frame : stage::ImageSource::File;
}

// Most properties fall back to the node's current value, so a node prepared by an app's own reader
// keeps whatever the entry does not mention. The name is the exception here: it is set from the
// entry every time.
void NodeReader::applyProperties(stage::Node* node, const Entry& entry)
{
    node->setName(entry.name());
    if (entry.has("tag"))
        node->setTag(entry.integer("tag", node->getTag()));
    stage::Vector2 v;
    if (entry.vector2("position", v))
        node->setPosition(v);
    if (entry.vector2("anchor", v))
        node->setAnchorPoint(v);
    node->setIgnoreAnchorForPosition(entry.flag("ignoreAnchor", node->isIgnoreAnchorForPosition()));
    stage::Size size;
    if (entry.size("size", size))
        node->setContentSize(size);
    // The pair form is tried first because it gives x and y separately; only when that fails is
    // "scale" read as one number, such as 1.5, for the whole node.
    if (entry.vector2("scale", v))
        node->setScale(v.x, v.y);
    else if (entry.has("scale"))
        node->setScale(entry.number("scale", node->getScale()));
    node->setRotation(entry.number("rotation", node->getRotation()));
    // The parent is not known yet; the z-order is kept for addChildNode.
    node->setLocalZOrder(entry.integer("zOrder", node->getLocalZOrder()));
    node->setVisible(entry.flag("visible", node->isVisible()));
    int opacity = entry.integer("opacity", node->getOpacity());
    // Clamped before the narrowing cast, which would otherwise wrap: 300 would become 44 and -5
    // would become 251, where this gives 255 and 0.
    node->setOpacity(static_cast<uint8_t>(opacity < 0 ? 0 : opacity > 255 ? 255 : opacity));
    node->setCascadeOpacityEnabled(entry.flag("cascadeOpacity", node->isCascadeOpacityEnabled()));
    stage::Rgb colour;
    if (entry.rgb("color", colour))
        node->setColor(colour);
    if (entry.has("customProperty"))
    {
        // An extension component already on the node is reused, so applying an entry twice
        // replaces the text and does not add a second component. If a new one cannot be created or
        // attached, the custom property is dropped without a warning.
        auto* data = dynamic_cast<stage::ExtensionData*>(node->getComponent(stage::ExtensionData::kName));
        if (data == nullptr)
        {
            data = stage::ExtensionData::create();
            if (data != nullptr && !node->addComponent(data))
                data = nullptr;
        }
        if (data != nullptr)
            data->setCustomProperty(entry.text("customProperty"));
    }
}

// ---------------------------------------------------------------- simple readers

#define LAYOUT_INSTANCE(Name)                        \
    Name* Name::getInstance()                        \
    {                                                \
        static Name* instance = new Name();          \
        return instance;                             \
    }

// Each expansion defines a separate shared instance. Derived readers need their own, since an
// inherited getInstance would return the base reader, whose virtual methods would build the base
// class of node.
LAYOUT_INSTANCE(WidgetReader)
LAYOUT_INSTANCE(SpriteReader)
LAYOUT_INSTANCE(ButtonReader)
LAYOUT_INSTANCE(TextReader)
LAYOUT_INSTANCE(TextBMFontReader)
LAYOUT_INSTANCE(ImageViewReader)
LAYOUT_INSTANCE(LayoutReader)
LAYOUT_INSTANCE(ScrollViewReader)
LAYOUT_INSTANCE(ListViewReader)
LAYOUT_INSTANCE(LoadingBarReader)
LAYOUT_INSTANCE(TextFieldReader)
LAYOUT_INSTANCE(CheckBoxReader)
LAYOUT_INSTANCE(ColorLayerReader)
LAYOUT_INSTANCE(ParticleReader)

#undef LAYOUT_INSTANCE

stage::Node* WidgetReader::createDefaultNode() const
{
    return stage::Widget::create();
}

void WidgetReader::applyProperties(stage::Node* node, const Entry& entry)
{
    NodeReader::applyProperties(node, entry);
    auto* widget = as<stage::Widget>(node, "WidgetReader", entry);
    if (widget == nullptr)
        return;
    // The setters run only when the entry has the property, so an absent one leaves the widget's
    // state untouched.
    if (entry.has("enabled"))
        widget->setEnabled(entry.flag("enabled", true));
    if (entry.has("bright"))
        widget->setBright(entry.flag("bright", true));
    if (entry.has("touchEnabled"))
        widget->setTouchEnabled(entry.flag("touchEnabled", false));
    if (entry.has("swallowTouches"))
        widget->setSwallowTouches(entry.flag("swallowTouches", true));
}

stage::Node* SpriteReader::createDefaultNode() const
{
    return stage::Sprite::create();
}

void SpriteReader::applyProperties(stage::Node* node, const Entry& entry)
{
    NodeReader::applyProperties(node, entry);
    auto* sprite = as<stage::Sprite>(node, "SpriteReader", entry);
    if (sprite == nullptr)
        return;
    loadSheetOf(entry);
    std::string frame = entry.text("frame");
    std::string image = entry.text("image");
    // A frame takes precedence: when both are given, "image" is ignored. With neither, the sprite
    // keeps the picture it has.
    if (!frame.empty())
        sprite->setSpriteFrame(frame);
    else if (!image.empty())
        sprite->setTexture(image);
    // Unlike the values read with the node's own state as default, an absent flip becomes false,
    // so a flip set beforehand on the node is undone.
    sprite->setFlippedX(entry.flag("flipX", false));
    sprite->setFlippedY(entry.flag("flipY", false));
}

stage::Node* ButtonReader::createDefaultNode() const
{
    return stage::Button::create();
}

void ButtonReader::applyProperties(stage::Node* node, const Entry& entry)
{
    WidgetReader::applyProperties(node, entry);
    auto* button = as<stage::Button>(node, "ButtonReader", entry);
    if (button == nullptr)
        return;
    loadSheetOf(entry);
    std::string normal = entry.text("normal");
    // "normal" is the condition for all three images: an entry with only "pressed" or "disabled"
    // changes none. Those two are passed on even when empty.
    if (!normal.empty() &&
        !button->setImages(normal, entry.text("pressed"), entry.text("disabled"), imageSource(entry)))
        stage::logWarning("layout: image %s of button \"%s\" is missing", normal.c_str(), entry.name().c_str());
    // Tested by presence and not by content, so an entry with an empty title clears a title the
    // button already has.
    if (entry.has("title"))
        button->setTitleText(entry.text("title"));
    if (entry.has("titleFontName"))
        button->setTitleFontName(entry.text("titleFontName"));
    button->setTitleFontSize(entry.number("titleFontSize", button->getTitleFontSize()));
    stage::Rgb colour;
    if (entry.rgb("titleColor", colour))
        button->setTitleColor(colour);
}

stage::Node* TextReader::createDefaultNode() const
{
    return stage::Text::create();
}

void TextReader::applyProperties(stage::Node* node, const Entry& entry)
{
    WidgetReader::applyProperties(node, entry);
    auto* text = as<stage::Text>(node, "TextReader", entry);
    if (text == nullptr)
        return;
    if (entry.has("fontName"))
        text->setFontName(entry.text("fontName"));
    text->setFontSize(entry.number("fontSize", text->getFontSize()));
    stage::Rgba colour;
    if (entry.rgba("textColor", colour))
        text->setTextColor(colour);
    // The width switches the outline on; "outlineColor" alone has no effect. Without a colour in
    // the entry, the outline is set with a default-constructed one.
    if (entry.has("outlineWidth"))
    {
        stage::Rgba outline;
        entry.rgba("outlineColor", outline);
        text->setOutline(outline, entry.integer("outlineWidth", 0));
    }
    if (entry.has("maxWidth"))
        text->setMaxWidth(entry.number("maxWidth", 0.0f));
    text->setString(entry.text("text", text->getString()));
}

stage::Node* TextBMFontReader::createDefaultNode() const
{
    return stage::TextBMFont::create();
}

// The font file goes in before the string. Both are left as they are on the node when the entry
// lacks them.
void TextBMFontReader::applyProperties(stage::Node* node, const Entry& entry)
{
    WidgetReader::applyProperties(node, entry);
    auto* text = as<stage::TextBMFont>(node, "TextBMFontReader", entry);
    if (text == nullptr)
        return;
    if (entry.has("fontFile"))
        text->setFontFile(entry.text("fontFile"));
    text->setString(entry.text("text", text->getString()));
}

stage::Node* ImageViewReader::createDefaultNode() const
{
    return stage::ImageView::create();
}

void ImageViewReader::applyProperties(stage::Node* node, const Entry& entry)
{
    WidgetReader::applyProperties(node, entry);
    auto* view = as<stage::ImageView>(node, "ImageViewReader", entry);
    if (view == nullptr)
        return;
    // Has to precede setImage, because with a sheet the image name is by default looked up as a
    // frame, and frames come from the loaded sheet.
    loadSheetOf(entry);
    std::string image = entry.text("image");
    if (!image.empty() && !view->setImage(image, imageSource(entry)))
        stage::logWarning("layout: image %s of \"%s\" is missing", image.c_str(), entry.name().c_str());
}

stage::Node* LayoutReader::createDefaultNode() const
{
    return stage::Layout::create();
}

void LayoutReader::applyProperties(stage::Node* node, const Entry& entry)
{
    WidgetReader::applyProperties(node, entry);
    auto* box = as<stage::Layout>(node, "LayoutReader", entry);
    if (box == nullptr)
        return;
    // An absent or unknown type matches no branch, so the box keeps its current arrangement.
    std::string type = entry.text("layoutType");
    if (type == "vertical")
        box->setLayoutType(stage::Layout::Type::Vertical);
    else if (type == "horizontal")
        box->setLayoutType(stage::Layout::Type::Horizontal);
    else if (type == "absolute")
        box->setLayoutType(stage::Layout::Type::Absolute);
    stage::Rgb colour;
    if (entry.rgb("backgroundColor", colour))
        box->setBackgroundColor(colour);
    int opacity = entry.integer("backgroundOpacity", box->getBackgroundOpacity());
    // Same clamp as for the node's opacity, but this value covers the background only.
    box->setBackgroundOpacity(static_cast<uint8_t>(opacity < 0 ? 0 : opacity > 255 ? 255 : opacity));
    box->setClippingEnabled(entry.flag("clipping", box->isClippingEnabled()));
}

stage::Node* ScrollViewReader::createDefaultNode() const
{
    return stage::ScrollView::create();
}

void ScrollViewReader::applyProperties(stage::Node* node, const Entry& entry)
{
    LayoutReader::applyProperties(node, entry);
    auto* view = as<stage::ScrollView>(node, "ScrollViewReader", entry);
    if (view == nullptr)
        return;
    // Text other than these four names leaves the direction unchanged.
    std::string direction = entry.text("direction");
    if (direction == "none")
        view->setDirection(stage::ScrollView::Direction::None);
    else if (direction == "vertical")
        view->setDirection(stage::ScrollView::Direction::Vertical);
    else if (direction == "horizontal")
        view->setDirection(stage::ScrollView::Direction::Horizontal);
    else if (direction == "both")
        view->setDirection(stage::ScrollView::Direction::Both);
    view->setBounceEnabled(entry.flag("bounce", view->isBounceEnabled()));
    view->setInertiaScrollEnabled(entry.flag("inertia", view->isInertiaScrollEnabled()));
    view->setScrollBarEnabled(entry.flag("scrollBar", view->isScrollBarEnabled()));
    stage::Size inner;
    // Without "innerSize" the inner container takes the view's own size, so a 300 by 200 view gets
    // a 300 by 200 inner area. This relies on the base call above having applied "size" already;
    // run earlier, it would copy the size from before the entry.
    if (entry.size("innerSize", inner))
        view->setInnerContainerSize(inner);
    else
        view->setInnerContainerSize(view->getContentSize());
}

stage::Node* ListViewReader::createDefaultNode() const
{
    return stage::ListView::create();
}

void ListViewReader::applyProperties(stage::Node* node, const Entry& entry)
{
    ScrollViewReader::applyProperties(node, entry);
    auto* list = as<stage::ListView>(node, "ListViewReader", entry);
    if (list == nullptr)
        return;
    static const struct
    {
        const char* name;
        stage::ListView::Gravity gravity;
    } kGravities[] = {
        {"left", stage::ListView::Gravity::Left},
        {"right", stage::ListView::Gravity::Right},
        {"centerHorizontal", stage::ListView::Gravity::CenterHorizontal},
        {"top", stage::ListView::Gravity::Top},
        {"bottom", stage::ListView::Gravity::Bottom},
        {"centerVertical", stage::ListView::Gravity::CenterVertical},
    };
    std::string gravity = entry.text("gravity");
    // The names are distinct, so at most one row matches; an absent or misspelt gravity matches
    // none and the list keeps its own.
    for (const auto& g : kGravities)
        if (gravity == g.name)
            list->setGravity(g.gravity);
    list->setItemsMargin(entry.number("itemsMargin", list->getItemsMargin()));
}

// Called for each child by setPropsWithEntry. A parent that is not a list view can arrive when
// this reader was handed another class of node; its children are then attached in the ordinary way
// and not lost.
void ListViewReader::addChildNode(stage::Node* parent, stage::Node* child)
{
    if (auto* list = dynamic_cast<stage::ListView*>(parent))
        list->addItem(child);
    else
        ScrollViewReader::addChildNode(parent, child);
}

stage::Node* LoadingBarReader::createDefaultNode() const
{
    return stage::LoadingBar::create();
}

void LoadingBarReader::applyProperties(stage::Node* node, const Entry& entry)
{
    WidgetReader::applyProperties(node, entry);
    auto* bar = as<stage::LoadingBar>(node, "LoadingBarReader", entry);
    if (bar == nullptr)
        return;
    loadSheetOf(entry);
    std::string image = entry.text("image");
    if (!image.empty() && !bar->setImage(image, imageSource(entry)))
        stage::logWarning("layout: image %s of \"%s\" is missing", image.c_str(), entry.name().c_str());
    std::string direction = entry.text("direction");
    // Any other text keeps the current direction.
    if (direction == "right")
        bar->setDirection(stage::LoadingBar::Direction::Right);
    else if (direction == "left")
        bar->setDirection(stage::LoadingBar::Direction::Left);
    bar->setPercent(entry.number("percent", bar->getPercent()));
}

stage::Node* TextFieldReader::createDefaultNode() const
{
    return stage::TextField::create();
}

void TextFieldReader::applyProperties(stage::Node* node, const Entry& entry)
{
    WidgetReader::applyProperties(node, entry);
    auto* field = as<stage::TextField>(node, "TextFieldReader", entry);
    if (field == nullptr)
        return;
    if (entry.has("placeholder"))
        field->setPlaceholder(entry.text("placeholder"));
    if (entry.has("fontName"))
        field->setFontName(entry.text("fontName"));
    field->setFontSize(entry.number("fontSize", field->getFontSize()));
    int length = entry.integer("maxLength", static_cast<int>(field->getMaxLength()));
    // A negative length becomes 0 before the conversion to an unsigned type, where -1 would turn
    // into the largest possible length.
    field->setMaxLength(length < 0 ? 0 : static_cast<std::size_t>(length));
    field->setPasswordEnabled(entry.flag("password", field->isPasswordEnabled()));
    field->setString(entry.text("text", field->getString()));
}

// The images go to the check box at creation, so they are read here and not in applyProperties:
// calling setPropsWithEntry on an existing box does not change its pictures. Without a background
// the inherited path is taken, and "cross" is ignored.
stage::Node* CheckBoxReader::createNodeWithEntry(const Entry& entry)
{
    std::string background = entry.text("background");
    if (background.empty())
        return WidgetReader::createNodeWithEntry(entry);
    loadSheetOf(entry);
    stage::CheckBox* box = stage::CheckBox::create(background, entry.text("cross"), imageSource(entry));
    if (box == nullptr)
    {
        stage::logWarning("layout: images of check box \"%s\" are missing", entry.name().c_str());
        // Falls back to a box without images, so the entry still yields a node with its name,
        // position and children.
        box = stage::CheckBox::create();
    }
    if (box != nullptr)
        setPropsWithEntry(box, entry);
    return box;
}

stage::Node* CheckBoxReader::createDefaultNode() const
{
    return stage::CheckBox::create();
}

void CheckBoxReader::applyProperties(stage::Node* node, const Entry& entry)
{
    WidgetReader::applyProperties(node, entry);
    auto* box = as<stage::CheckBox>(node, "CheckBoxReader", entry);
    if (box != nullptr)
        box->setSelected(entry.flag("selected", box->isSelected()));
}

stage::Node* ColorLayerReader::createDefaultNode() const
{
    return stage::create<stage::ColorLayer>();
}

void ColorLayerReader::applyProperties(stage::Node* node, const Entry& entry)
{
    NodeReader::applyProperties(node, entry);
    auto* layer = as<stage::ColorLayer>(node, "ColorLayerReader", entry);
    stage::Rgba colour;
    // "fillColor" carries its own alpha and is separate from the "color" that NodeReader applies,
    // which has none.
    if (layer != nullptr && entry.rgba("fillColor", colour))
        layer->setFillColor(colour);
}

// There is no plain fallback as for check boxes: an empty name or an unreadable file yields null,
// and the children of the entry are dropped with it. An empty name is not passed to the particle
// system at all.
stage::Node* ParticleReader::createNodeWithEntry(const Entry& entry)
{
    std::string file = entry.text("file");
    stage::ParticleSystem* particles = file.empty() ? nullptr : stage::ParticleSystem::create(file);
    if (particles == nullptr)
    {
        stage::logWarning("layout: particle file \"%s\" of \"%s\" cannot be read", file.c_str(), entry.name().c_str());
        return nullptr;
    }
    // Called directly because this override replaces the base method that would otherwise do it;
    // without it neither properties nor children would be applied.
    setPropsWithEntry(particles, entry);
    return particles;
}

// The particle file has been loaded by now, so properties in the entry override what the node got
// from it.
void ParticleReader::applyProperties(stage::Node* node, const Entry& entry)
{
    NodeReader::applyProperties(node, entry);
    auto* particles = as<stage::ParticleSystem>(node, "ParticleReader", entry);
    if (particles != nullptr)
        particles->setAutoRemoveOnFinish(entry.flag("autoRemove", particles->isAutoRemoveOnFinish()));
}

} // namespace layout
