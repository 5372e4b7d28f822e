// The object factory: layout readers by registered name. The loader asks it for the reader of each
// layout entry, so a registration made before a load decides which class every entry becomes.
#pragma once

#include <functional>
#include <map>
#include <string>

namespace layout {

class NodeReader;

class ObjectFactory
{
public:
    // A type entry: a name and the function that gives its reader.
    struct TypeInfo
    {
        TypeInfo() = default;
        TypeInfo(std::string typeName, std::function<NodeReader*()> instance)
            : name(std::move(typeName)), getInstance(std::move(instance))
        {
        }
        std::string name;
        std::function<NodeReader*()> getInstance;
    };

    // Holds the built-in readers from the start.
    static ObjectFactory& getInstance();

    // Adds the entry; an entry of the same name already registered is kept (false then).
    bool registerType(const TypeInfo& info);
    // Adds the entry or overwrites the one of the same name.
    void replaceType(const TypeInfo& info);
    bool hasType(const std::string& name) const;
    // The reader of the name; null when the name is unknown or its function gives none.
    NodeReader* findReader(const std::string& name) const;
    // Back to the built-in readers only (a fresh stage in tests).
    void reset();

private:
    ObjectFactory();
    void registerBuiltIns();
    std::map<std::string, TypeInfo> types_;
};

} // namespace layout
