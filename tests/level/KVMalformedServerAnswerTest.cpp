// Stored catalogues that never went through the validator, with level entries that name no level:
// the progress written for them must hold only levels, and what the player had must stay.
#include "data/KVDataManager.h"
#include "data/KVJsonValueFormatter.h"
#include "data/KVValue.h"
#include "level/KVLevelId.h"
#include "tests/level/KVLevelTestSupport.h"

#include <gtest/gtest.h>

#include <string>

using namespace korvane;
using data::Value;
using level::LevelId;

namespace
{

class MalformedStoredCatalogueTest : public test::LevelFixture
{
};

// Each catalogue has world 0 with one good level "0-0" followed by one bad entry.
const char* const kBadLevelEntries[] = {
    "{\"world_number\":-1,\"level_number\":-1}",
    "{\"world_number\":0,\"level_number\":-3}",
    "{\"world_number\":-7,\"level_number\":2}",
    "{\"world_number\":\"zero\",\"level_number\":1}",
    "{\"level_number\":1}",
    "{}",
};

TEST_F(MalformedStoredCatalogueTest, levelEntriesWithoutALevelIdWriteNoProgressAndKeepTheStoredOne)
{
    for (const char* bad : kBadLevelEntries)
    {
        SCOPED_TRACE(bad);
        data::DataManager* store = data::DataManager::getInstance();
        store->clear();
        store->setValue("level_progress/5-2/stars_earned", Value(3));
        const std::string text = std::string("{\"worlds\":[{\"name\":\"W\",\"world_number\":0,\"is_live\":true,"
                                             "\"is_free\":true,\"levels\":[{\"world_number\":0,\"level_number\":0},") +
                                 bad + "]}]}";
        const Value master = data::JsonValueFormatter().parseString(text);
        ASSERT_EQ(master.getType(), Value::kMap);
        auto manager = makeManager(master);

        const Value& progress = store->getValue("level_progress");
        EXPECT_FALSE(progress.exists(""));
        EXPECT_TRUE(progress.exists("0-0"));
        EXPECT_TRUE(manager->isLevelUnlocked(LevelId(0, 0)));
        EXPECT_EQ(store->getValue("level_progress/5-2/stars_earned"), Value(3));
    }
}

TEST_F(MalformedStoredCatalogueTest, aWellFormedCatalogueStillGetsAnEntryForEveryLevel)
{
    data::DataManager* store = data::DataManager::getInstance();
    auto manager = makeManager(test::makeMasterJson({test::makeWorldEntry(0, 3), test::makeWorldEntry(1, 2)}));
    const Value& progress = store->getValue("level_progress");
    EXPECT_EQ(progress.size(), 5u);
    for (const char* id : {"0-0", "0-1", "0-2", "1-0", "1-1"})
        EXPECT_TRUE(progress.exists(id)) << id;
}

} // namespace
