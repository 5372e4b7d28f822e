/*
 * Draws by weight the character whose card comes next. getNextCharacterDrop first brings the saved
 * favoured list up to date: names that are no longer locked leave it, random locked ones fill the
 * free places, and the list is written back. The favoured characters then share kHighDropShare of
 * the chance and the other card characters share the rest. All randomness comes through m_draw and
 * m_pick, so replacing both makes the outcome repeatable.
 */
#include "game/GZCardDropManager.h"

#include "data/KVDataManager.h"
#include "platform/system/Random.h"
#include "utility/KVAssertHandler.h"

#include <algorithm>
#include <memory>
#include <random>

namespace korvane::glazons {

CardDropManager::CardDropManager(const userinterface::CharactersManager* characters) : m_characters(characters)
{
    // A generator seeded from the program-wide one (itself from "/dev/urandom"): a seeded run drops
    // the same cards again.
    m_draw = [] {
        std::mt19937 generator(platform::random::programGenerator()());
        return static_cast<uint32_t>(generator());
    };
    m_pick = [] { return platform::random::lrand48(); };
}

std::vector<userinterface::CharacterInfo> CardDropManager::getCardCharacters(bool onlyLocked) const
{
    std::vector<userinterface::CharacterInfo> result;
    if (m_characters == nullptr)
        return result;
    for (const userinterface::CharacterInfo& character :
         m_characters->getCharacters(userinterface::kCharacterUnlockWithCards, false))
    {
        KV_ASSERT(character.getUnlockType() == userinterface::kCharacterUnlockWithCards, "character not from cards");
        if (!onlyLocked || !character.isUsable())
            result.push_back(character);
    }
    return result;
}

// Names that no longer belong to any card character go too, since only the locked card characters
// are kept.
void CardDropManager::deleteUnlockedCharacters(data::Value& map)
{
    std::vector<std::string> locked;
    for (const auto& character : getCardCharacters(true))
        locked.push_back(character.getInternalName());
    for (auto it = map.mapBegin(); it != map.mapEnd();)
    {
        // erase hands back the next entry; stepping on from an erased one would be invalid.
        if (std::find(locked.begin(), locked.end(), it->first) == locked.end())
            it = map.erase(it);
        else
            ++it;
    }
}

void CardDropManager::fillNewCharacters(data::Value& map)
{
    std::vector<std::string> candidates;
    for (const auto& character : getCardCharacters(true))
        if (!map.exists(character.getInternalName()))
            candidates.push_back(character.getInternalName());
    // The list stays shorter than kListLength when too few characters are locked: with four
    // locked, it holds four.
    while (static_cast<int>(map.size()) < kListLength && !candidates.empty())
    {
        const long pick = m_pick();
        // The sign is dropped first, as a replaced source may return negative numbers. A pick of
        // 17 or -17 among five candidates gives index 2.
        const std::size_t index = static_cast<std::size_t>(pick < 0 ? -pick : pick) % candidates.size();
        map[candidates[index]] = data::Value(1);
        candidates.erase(candidates.begin() + static_cast<std::ptrdiff_t>(index));
    }
}

void CardDropManager::checkHighDrops(data::Value& map)
{
    // Removal comes first because the fill counts entries; an unlocked name still in the map would
    // take the place of a locked one.
    deleteUnlockedCharacters(map);
    fillNewCharacters(map);
}

void CardDropManager::saveHighDropCharacters(const data::Value& map)
{
    data::DataManager::getInstance()->setValue(kDataKeyHighDropCharacters, map);
}

data::Value CardDropManager::getHighDropCharacters()
{
    data::Value map = data::DataManager::getInstance()->getValue(kDataKeyHighDropCharacters);
    // On the first run, or when the saved value is not a map, the list starts empty.
    if (map.getType() != data::Value::kMap)
        map = data::Value(data::Value::kMap);
    checkHighDrops(map);
    saveHighDropCharacters(map);
    return map;
}

int CardDropManager::getNextCharacterDrop()
{
    const std::vector<userinterface::CharacterInfo> cards = getCardCharacters(false);
    const data::Value high = getHighDropCharacters();
    if (cards.empty())
        return -1;
    const auto highCount = static_cast<int>(high.size());
    const int others = static_cast<int>(cards.size()) - highCount;
    // The draw becomes a number from 0 to 1. Rounding to float can turn the largest draws into
    // exactly 1, which no interval holds; the return after the loop covers that.
    const float u = static_cast<float>(static_cast<double>(m_draw()) / 4294967296.0);
    float sum = 0.0f;
    for (const auto& character : cards)
    {
        float weight = 0.0f;
        // With 15 card characters, 10 of them favoured, each favoured one weighs 0.8 / 10 = 0.08
        // and each of the other five 0.2 / 5 = 0.04. With none favoured, the others share the
        // whole range.
        if (high.exists(character.getInternalName()))
            weight = kHighDropShare / static_cast<float>(highCount);
        else if (others > 0)
            weight = (highCount == 0 ? 1.0f : 1.0f - kHighDropShare) / static_cast<float>(others);
        // The weights lie end to end as intervals, and the one that holds u wins.
        if (sum <= u && u < sum + weight)
            return m_characters->getIndexForCharacter(character);
        sum += weight;
    }
    // The weights leave part of the range unclaimed when every card character is favoured: the
    // last card character takes it, so a card never goes to a character that is not unlocked by
    // cards.
    return m_characters->getIndexForCharacter(cards.back());
}

} // namespace korvane::glazons
