// Layout readers. A reader creates the node of a layout entry and applies the entry's properties
// to a node it is given, so a reader of the app's own class can create its node and let one of
// these readers set it up:
//
//     stage::Node* createNodeWithEntry(const layout::Entry& entry) override
//     {
//         auto* node = stage::create<MyButton>();
//         if (node != nullptr)
//             layout::ButtonReader::setPropsWithEntry(node, entry);
//         return node;
//     }
//
// Each reader applies its base reader's properties first (the node's own ones, the
// "ComExtensionData" custom property included, come before any image or frame is set), then its
// own, then builds the entry's children in order. A property for a class the node is not (a
// button's images on a plain node) is skipped with a warning.
#pragma once

#include "platform/layout/Entry.h"

namespace stage {
class Node;
enum class ImageSource;
}

namespace layout {

class NodeReader
{
public:
    // Registered as "NodeReader"; builds a plain node.
    static NodeReader* getInstance();
    virtual ~NodeReader() = default;

    // Creates the node (null when it cannot be made) and applies the entry to it.
    virtual stage::Node* createNodeWithEntry(const Entry& entry);
    // Applies the entry's properties to the node and adds the nodes of its children.
    virtual void setPropsWithEntry(stage::Node* node, const Entry& entry);

protected:
    virtual stage::Node* createDefaultNode() const;
    // The reader's own properties; overrides call their base first.
    virtual void applyProperties(stage::Node* node, const Entry& entry);
    // How a child's node joins its parent (a list view takes it as an item).
    virtual void addChildNode(stage::Node* parent, stage::Node* child);
    // "file" (the default) or "frame", from the entry's "imageSource"; a "sheet" property also
    // means frames.
    static stage::ImageSource imageSource(const Entry& entry);
};

#define LAYOUT_DECLARE_READER(Name, Base)                                              \
    class Name : public Base                                                           \
    {                                                                                  \
    public:                                                                            \
        static Name* getInstance();                                                    \
                                                                                       \
    protected:                                                                         \
        stage::Node* createDefaultNode() const override;                               \
        void applyProperties(stage::Node* node, const Entry& entry) override;          \
    };

// "WidgetReader": enabled, bright, touchEnabled, swallowTouches.
LAYOUT_DECLARE_READER(WidgetReader, NodeReader)
// "SpriteReader": sheet, frame, image, flipX, flipY.
LAYOUT_DECLARE_READER(SpriteReader, NodeReader)
// "ButtonReader": normal, pressed, disabled (images), title, titleFontName, titleFontSize, titleColor.
LAYOUT_DECLARE_READER(ButtonReader, WidgetReader)
// "TextReader": text, fontName, fontSize, textColor, maxWidth, outlineColor, outlineWidth.
LAYOUT_DECLARE_READER(TextReader, WidgetReader)
// "TextBMFontReader": text, fontFile.
LAYOUT_DECLARE_READER(TextBMFontReader, WidgetReader)
// "ImageViewReader": image.
LAYOUT_DECLARE_READER(ImageViewReader, WidgetReader)
// "LayoutReader": layoutType ("absolute", "vertical", "horizontal"), backgroundColor,
// backgroundOpacity, clipping.
LAYOUT_DECLARE_READER(LayoutReader, WidgetReader)
// "ScrollViewReader": direction ("none", "vertical", "horizontal", "both"), innerSize, bounce,
// inertia, scrollBar.
LAYOUT_DECLARE_READER(ScrollViewReader, LayoutReader)
// "LoadingBarReader": image, percent, direction ("left", "right").
LAYOUT_DECLARE_READER(LoadingBarReader, WidgetReader)
// "TextFieldReader": text, placeholder, fontName, fontSize, maxLength, password.
LAYOUT_DECLARE_READER(TextFieldReader, WidgetReader)
// "ColorLayerReader": fillColor.
LAYOUT_DECLARE_READER(ColorLayerReader, NodeReader)

#undef LAYOUT_DECLARE_READER

// "ListViewReader": gravity ("left", "right", "centerHorizontal", "top", "bottom",
// "centerVertical"), itemsMargin; children become its items.
class ListViewReader : public ScrollViewReader
{
public:
    static ListViewReader* getInstance();

protected:
    stage::Node* createDefaultNode() const override;
    void applyProperties(stage::Node* node, const Entry& entry) override;
    void addChildNode(stage::Node* parent, stage::Node* child) override;
};

// "CheckBoxReader": background, cross (images, set at creation), selected.
class CheckBoxReader : public WidgetReader
{
public:
    static CheckBoxReader* getInstance();
    stage::Node* createNodeWithEntry(const Entry& entry) override;

protected:
    stage::Node* createDefaultNode() const override;
    void applyProperties(stage::Node* node, const Entry& entry) override;
};

// "ParticleReader": file (a particle file; without a readable one the entry has no node),
// autoRemove.
class ParticleReader : public NodeReader
{
public:
    static ParticleReader* getInstance();
    stage::Node* createNodeWithEntry(const Entry& entry) override;

protected:
    void applyProperties(stage::Node* node, const Entry& entry) override;
};

} // namespace layout
