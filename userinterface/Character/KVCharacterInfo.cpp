/*
 * Keeps a character's unlock rule and turns unlocking into economy transactions that add one unit
 * of the character's own resource. A setter fixes the rule together with its price or level, if it
 * has one; the state is not stored here but read from the economy through getAmount whenever it is
 * asked for. The unlock methods named for a rule pass through unlockIf, which filters by state and
 * rule, to unlockWithPrice, which builds the transaction and reports to analytics. characterShown
 * later adds the second unit.
 */
#include "userinterface/Character/KVCharacterInfo.h"

#include "economy/KVEconomy.h"
#include "native/KVAnalyticsManager.h"
#include "userinterface/Utility/KVPerformTransaction.h"
#include "utility/KVAssertHandler.h"

namespace korvane::userinterface {

namespace {

constexpr int kLockedOrderOffset = 5000;

const char* unlockContext(CharacterUnlockType type)
{
    switch (type)
    {
    case kCharacterUnlockWithResources: return "resources";
    case kCharacterUnlockWithCards: return "cards";
    case kCharacterUnlockAtLevel: return "level_progression";
    default: return nullptr;
    }
}

} // namespace

// Delegating still creates both resources, so the resource pointers are set even in an empty
// character.
CharacterInfo::CharacterInfo() : CharacterInfo("", CharacterUIInfo()) {}

CharacterInfo::CharacterInfo(const std::string& internalName, const CharacterUIInfo& uiInfo)
    : m_uiInfo(uiInfo),
      m_internalName(internalName),
      m_characterResource(std::make_shared<economy::Resource>("character_" + internalName)),
      m_cardResource(std::make_shared<economy::Resource>("character_card_" + internalName))
{
}

uint64_t CharacterInfo::getAmount(const economy::Resource* resource) const
{
    economy::Economy* economy = economy::Economy::getInstance();
    // Without an economy the amount reads as 0, so a character counts as locked.
    if (economy == nullptr || resource == nullptr)
        return 0;
    return economy->getResourceStorage()->getAmount(*resource);
}

bool CharacterInfo::setRuleType(CharacterUnlockType type)
{
    KV_ASSERT(m_unlockType == kCharacterUnlockNotDefined, "unlock type already defined");
    m_unlockType = type;
    return true;
}

void CharacterInfo::setUnlockWithLevel(const level::LevelId& level)
{
    setRuleType(kCharacterUnlockAtLevel);
    m_unlockLevel = level;
}

void CharacterInfo::setUnlockWithResources(const economy::Price& price)
{
    setRuleType(kCharacterUnlockWithResources);
    m_unlockPrice = price;
}

void CharacterInfo::setUnlockWithCards(unsigned long long count)
{
    setRuleType(kCharacterUnlockWithCards);
    // The price is one entry that names this character's own card resource by raw pointer. Copies
    // of the character share that resource through m_cardResource, so the pointer holds in them
    // too.
    m_unlockPrice = {economy::ResourceAmount(m_cardResource.get(), count)};
}

void CharacterInfo::setUnlockWithNoRules() { setRuleType(kCharacterUnlockNoRules); }

std::string CharacterInfo::getCharacterResourceName() const { return m_characterResource->getId(); }

bool CharacterInfo::isUsable() const { return getAmount(m_characterResource.get()) >= 1; }

bool CharacterInfo::isUnlocked() const { return getAmount(m_characterResource.get()) >= 2; }

bool CharacterInfo::unlocksAtLevel(const level::LevelId& level) const
{
    // A usable character no longer matches its level, so reaching the level again does not select
    // it.
    return !isUsable() && m_unlockType == kCharacterUnlockAtLevel && m_unlockLevel == level;
}

uint64_t CharacterInfo::getCurrentCards() const { return getAmount(m_cardResource.get()); }

const economy::Price& CharacterInfo::getResourcesToUnlock() const
{
    KV_ASSERT(m_unlockType == kCharacterUnlockWithResources, "character can't be unlocked with golden glazons");
    return m_unlockPrice;
}

uint64_t CharacterInfo::getCardsToUnlock() const
{
    KV_ASSERT(m_unlockType == kCharacterUnlockWithCards, "character can't be unlocked with cards");
    KV_ASSERT(m_unlockPrice.size() == 1, "more than one resource defined");
    return m_unlockPrice.empty() ? 0 : m_unlockPrice.front().getAmount();
}

long long CharacterInfo::getRemainingCards() const
{
    // Signed, so a surplus comes out negative rather than wrapping: 10 needed and 12 held gives
    // -2.
    return static_cast<long long>(getCardsToUnlock()) - static_cast<long long>(getCurrentCards());
}

const level::LevelId& CharacterInfo::getLevelToUnlock() const
{
    KV_ASSERT(m_unlockType == kCharacterUnlockAtLevel, "character can't be unlocked with level");
    return m_unlockLevel;
}

std::vector<std::shared_ptr<economy::Resource>> CharacterInfo::getCustomResources() const
{
    std::vector<std::shared_ptr<economy::Resource>> resources{m_characterResource};
    if (m_unlockType == kCharacterUnlockWithCards)
        resources.push_back(m_cardResource);
    return resources;
}

bool CharacterInfo::operator<(const CharacterInfo& other) const
{
    // Usable order 3 stays 3 and locked order 1 becomes 5001, so usable sorts first as long as
    // orders lie less than 5000 apart. The key reads live amounts, so they must not change during
    // a sort.
    const int mine = m_order + (isUsable() ? 0 : kLockedOrderOffset);
    const int theirs = other.m_order + (other.isUsable() ? 0 : kLockedOrderOffset);
    return mine < theirs;
}

void CharacterInfo::unlockWithPrice(const Completion& completion) const
{
    economy::Economy* economy = economy::Economy::getInstance();
    if (economy == nullptr)
        return;
    std::string prefix;
    economy::TransactionType type = economy::TransactionType::Exchange;
    switch (m_unlockType)
    {
    case kCharacterUnlockAtLevel:
        prefix = "award one";
        type = economy::TransactionType::Reward;
        break;
    case kCharacterUnlockWithCards:
        prefix = "convert one";
        type = economy::TransactionType::Gift;
        break;
    case kCharacterUnlockWithResources:
        prefix = "purchase_";
        type = economy::TransactionType::Exchange;
        break;
    default:
        // A character without a rule is given for nothing.
        type = economy::TransactionType::Gift;
        break;
    }
    // Adds one unit, taking a locked character from 0 to 1 or, when called from characterShown,
    // from 1 to 2. A level or no-rule character has an empty price, since its setter stores none.
    auto transaction = economy->getTransactionDatabase()->makeTransaction(
        prefix + m_characterResource->getId(), m_unlockPrice,
        {economy::ResourceAmount(m_characterResource.get(), 1)}, type);
    performTransaction(transaction, completion);
    if (m_unlockType == kCharacterUnlockNotDefined)
        return;
    data::Value params(data::Value::kMap);
    params["new_character"] = data::Value(m_uiInfo.getDisplayName());
    if (const char* context = unlockContext(m_unlockType))
        params["context"] = data::Value(context);
    native::AnalyticsManager::getInstance()->trackEvent("character_unlock", params);
}

void CharacterInfo::unlockIf(CharacterUnlockType type, const Completion& completion)
{
    // Drops the call, completion included, when the character is already usable or follows another
    // rule. Without the first test a repeated call would pay again and raise the amount to 2,
    // which reads as shown.
    if (isUsable() || m_unlockType != type)
        return;
    unlockWithPrice(completion);
}

void CharacterInfo::unlockWithLevel(const Completion& completion) { unlockIf(kCharacterUnlockAtLevel, completion); }
void CharacterInfo::unlocksWithResources(const Completion& completion)
{
    unlockIf(kCharacterUnlockWithResources, completion);
}
void CharacterInfo::unlockWithCards(const Completion& completion) { unlockIf(kCharacterUnlockWithCards, completion); }
void CharacterInfo::unlockNoRules(const Completion& completion) { unlockIf(kCharacterUnlockNoRules, completion); }

void CharacterInfo::giveCards(const economy::Price& income, unsigned long long count)
{
    KV_ASSERT(!isUsable(), "character already unlocked");
    KV_ASSERT(m_unlockType == kCharacterUnlockWithCards, "character not unlocked by cards");
    economy::Economy* economy = economy::Economy::getInstance();
    if (economy == nullptr)
        return;
    auto transaction = economy->getTransactionDatabase()->makeTransaction(
        "award " + m_cardResource->getId(), income, {economy::ResourceAmount(m_cardResource.get(), count)},
        economy::TransactionType::Reward);
    auto manager = economy->getTransactionManager();
    // A transaction the manager refuses is dropped silently; the caller gets no result.
    if (manager->canPerform(transaction))
        manager->perform(transaction);
}

void CharacterInfo::characterShown()
{
    // Only the exact amount 1 moves on: 0 is still locked, and 2 has been shown already, so calls
    // after that add nothing.
    if (getAmount(m_characterResource.get()) != 1)
        return;
    // The price belongs to the step from 0 to 1; left in place, it would be charged again for the
    // second unit.
    m_unlockPrice.clear();
    unlockWithPrice(Completion());
}

} // namespace korvane::userinterface
