// The playable characters and the player's selected one (saved under "kCharacter").
#pragma once

#include "userinterface/Character/KVCharacterInfo.h"

#include <memory>
#include <string>
#include <vector>

namespace korvane::userinterface {

class CharactersManager
{
public:
    static constexpr const char* kDataKeyCharacter = "kCharacter";

    CharactersManager() = default;
    virtual ~CharactersManager() = default;

    void addCharacter(const CharacterInfo& character);
    // Usable characters first, each group by order; then the selection is restored.
    void sortCharacters();
    const std::vector<CharacterInfo>& getCharacters() const { return m_characters; }
    std::vector<CharacterInfo> getCharacters(CharacterUnlockType type, bool usableOnly) const;
    int getNumberOfCharacters() const { return static_cast<int>(m_characters.size()); }
    // An index outside the list fails its check and reads as an empty character.
    const CharacterInfo& getCharacterAtIndex(int index) const;
    int getCurrentIndex() const { return m_currentIndex; }
    const CharacterInfo& getCurrentCharacter() const { return getCharacterAtIndex(m_currentIndex); }
    // A character that is not usable is refused: nothing is saved and the selection stays.
    void setCurrentCharacter(const CharacterInfo& character);
    void setCurrentCharacter(int index);
    void recoverSelectedCharacter();
    int getIndexForName(const std::string& internalName) const;
    int getIndexForCharacter(const CharacterInfo& character) const;
    int getIndexForResourceName(const std::string& resourceId) const;
    int getCharacterIndexForLevel(const level::LevelId& level) const;
    std::vector<std::shared_ptr<economy::Resource>> getCustomResources() const;
    // Adds an unlimited storage of every character's resources to the economy.
    void initCustomResources();

private:
    std::vector<CharacterInfo> m_characters;
    int m_currentIndex = -1;
};

} // namespace korvane::userinterface
