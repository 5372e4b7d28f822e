/*
 * Keeps a map from reader names to functions that hand out readers, which is how the "reader" text
 * of a layout entry turns into code. The one shared factory fills itself with the built-in readers
 * when it is first used, so registrations by the app come on top of those. Lookups match the name
 * exactly.
 */
#include "platform/layout/ObjectFactory.h"

#include "platform/layout/Readers.h"

namespace layout {

ObjectFactory& ObjectFactory::getInstance()
{
    static ObjectFactory instance;
    return instance;
}

ObjectFactory::ObjectFactory()
{
    registerBuiltIns();
}

// Storing functions and not readers means that no reader is constructed until an entry first asks
// for it.
void ObjectFactory::registerBuiltIns()
{
    registerType({"NodeReader", [] { return NodeReader::getInstance(); }});
    registerType({"WidgetReader", [] { return static_cast<NodeReader*>(WidgetReader::getInstance()); }});
    registerType({"SpriteReader", [] { return static_cast<NodeReader*>(SpriteReader::getInstance()); }});
    registerType({"ButtonReader", [] { return static_cast<NodeReader*>(ButtonReader::getInstance()); }});
    registerType({"TextReader", [] { return static_cast<NodeReader*>(TextReader::getInstance()); }});
    registerType({"TextBMFontReader", [] { return static_cast<NodeReader*>(TextBMFontReader::getInstance()); }});
    registerType({"ImageViewReader", [] { return static_cast<NodeReader*>(ImageViewReader::getInstance()); }});
    registerType({"LayoutReader", [] { return static_cast<NodeReader*>(LayoutReader::getInstance()); }});
    registerType({"ScrollViewReader", [] { return static_cast<NodeReader*>(ScrollViewReader::getInstance()); }});
    registerType({"ListViewReader", [] { return static_cast<NodeReader*>(ListViewReader::getInstance()); }});
    registerType({"LoadingBarReader", [] { return static_cast<NodeReader*>(LoadingBarReader::getInstance()); }});
    registerType({"TextFieldReader", [] { return static_cast<NodeReader*>(TextFieldReader::getInstance()); }});
    registerType({"CheckBoxReader", [] { return static_cast<NodeReader*>(CheckBoxReader::getInstance()); }});
    registerType({"ColorLayerReader", [] { return static_cast<NodeReader*>(ColorLayerReader::getInstance()); }});
    registerType({"ParticleReader", [] { return static_cast<NodeReader*>(ParticleReader::getInstance()); }});
}

// A built-in name such as "ButtonReader" is already taken, so swapping in another reader for it
// needs replaceType.
bool ObjectFactory::registerType(const TypeInfo& info)
{
    return types_.emplace(info.name, info).second;
}

void ObjectFactory::replaceType(const TypeInfo& info)
{
    types_[info.name] = info;
}

bool ObjectFactory::hasType(const std::string& name) const
{
    return types_.count(name) != 0;
}

// The stored function runs on every lookup, and an entry registered with an empty function counts
// as unknown.
NodeReader* ObjectFactory::findReader(const std::string& name) const
{
    auto it = types_.find(name);
    if (it == types_.end() || !it->second.getInstance)
        return nullptr;
    return it->second.getInstance();
}

// Clearing comes first because registerType keeps existing entries: without it, a replaced
// built-in would survive the reset.
void ObjectFactory::reset()
{
    types_.clear();
    registerBuiltIns();
}

} // namespace layout
