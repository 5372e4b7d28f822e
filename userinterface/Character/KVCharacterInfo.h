// One playable character: its unlock rule and its state, held as the amount of a resource named
// after it (0 locked, 1 usable, 2 unlocked and shown), so unlocking is an ordinary transaction.
#pragma once

#include "economy/ResourceStorage/KVResource.h"
#include "economy/ResourceStorage/KVResourceAmount.h"
#include "level/KVLevelId.h"
#include "userinterface/Character/KVCharacterUIInfo.h"
#include "userinterface/Character/KVCharacterUnlockType.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace korvane::userinterface {

class CharacterInfo
{
public:
    using Completion = std::function<void()>;

    // An empty character (no name, no rule), what an index outside the list reads as.
    CharacterInfo();
    CharacterInfo(const std::string& internalName, const CharacterUIInfo& uiInfo);
    virtual ~CharacterInfo() = default;
    CharacterInfo(const CharacterInfo&) = default;
    CharacterInfo& operator=(const CharacterInfo&) = default;

    // The amount of the resource held, read through the economy's storages.
    virtual uint64_t getAmount(const economy::Resource* resource) const;

    void setUnlockWithLevel(const level::LevelId& level);
    void setUnlockWithResources(const economy::Price& price);
    void setUnlockWithCards(unsigned long long count);
    void setUnlockWithNoRules();

    CharacterUnlockType getUnlockType() const { return m_unlockType; }
    const CharacterUIInfo& getUIInfo() const { return m_uiInfo; }
    const std::string& getInternalName() const { return m_internalName; }
    std::string getCharacterResourceName() const;
    const std::shared_ptr<economy::Resource>& getCharacterResource() const { return m_characterResource; }
    const std::shared_ptr<economy::Resource>& getCardResource() const { return m_cardResource; }
    int getOrder() const { return m_order; }
    void setOrder(int order) { m_order = order; }

    bool isUsable() const;
    bool isUnlocked() const;
    bool unlocksAtLevel(const level::LevelId& level) const;
    uint64_t getCurrentCards() const;
    const economy::Price& getResourcesToUnlock() const;
    uint64_t getCardsToUnlock() const;
    long long getRemainingCards() const;
    const level::LevelId& getLevelToUnlock() const;
    // The character resource, then the card resource for a character unlocked by cards.
    std::vector<std::shared_ptr<economy::Resource>> getCustomResources() const;

    // Usable characters first, each group by order.
    bool operator<(const CharacterInfo& other) const;

    void unlockWithLevel(const Completion& completion);
    void unlocksWithResources(const Completion& completion);
    void unlockWithCards(const Completion& completion);
    void unlockNoRules(const Completion& completion);
    void unlockWithPrice(const Completion& completion) const;
    void giveCards(const economy::Price& income, unsigned long long count);
    void characterShown();

private:
    bool setRuleType(CharacterUnlockType type);
    void unlockIf(CharacterUnlockType type, const Completion& completion);

    CharacterUnlockType m_unlockType = kCharacterUnlockNotDefined;
    CharacterUIInfo m_uiInfo;
    level::LevelId m_unlockLevel;
    std::string m_internalName;
    economy::Price m_unlockPrice;
    std::shared_ptr<economy::Resource> m_characterResource;
    std::shared_ptr<economy::Resource> m_cardResource;
    int m_order = 0;
};

} // namespace korvane::userinterface
