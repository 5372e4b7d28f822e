// What the screens show of a playable character: its skeleton, skin, pictures and name.
#pragma once

#include <string>

namespace korvane::userinterface {

// A plain holder of strings, filled by the constructor and afterwards read through getters; there
// are no setters, so changing a value means assigning a whole new object. CharacterInfo keeps a
// copy, and its unlock code sends the display name to analytics, so that name is more than screen
// text.
class CharacterUIInfo
{
public:
    CharacterUIInfo() = default;
    // Takes the strings by value and moves them into the fields, which spares copying temporaries.
    // All seven arguments share one type, so a swapped pair still compiles.
    CharacterUIInfo(std::string spineAtlasPath, std::string spineDefinitionPath, std::string skinName,
                    std::string spriteBookIconPath, std::string spriteIconPath, std::string spriteCardPath,
                    std::string displayName)
        : m_spineAtlasPath(std::move(spineAtlasPath)),
          m_spineDefinitionPath(std::move(spineDefinitionPath)),
          m_skinName(std::move(skinName)),
          m_spriteBookIconPath(std::move(spriteBookIconPath)),
          m_spriteIconPath(std::move(spriteIconPath)),
          m_spriteCardPath(std::move(spriteCardPath)),
          m_displayName(std::move(displayName))
    {
    }

    // The getters return references into this object, valid only while it lives.
    const std::string& getSpineAtlasPath() const { return m_spineAtlasPath; }
    const std::string& getSpineDefinitionPath() const { return m_spineDefinitionPath; }
    const std::string& getSkinName() const { return m_skinName; }
    const std::string& getSpriteBookIconPath() const { return m_spriteBookIconPath; }
    const std::string& getSpriteIconPath() const { return m_spriteIconPath; }
    const std::string& getSpriteCardPath() const { return m_spriteCardPath; }
    const std::string& getDisplayName() const { return m_displayName; }

private:
    std::string m_spineAtlasPath;
    std::string m_spineDefinitionPath;
    std::string m_skinName;
    std::string m_spriteBookIconPath;
    std::string m_spriteIconPath;
    std::string m_spriteCardPath;
    std::string m_displayName;
};

} // namespace korvane::userinterface
