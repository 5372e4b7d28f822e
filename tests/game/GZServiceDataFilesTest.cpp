// The shipped achievements, quest events and A/B-testing projects, read by the game's own readers and
// checked against the ids the game asks for.
#include "data/KVDataManager.h"
#include "data/KVJsonValueFormatter.h"
#include "game/GZABtesting.h"
#include "game/GZAchievements.h"
#include "game/GZQuestEvents.h"
#include "native/Achievements/KVAchievementManager.h"
#include "native/Achievements/KVBoolAchievement.h"
#include "native/Achievements/KVIncrementalAchievement.h"
#include "native/Quests/KVQuestManager.h"
#include "platform/stage/FileUtilities.h"
#include "tests/support/KVLogCapture.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace korvane::test {
namespace {

namespace fs = std::filesystem;
using data::Value;

// KV_TEST_SOURCE_DIR is a macro that must come from the build. It is the project root here, so the
// tests read the data files in the source tree whatever the working directory is.
const fs::path kAssets = fs::path(KV_TEST_SOURCE_DIR) / "data" / "assets";

// Both FileUtilities and DataManager are shared instances that outlive a test. SetUp therefore
// points them at the shipped assets with an empty store, and TearDown undoes both, so that no
// other test sees these roots.
class GlazonsServiceDataFilesTest : public testing::Test
{
protected:
    void SetUp() override
    {
        stage::FileUtilities& files = stage::FileUtilities::getInstance();
        // The roots must be read before the reset and the new setting, or TearDown would have
        // nothing of the earlier state to put back.
        m_savedRoots = files.getAssetRoots();
        files.reset();
        files.setAssetRoots({kAssets.string()});
        data::DataManager::getInstance()->clear();
    }

    void TearDown() override
    {
        data::DataManager::getInstance()->clear();
        stage::FileUtilities& files = stage::FileUtilities::getInstance();
        files.reset();
        files.setAssetRoots(m_savedRoots);
    }

    static Value read(const char* name)
    {
        // Text that does not parse comes back as a null Value and not as an exception, so each
        // test asserts the type of the result before it goes into it.
        return data::JsonValueFormatter().parseString(stage::FileUtilities::getInstance().getStringFromFile(name));
    }

    std::vector<std::string> m_savedRoots;
};

TEST_F(GlazonsServiceDataFilesTest, everyAchievementBuildsAndTheGameFindsTheOnesItCompletes)
{
    const Value file = read(glazons::Achievements::kAchievementsFile);
    ASSERT_EQ(file.getType(), Value::kMap);
    // The capture has to exist before configure() runs, because a definition that does not build
    // is noticed only through its "Failed to" line in the log.
    LogCapture log;
    native::AchievementManager manager;
    manager.configure(file);
    EXPECT_FALSE(log.contains("Failed to")) << "a definition does not build";
    for (const char* id : {"buyGoldenGlazons", "completeLevel100", "completeTournament"})
        EXPECT_TRUE(manager.getAchievement<native::BoolAchievement>(id)) << id;
    // These ids are asked for as counted achievements and the three above as yes-or-no ones; the
    // type given has to be the one the game uses for that id.
    for (const char* id : {"fire100Cannons", "use9BowlingBalls"})
        EXPECT_TRUE(manager.getAchievement<native::IncrementalAchievement>(id)) << id;

    // The start-up reader finds the file by its name among the assets.
    glazons::Achievements::configure("");
    // This lookup goes through the shared instance, which Achievements::configure() has to fill.
    // The local manager above was configured by hand and would prove nothing about the start-up
    // path.
    EXPECT_TRUE(native::AchievementManager::getInstance()->getAchievement<native::BoolAchievement>(
        glazons::Achievements::s_storePurchaseAchievementId));
}

TEST_F(GlazonsServiceDataFilesTest, theQuestEventsNameTheEventsTheGameReports)
{
    const Value file = read(glazons::QuestEvents::kQuestsFile);
    ASSERT_EQ(file.getType(), Value::kMap);
    native::QuestManager manager;
    manager.configure(file);
    // Capturing starts after configure(), so the check below sees only what reportEvent() logs.
    LogCapture log;
    manager.reportEvent("useBowlingBall", 1);
    EXPECT_FALSE(log.contains("Unknown quest event"));
    for (auto event = file.at("events").vectorConstBegin(); event != file.at("events").vectorConstEnd(); ++event)
        EXPECT_FALSE(event->at("googlePlusId").asString().empty()) << event->at("id").asString();
}

TEST_F(GlazonsServiceDataFilesTest, theTestingProjectsAreAListOfObjects)
{
    const Value file = read(glazons::ABtesting::kProjectsFile);
    ASSERT_EQ(file.getType(), Value::kVector);
    // The loop below would pass on an empty list without checking anything, so at least one
    // project is required first.
    EXPECT_GE(file.size(), 1u);
    for (auto project = file.vectorConstBegin(); project != file.vectorConstEnd(); ++project)
        EXPECT_EQ(project->getType(), Value::kMap);
}

} // namespace
} // namespace korvane::test
