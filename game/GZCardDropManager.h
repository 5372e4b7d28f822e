// Which character's card drops next: the still-locked card characters, with most of the chance on
// a saved list of favoured ones that stays the same until they are unlocked.
#pragma once

#include "data/KVValue.h"
#include "userinterface/Character/KVCharactersManager.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace korvane::glazons {

class CardDropManager
{
public:
    static constexpr const char* kDataKeyHighDropCharacters = "highDropCharacters";
    static constexpr int kListLength = 10;
    static constexpr float kHighDropShare = 0.8f;

    // The 32-bit draws of the weighted pick, and the picks of new favoured characters (a number
    // to take modulo the candidates); both random by default.
    using DrawSource = std::function<uint32_t()>;
    using PickSource = std::function<long()>;

    explicit CardDropManager(const userinterface::CharactersManager* characters);
    virtual ~CardDropManager() = default;

    void setDrawSource(DrawSource source) { m_draw = std::move(source); }
    void setPickSource(PickSource source) { m_pick = std::move(source); }

    // The characters manager's index of the card character whose card drops next (locked or not:
    // the card reveal pays a card for a usable one as a repeat); -1 when there is no card
    // character at all, which the reveal treats as a repeat too.
    int getNextCharacterDrop();

    data::Value getHighDropCharacters();
    void checkHighDrops(data::Value& map);
    void deleteUnlockedCharacters(data::Value& map);
    void fillNewCharacters(data::Value& map);
    void saveHighDropCharacters(const data::Value& map);
    std::vector<userinterface::CharacterInfo> getCardCharacters(bool onlyLocked) const;

private:
    const userinterface::CharactersManager* m_characters;
    DrawSource m_draw;
    PickSource m_pick;
};

} // namespace korvane::glazons
