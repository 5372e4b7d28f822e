// What the game's screens and services rely on of the layers below them: each name they call, with
// the texts and numbers they compare against. A missing or renamed operation fails to compile here.
#include "data/KVDataManager.h"
#include "data/KVJsonValueFormatter.h"
#include "economy/KVEconomy.h"
#include "garden/KVDigitalTimeFormatter.h"
#include "garden/KVGarden.h"
#include "garden/KVNaturalTimeFormatter.h"
#include "garden/KVSplitTimeFormatter.h"
#include "garden/KVTimeSerializer.h"
#include "level/KVLevelManager.h"
#include "level/KVLevelResult.h"
#include "tournament/DataModels/KVStadium.h"
#include "tournament/DataModels/KVTournament.h"
#include "tournament/DataModels/KVTournamentFriend.h"
#include "tournament/DataModels/KVTournamentPlayer.h"
#include "tournament/DataModels/KVTournamentPrize.h"
#include "tournament/DataModels/KVTournamentTicketShopItem.h"
#include "tournament/DataModels/KVTournamentWinnings.h"
#include "tournament/KVResources.h"
#include "tournament/KVTournamentManager.h"
#include "utility/KVLocalize.h"
#include "utility/KVNumberFormatter.h"
#include "utility/KVRandom.h"
#include "utility/KVStringUtil.h"

#include <gtest/gtest.h>

#include <type_traits>

namespace korvane::test {
namespace {

// Pins return values, defaults and range ends of the helpers. The store is the shared one, so the
// test clears it before the first read and again after the last.
TEST(GlazonsServicesContractTest, theStoreTextAndRandomHelpersAnswerAsTheScreensExpect)
{
    data::DataManager* store = data::DataManager::getInstance();
    store->clear();
    // Nothing is stored under this key yet, so the caller's default of 7 has to come back. The 3
    // is written only afterwards.
    EXPECT_EQ(store->getInt("contract/count", 7), 7);
    store->setBool("contract/flag", true);
    store->setString("contract/text", "x");
    store->setInt("contract/count", 3);
    store->setValue("contract/list", data::Value(data::Value::kVector));
    EXPECT_TRUE(store->hasValue("contract/flag"));
    EXPECT_TRUE(store->getBool("contract/flag", false));
    EXPECT_EQ(store->getString("contract/text", ""), "x");
    EXPECT_EQ(store->getValue("contract/list").getType(), data::Value::kVector);
    EXPECT_FALSE(store->isSyncing());
    // Wrapping the constant in std::string makes this a comparison of texts, even if the constant
    // is a plain character pointer.
    EXPECT_EQ(std::string(data::DataManager::kEventKeySyncClientUpdated), "kEventKeySyncClientUpdated");
    store->clear();

    // An object that is never closed gives a null Value, which is how callers can tell broken JSON
    // from data.
    EXPECT_TRUE(data::JsonValueFormatter().parseString("{").isNull());
    // Each "a" becomes "bb" while the "b" already there stays: c, bb, b, bb, n, bb.
    EXPECT_EQ(utility::StringUtil::replaceCharacters("a", "bb", "cabana"), "cbbbbbnbb");
    EXPECT_EQ(utility::StringUtil::toUpper("Glazy"), "GLAZY");
    for (int i = 0; i < 100; ++i)
    {
        const float f = utility::randomFloat();
        EXPECT_GE(f, 0.0f);
        EXPECT_LT(f, 1.0f);
        // The two helpers differ at the upper end: randomFloat() must stay below 1, while
        // randomInt(3) may return 3 itself. Code that picks one of three items by index would have
        // to pass 2.
        const int n = utility::randomInt(3);
        EXPECT_GE(n, 0);
        EXPECT_LE(n, 3);
    }
    EXPECT_EQ(utility::localize("No such key", ""), "No such key");
}

TEST(GlazonsServicesContractTest, theEconomyTimersLevelsAndTournamentsOfferWhatTheScreensCall)
{
    // These texts are event names and parameter keys, so a changed text would still compile and
    // yet miss whoever compares against the old one.
    EXPECT_EQ(economy::Economy::kEventKeyEconomyTransaction, "kEventKeyEconomyTransaction");
    EXPECT_EQ(economy::Economy::kEventKeyResourceAmountUpdated, "kEventKeyResourceAmountUpdated");
    EXPECT_EQ(economy::Economy::kEventParamTransactionConcept, "transaction_concept");
    EXPECT_EQ(economy::Economy::kEventParamTransactionType, "transaction_type");
    EXPECT_EQ(economy::Economy::kEventParamResourcesSubtracted, "resources_subtracted");
    EXPECT_EQ(economy::Economy::kEventParamResourcesAdded, "resources_added");
    EXPECT_EQ(economy::Economy::kEventParamResourceId, "resource");
    EXPECT_EQ(economy::Economy::kEventParamResourceAmount, "amount");
    EXPECT_EQ(static_cast<int>(economy::TransactionType::ServerCount), 6);

    // The formatters take microseconds. 3723 seconds are 1 h 2 min 3 s, with the hour unpadded; 83
    // seconds give "01:23", with the hour left out and the minute padded. The int64_t matters, as
    // 3723 * 1000000 is beyond a 32-bit int.
    EXPECT_EQ(garden::DigitalTimeFormatter().toString(int64_t{3723} * 1000000), "1:02:03");
    EXPECT_EQ(garden::DigitalTimeFormatter().toString(int64_t{83} * 1000000), "01:23");
    garden::SplitTimeFormatter split;
    split.parseTime(int64_t{90061} * 1000000);
    // 90061 seconds are 25 h 1 min 1 s. The hours run on past 24 and do not wrap into days, so a
    // screen showing only these three parts loses no time.
    EXPECT_EQ(split.getHours(), "25");
    EXPECT_EQ(split.getMinutes(), "01");
    EXPECT_EQ(split.getSeconds(), "01");
    // Zero is written as text and read back, so the serializer's two directions have to agree on
    // the same starting point.
    const garden::TimePoint point = garden::TimeSerializer::toTimePoint(garden::TimeSerializer::toString(0));
    EXPECT_EQ(point, 0);
    // Only the presence of a text is required, so the wording may change without breaking this.
    EXPECT_FALSE(garden::NaturalTimeFormatter().toString(int64_t{90061} * 1000000).empty());

    EXPECT_EQ(level::LevelManager::kTournamentVaultId, 100001);
    EXPECT_EQ(level::LevelManager::kSandboxWorldId, 200000);
    EXPECT_TRUE(level::LevelId().isNull());
    // A default LevelId must pass both tests for "no level", isNull() and equality with Null, so
    // callers may use either.
    EXPECT_EQ(level::LevelId(), level::LevelId::Null);

    EXPECT_EQ(tournament::Resources::s_tickets.getId(), "tournament_tickets");
    EXPECT_EQ(std::string(tournament::TournamentManager::kEventKeyTournamentsRefreshed), "EventKeyTournamentsRefreshed");
    EXPECT_EQ(std::string(tournament::TournamentManager::kEventKeyTournamentsUnclaimedWinnings),
              "EventKeyTournamentsUnclaimedWinnings");
    EXPECT_FALSE(std::string(tournament::TournamentManager::kEventKeyTournamentsUserStateProcessed).empty());
}

} // namespace
} // namespace korvane::test
