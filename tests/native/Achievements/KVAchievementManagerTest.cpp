/*
 * Follows achievements from their JSON definitions to their stored progress. The manager builds an
 * object for each valid definition through its factory, keeps it by id and writes a starting value
 * for keys the store lacks. Progress then lives in the data manager, which is shared by the whole
 * process, so each test opens a temporary store before it creates a manager. A failed check throws
 * only inside a throwing scope; otherwise the call carries on with a fallback.
 */
#include "data/KVDataManager.h"
#include "data/KVJsonValueFormatter.h"
#include "native/Achievements/KVAchievementManager.h"
#include "native/Achievements/KVBoolAchievement.h"
#include "native/Achievements/KVIncrementalAchievement.h"
#include "tests/native/KVNativeTestStore.h"
#include "tests/support/KVAssertGuard.h"
#include "tests/support/KVLogCapture.h"
#include "utility/KVAssertException.h"
#include "utility/KVSha1ContentProtector.h"

#include <cstdio>
#include <functional>
#include <utility>
#include <fstream>

#include <gtest/gtest.h>

using namespace korvane;
using data::Value;
using native::AchievementManager;
using native::BoolAchievement;
using native::IncrementalAchievement;

namespace
{

Value json(const char* text)
{
    return data::JsonValueFormatter().parseString(text);
}

// The second entry leaves out the description and two of the platform ids, so these tests also
// show that such fields are optional.
const char* const kDefinitions = R"({"achievements":[
    {"type":"increment","id":"cannons","gameCenterId":"gc.cannons","googlePlusId":"gp.cannons",
     "gameCircleId":"ci.cannons","title":"Cannoneer","desc":"Fire cannons","maxValue":100},
    {"type":"bool","id":"first_buy","googlePlusId":"gp.buy","title":"Buyer"}]})";

TEST(AchievementManagerTest, incrementsUpToTheMaximumAndKeepsProgressOverReconfigureAndRestart)
{
    test::TemporaryStore store;
    AchievementManager manager;
    manager.configure(json(kDefinitions));
    auto cannons = manager.getAchievement<IncrementalAchievement>("cannons");
    ASSERT_TRUE(cannons);
    EXPECT_EQ(cannons->getGameCenterId(), "gc.cannons");
    EXPECT_EQ(cannons->getDescription(), "Fire cannons");
    // Configuring alone already stores a 0, before any progress is made.
    EXPECT_EQ(data::DataManager::getInstance()->getValue("achievements/cannons/value"), Value(0));

    // 95 + 10 would be 105, but the count is capped at maxValue, so it stops at 100 and the
    // percentage cannot pass 100 either.
    cannons->increment(95);
    cannons->increment(10);
    EXPECT_EQ(cannons->getCurrentValue(), 100);
    EXPECT_FLOAT_EQ(cannons->getProgressPercentage(), 100.0f);
    EXPECT_TRUE(cannons->isComplete());

    auto buyer = manager.getAchievement<BoolAchievement>("first_buy");
    ASSERT_TRUE(buyer);
    EXPECT_FALSE(buyer->isComplete());
    buyer->complete();
    EXPECT_FLOAT_EQ(buyer->getProgressPercentage(), 100.0f);

    // Only missing keys are initialised by a second configure, in this run or after a restart.
    manager.configure(json(kDefinitions));
    EXPECT_EQ(manager.getAchievement<IncrementalAchievement>("cannons")->getCurrentValue(), 100);
    ASSERT_TRUE(store.restart().isValid());
    // A new manager knows nothing of the first one, so the 100 it reports has to come from the
    // store.
    AchievementManager restarted;
    restarted.configure(json(kDefinitions));
    EXPECT_EQ(restarted.getAchievement<IncrementalAchievement>("cannons")->getCurrentValue(), 100);
    EXPECT_TRUE(restarted.getAchievement<BoolAchievement>("first_buy")->isComplete());
}

TEST(AchievementManagerTest, anIncrementOfZeroStoresNothingAndANegativeOneIsRefused)
{
    test::TemporaryStore store;
    AchievementManager manager;
    manager.configure(json(kDefinitions));
    auto cannons = manager.getAchievement<IncrementalAchievement>("cannons");
    // 7 + 0 leaves 7, and the refused -3 is dropped, not subtracted. Under the throwing scope
    // below, the same negative call ends in an exception.
    cannons->increment(7);
    cannons->increment(0);
    cannons->increment(-3);
    EXPECT_EQ(cannons->getCurrentValue(), 7);
    test::AssertThrowingScope throwing;
    EXPECT_THROW(cannons->increment(-3), utility::AssertException);
}

TEST(AchievementManagerTest, aSavedCountThatIsNoCountOrNegativeCountsAsZeroWithOneLine)
{
    struct Case
    {
        Value stored;
        int expected;
        const char* line; // empty: none
    };
    // A number and a text that reads as one are taken as they are. The other three fall back to 0,
    // each with a message that names the key.
    const Case cases[] = {
        {Value(12), 12, ""},
        {Value("12"), 12, ""},
        {Value(-5), 0, "achievements/cannons/value is below 0"},
        {Value("many"), 0, "achievements/cannons/value is a text, not an int"},
        {Value(Value::kVector), 0, "achievements/cannons/value is a vector, not an int"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.line);
        test::TemporaryStore store;
        AchievementManager manager;
        manager.configure(json(kDefinitions));
        // Configure has put a 0 under this key; the case's value replaces it before the first
        // read. The log is captured only afterwards, so lines from configuring do not count.
        data::DataManager::getInstance()->setValue("achievements/cannons/value", c.stored);
        test::LogCapture log;
        auto cannons = manager.getAchievement<IncrementalAchievement>("cannons");
        EXPECT_EQ(cannons->getCurrentValue(), c.expected);
        // The second read must give the same value without a second message: a bad value is
        // reported once and not on each read, which the size check below relies on.
        EXPECT_EQ(cannons->getCurrentValue(), c.expected);
        std::vector<std::string> errors;
        for (const test::LogLine& line : log.lines())
            if (line.priority == 6)
                errors.push_back(line.text);
        if (std::string(c.line).empty())
        {
            EXPECT_TRUE(errors.empty()) << ::testing::PrintToString(errors);
            continue;
        }
        ASSERT_EQ(errors.size(), 1u) << ::testing::PrintToString(errors);
        EXPECT_NE(errors[0].find(c.line), std::string::npos) << errors[0];
    }
}

TEST(AchievementManagerTest, skipsBrokenDefinitionsAndKeepsTheLaterOfTwoWithOneId)
{
    test::TemporaryStore store;
    test::LogCapture log;
    AchievementManager manager;
    // Without a throwing scope a broken entry is logged and skipped, and the next one is still
    // read. Inside a scope the first broken entry would end the call, so the scope is opened only
    // further down.
    manager.configure(json(R"({"achievements":[
        {"type":"bool","title":"no id"},
        {"type":"medal","id":"unknown_type"},
        {"type":"bool","id":"twice","title":"first"},
        {"type":"increment","id":"twice","title":"second","maxValue":3}]})"));
    EXPECT_TRUE(log.contains("Failed to configure achievement for type: bool"));
    EXPECT_TRUE(log.contains("Failed to create achievement for type: medal"));
    EXPECT_FALSE(manager.getAchievement("unknown_type"));
    // The later entry replaces the earlier one, kind included. Asking for it as a bool gives null,
    // because the object now stored is an incremental achievement.
    auto twice = manager.getAchievement<IncrementalAchievement>("twice");
    ASSERT_TRUE(twice);
    EXPECT_EQ(twice->getTitle(), "second");
    EXPECT_FALSE(manager.getAchievement<BoolAchievement>("twice"));
    EXPECT_FALSE(manager.getAchievement("missing"));

    // Not a map, or no list: nothing is built and nothing fails.
    manager.configure(json("[1]"));
    manager.configure(json(R"({"achievements":{}})"));
    test::AssertThrowingScope throwing;
    // From here the checks throw: for a number in place of the list, for a maximum of 0, which
    // leaves no range for a percentage, and for a type without a name.
    EXPECT_THROW(manager.configure(json(R"({"achievements":5})")), utility::AssertException);
    EXPECT_THROW(manager.configure(json(R"({"achievements":[{"type":"increment","id":"x","maxValue":0}]})")),
                 utility::AssertException);
    EXPECT_THROW(manager.getAchievementFactory().registerAchievementType("", [] { return nullptr; }),
                 utility::AssertException);
}

TEST(AchievementManagerTest, readsADefinitionFileOnlyWhenItsTrailerVerifies)
{
    test::TemporaryStore store;
    std::string folder = ::testing::TempDir();
    std::string path = folder + "/kv_achievements_protected.json";
    std::string body = R"({"achievements":[{"type":"bool","id":"locked"}]})";
    {
        // The inner block closes the stream, so the body and its trailer are completely written
        // before a manager reads the file.
        std::ofstream out(path, std::ios::binary);
        utility::Sha1ContentProtector("file-salt").lockTo(body, out);
    }
    // With another salt the trailer does not verify and no achievement is built. configure still
    // returns normally, so the failure shows only in the lookup.
    AchievementManager wrongSalt;
    wrongSalt.setProtectionSalt("other-salt");
    wrongSalt.configure(path);
    EXPECT_FALSE(wrongSalt.getAchievement("locked"));

    AchievementManager manager;
    manager.setProtectionSalt("file-salt");
    // The explicit std::string selects the overload that takes a path. Neither an empty path nor a
    // missing file adds anything, and the manager stays usable: the later call loads the real
    // file.
    manager.configure(std::string());
    manager.configure(folder + "/kv_no_such_file.json");
    EXPECT_FALSE(manager.getAchievement("locked"));
    manager.configure(path);
    EXPECT_TRUE(manager.getAchievement<BoolAchievement>("locked"));
    std::remove(path.c_str());
}

} // namespace

namespace
{

// Reports from the field are matched by file and line.
TEST(AchievementManagerTest, checksNameTheirSourceFileAndLine)
{
    test::TemporaryStore store;
    test::AssertThrowingScope throwing;
    native::AchievementFactory factory;
    IncrementalAchievement achievement;
    // Configured with valid values up front, so that the negative increment is the only thing
    // wrong in its case.
    ASSERT_TRUE(achievement.configure(json(R"({"id":"a","maxValue":2})")));
    AchievementManager manager;
    // This callback is accepted at registration but returns null, which takes the call past the
    // factory to the manager's own check for a missing object.
    manager.getAchievementFactory().registerAchievementType("empty", [] { return nullptr; });
    // The position in parentheses is part of the expected text. Moving a check within its source
    // changes the message, so this table has to change with it.
    const std::pair<std::function<void()>, const char*> cases[] = {
        {[&] { factory.registerAchievementType("", [] { return nullptr; }); },
         "KVAchievementFactory.cpp(27): Invalid achievement type"},
        {[&] { factory.registerAchievementType("x", nullptr); },
         "KVAchievementFactory.cpp(28): Invalid achievement create callback"},
        {[&] { factory.createAchievement("medal"); },
         "KVAchievementFactory.cpp(38): Trying to create missing achievment type"},
        {[&] { IncrementalAchievement().configure(json(R"({"id":"b","maxValue":0})")); },
         "KVIncrementalAchievement.cpp(31): Invalid maxValue"},
        {[&] { achievement.increment(-1); }, "KVIncrementalAchievement.cpp(67): Cannot increment by negative value"},
        {[&] { manager.configure(json(R"({"achievements":5})")); },
         "KVAchievementManager.cpp(76): Achievements value is not a vector"},
        {[&] { manager.configure(json(R"({"achievements":[{"type":"empty","id":"e"}]})")); },
         "KVAchievementManager.cpp(83): Failed to create achievement"},
        {[&] { manager.configure(json(R"({"achievements":[{"type":"bool"}]})")); },
         "KVAchievementManager.cpp(87): Failed to configure achievement"},
    };
    for (const auto& [call, message] : cases)
    {
        try
        {
            call();
            // Reached only if the call did not throw, so a check that no longer fires is reported
            // with the message it should have given.
            ADD_FAILURE() << message;
        }
        catch (const utility::AssertException& exception)
        {
            // Searching for a part of the text leaves room for whatever else what() puts around
            // the message.
            EXPECT_NE(std::string(exception.what()).find(message), std::string::npos) << exception.what();
        }
    }
}

} // namespace
