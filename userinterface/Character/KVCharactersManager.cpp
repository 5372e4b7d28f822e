/*
 * Holds the list of characters and which one is current, saving the choice by internal name in the
 * data manager. Characters are added first, then sortCharacters orders them and restores the
 * current index from the saved name; positions can shift once a character becomes usable, which is
 * why the name is saved and not the index. Lookups scan the list and give -1 when nothing matches.
 * initCustomResources registers the characters' resources with the economy, so it too must follow
 * the adding.
 */
#include "userinterface/Character/KVCharactersManager.h"

#include "data/KVDataManager.h"
#include "economy/KVEconomy.h"
#include "economy/ResourceStorage/KVSimpleResourceStorage.h"
#include "utility/KVAssertHandler.h"
#include "utility/KVLog.h"

#include <algorithm>

namespace korvane::userinterface {

namespace {
const CharacterInfo& emptyCharacter()
{
    // One shared object, so an out-of-range request can still return a valid reference.
    static const CharacterInfo empty;
    return empty;
}
} // namespace

void CharactersManager::addCharacter(const CharacterInfo& character) { m_characters.push_back(character); }

void CharactersManager::sortCharacters()
{
    std::sort(m_characters.begin(), m_characters.end());
    // Sorting moves entries, so the old index may point at another character.
    recoverSelectedCharacter();
}

std::vector<CharacterInfo> CharactersManager::getCharacters(CharacterUnlockType type, bool usableOnly) const
{
    std::vector<CharacterInfo> result;
    for (const CharacterInfo& character : m_characters)
        if (character.getUnlockType() == type && (!usableOnly || character.isUsable()))
            result.push_back(character);
    return result;
}

const CharacterInfo& CharactersManager::getCharacterAtIndex(int index) const
{
    KV_ASSERT(index >= 0, "not character selected");
    KV_ASSERT(index < getNumberOfCharacters(), "character out of range");
    // Needed besides the checks, which may be switched off. The reference returned below points
    // into m_characters and may not survive the vector growing.
    if (index < 0 || index >= getNumberOfCharacters())
        return emptyCharacter();
    return m_characters[static_cast<std::size_t>(index)];
}

void CharactersManager::setCurrentCharacter(const CharacterInfo& character)
{
    KV_ASSERT(character.isUsable(), "character not usable");
    // A locked character never becomes the saved selection, even with checks switched off.
    if (!character.isUsable())
        return;
    data::DataManager::getInstance()->setValue(kDataKeyCharacter, data::Value(character.getInternalName()));
    m_currentIndex = getIndexForCharacter(character);
}

void CharactersManager::setCurrentCharacter(int index)
{
    if (index < 0 || index >= getNumberOfCharacters())
    {
        // Called only for its range checks; the current selection stays as it was.
        getCharacterAtIndex(index);
        return;
    }
    setCurrentCharacter(getCharacterAtIndex(index));
}

void CharactersManager::recoverSelectedCharacter()
{
    const data::Value saved = data::DataManager::getInstance()->getValue(kDataKeyCharacter);
    std::string name;
    // A saved name is taken as it is, usable or not; if no character bears it the index becomes
    // -1.
    if (saved.getType() == data::Value::kString)
    {
        name = saved.asString();
    }
    else
    {
        // When called from sortCharacters, this finds the usable character with the lowest order.
        auto usable = std::find_if(m_characters.begin(), m_characters.end(),
                                   [](const CharacterInfo& character) { return character.isUsable(); });
        if (usable != m_characters.end())
        {
            name = usable->getInternalName();
            data::DataManager::getInstance()->setValue(kDataKeyCharacter, data::Value(name));
        }
        else
        {
            utility::kvwarn("selecting as current a non unlocked character");
            // This fallback is not saved, so a later call searches for a usable character again.
            if (!m_characters.empty())
                name = m_characters.front().getInternalName();
        }
    }
    m_currentIndex = getIndexForName(name);
}

int CharactersManager::getIndexForName(const std::string& internalName) const
{
    for (std::size_t i = 0; i < m_characters.size(); ++i)
        if (m_characters[i].getInternalName() == internalName)
            return static_cast<int>(i);
    return -1;
}

int CharactersManager::getIndexForCharacter(const CharacterInfo& character) const
{
    return getIndexForName(character.getInternalName());
}

int CharactersManager::getIndexForResourceName(const std::string& resourceId) const
{
    for (std::size_t i = 0; i < m_characters.size(); ++i)
        if (m_characters[i].getCharacterResourceName() == resourceId)
            return static_cast<int>(i);
    return -1;
}

int CharactersManager::getCharacterIndexForLevel(const level::LevelId& level) const
{
    // unlocksAtLevel refuses usable characters, so a level whose character is already held gives
    // -1 or another character that is still locked.
    for (std::size_t i = 0; i < m_characters.size(); ++i)
        if (m_characters[i].unlocksAtLevel(level))
            return static_cast<int>(i);
    return -1;
}

std::vector<std::shared_ptr<economy::Resource>> CharactersManager::getCustomResources() const
{
    std::vector<std::shared_ptr<economy::Resource>> resources;
    for (const CharacterInfo& character : m_characters)
        for (const auto& resource : character.getCustomResources())
            resources.push_back(resource);
    return resources;
}

void CharactersManager::initCustomResources()
{
    economy::Economy* economy = economy::Economy::getInstance();
    if (economy == nullptr)
        return;
    // Each call adds another storage, filled from the resources listed now; characters added later
    // are not in it.
    auto storage = std::make_shared<economy::SimpleResourceStorage>();
    for (const auto& resource : getCustomResources())
        storage->addType(*resource);
    economy->getResourceStorage()->addStorage(storage);
}

} // namespace korvane::userinterface
