/*
 * Sets up the economy from two protected data files. init runs the steps in order: resources, the
 * characters' own resources, transactions, starting and saved amounts, then the character list,
 * which depends on those amounts. Each JSON entry becomes a transaction in the engine's database,
 * with its price texts parsed by getPrice. A file that cannot be read is logged and its step goes
 * on without it.
 */
#include "game/GZEconomy.h"

#include "data/KVJsonValueFormatter.h"
#include "economy/KVEconomy.h"
#include "game/GZResources.h"
#include "userinterface/Character/KVCharactersManager.h"
#include "userinterface/KVUserInterfaceServiceLocator.h"
#include "userinterface/Utility/KVAssetConfig.h"
#include "utility/KVLog.h"

namespace korvane::glazons {

const std::string Economy::s_worldKeyTransactionId = "worldKey";
const std::string Economy::s_levelBuyMovesTransactionId = "levelBuyMoves";
const std::string Economy::s_levelBuyLivesTransactionId = "levelBuyLives";
const std::string Economy::s_firstFacebookConnectTransactionId = "firstFacebookConnect";

namespace {

// The parsed object of a protected data file; null (after the log line) when the file is missing,
// fails its trailer or holds no object.
data::Value readProtectedObject(const char* file)
{
    // An empty text stands for every way the read can fail, so it is tested before parsing.
    const std::string text = userinterface::AssetConfig::getInstance()->getContentProtectedFile(file);
    if (text.empty())
    {
        utility::kverror("Corrupted resource %s", file);
        return data::Value();
    }
    data::Value parsed = data::JsonValueFormatter().parseString(text);
    // Callers look up keys in the result, so a list or a bare value is turned into null here,
    // leaving them one case to test.
    if (parsed.getType() != data::Value::kMap)
    {
        utility::kverror("Corrupted resource %s", file);
        return data::Value();
    }
    return parsed;
}

} // namespace

namespace {

// The characters manager start-up installed in the user-interface services; null before that.
userinterface::CharactersManager* charactersManager()
{
    // Checked first so that getInstance is not called before the services are set up.
    if (!userinterface::UserInterfaceServiceLocator::isInitialized())
        return nullptr;
    return userinterface::UserInterfaceServiceLocator::getInstance()->getCharactersManager();
}

} // namespace

void Economy::init()
{
    Resources::init();
    userinterface::CharactersManager* characters = charactersManager();
    // The manager may be absent; the economy is then set up without the character steps, here and
    // at the end.
    if (characters != nullptr)
        characters->initCustomResources();
    initTransactions();
    addInitialResources();
    // The saved amounts are in: the characters can now tell which are usable.
    if (characters != nullptr)
    {
        characters->sortCharacters();
        characters->recoverSelectedCharacter();
    }
}

void Economy::initTransactions()
{
    const data::Value file = readProtectedObject(kTransactionsFile);
    // With no readable file no transactions are added, but init still goes on to the amounts.
    if (file.isNull())
        return;
    const data::Value& simple = file.at("simple");
    // The two sections are independent: one that is not an object is skipped and the other is
    // still read. The key of an entry becomes the transaction's name.
    if (simple.getType() == data::Value::kMap)
        for (auto it = simple.mapBegin(); it != simple.mapEnd(); ++it)
            addSimpleTransaction(it->first, it->second);
    const data::Value& tiered = file.at("tiered");
    if (tiered.getType() == data::Value::kMap)
        for (auto it = tiered.mapBegin(); it != tiered.mapEnd(); ++it)
            addTieredTransaction(it->first, it->second);
}

void Economy::addInitialResources()
{
    economy::Economy* economy = economy::Economy::getInstance();
    if (economy == nullptr)
        return;
    // Saved amounts come back even when the starting amounts cannot be read: a later save must
    // never write zeros over what the player holds.
    data::Value startAmounts = readProtectedObject(kStartupResourcesFile);
    // Null becomes an empty map, so the call below still runs and finds no starting amounts.
    if (startAmounts.isNull())
        startAmounts = data::Value(data::Value::kMap);
    economy->addResourcesFromSavedData(startAmounts);
}

economy::Price Economy::getPrice(const data::Value& value)
{
    economy::Economy* economy = economy::Economy::getInstance();
    // A price that is not text gives an empty price, not an error, so a transaction can leave out
    // its income or its outcome.
    if (economy == nullptr || value.getType() != data::Value::kString)
        return {};
    return economy->priceFromString(value.asString());
}

void Economy::addSimpleTransaction(const std::string& name, const data::Value& entry)
{
    economy::Economy* economy = economy::Economy::getInstance();
    if (economy == nullptr)
        return;
    // A simple transaction passes its name twice, where a tiered one passes the shared name and
    // then the tier's own.
    economy->getTransactionDatabase()->addTransaction(name, name, getPrice(entry.at("income")),
                                                      getPrice(entry.at("outcome")), economy::TransactionType::Exchange);
}

void Economy::addTieredTransaction(const std::string& name, const data::Value& tiers)
{
    economy::Economy* economy = economy::Economy::getInstance();
    if (economy == nullptr || tiers.getType() != data::Value::kVector)
        return;
    // The position in the list makes the tier's own name, counted from 0: three tiers under
    // "moves" become "moves_0", "moves_1" and "moves_2". Reordering the file therefore changes
    // which tier a name means.
    for (std::size_t i = 0; i < tiers.size(); ++i)
    {
        const data::Value& tier = tiers.at(static_cast<unsigned>(i));
        economy->getTransactionDatabase()->addTieredTransaction(name, name + "_" + std::to_string(i),
                                                                getPrice(tier.at("income")),
                                                                getPrice(tier.at("outcome")),
                                                                economy::TransactionType::Exchange);
    }
}

} // namespace korvane::glazons
