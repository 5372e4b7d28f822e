// When the rating prompt shows, on the virtual clock: a fresh install, the waits after declined
// prompts, a version change, a clock moved back, and the re-rating after a new version.
#include "platform/stage/SettingsStore.h"
#include "platform/system/Clock.h"
#include "tests/userinterface/KVRecordingScenes.h"
#include "userinterface/Utility/KVAppRatings.h"

namespace korvane::test {
namespace {

using userinterface::AppRatings;

// The virtual clock counts in microseconds, so one second is 1000000 units and kStart is
// 1800000000 seconds on that scale.
constexpr int64_t kSecond = 1000000;
constexpr int64_t kStart = 1800000000LL * kSecond;

// Replaces the clock, the app version and the opening of links, so that a test drives the prompt
// by moving time, assigning version and reading opened.
class AppRatingsTest : public FreshUserInterface
{
protected:
    void SetUp() override
    {
        FreshUserInterface::SetUp();
        platform::clock::setVirtual(kStart);
        AppRatings::Environment environment;
        // The lambda reads the member at the time of the call, so a test simulates an update by
        // assigning version without setting the environment again.
        environment.appVersion = [this] { return version; };
        environment.appStoreUrl = [] { return std::string("market://details?id=app"); };
        environment.openUrl = [this](const std::string& url) { opened.push_back(url); };
        AppRatings::setEnvironment(environment);
    }
    void TearDown() override
    {
        // The environment's lambdas capture this fixture, so they have to be gone before it is
        // destroyed.
        AppRatings::resetEnvironment();
        FreshUserInterface::TearDown();
    }
    static void wait(int64_t seconds) { platform::clock::advance(seconds * kSecond); }
    static void decline(int times)
    {
        for (int i = 0; i < times; ++i)
            AppRatings::rateAttemptDenied();
    }

    std::string version = "1.4.0";
    std::vector<std::string> opened;
};

TEST_F(AppRatingsTest, aFreshInstallIsAskedAtOnceAndKeepsItsVersion)
{
    EXPECT_TRUE(AppRatings::askForRating());
    EXPECT_EQ(stage::SettingsStore::getInstance().getText(AppRatings::kKeyVersion), "1.4.0");
    EXPECT_FALSE(AppRatings::askForRerating()) << "nothing to re-rate before a rating";
}

TEST_F(AppRatingsTest, declinedPromptsWaitThreeDaysThenSevenThenForGood)
{
    struct Case
    {
        int declines;
        int64_t waitSeconds;  // -1: never again
    };
    // The wait depends on the number of declines so far: 259200 s is three days for one or two,
    // 604800 s is seven days for three, and a fourth ends the prompts.
    const Case kCases[] = {{1, 259200}, {2, 259200}, {3, 604800}, {4, -1}};
    for (const Case& c : kCases)
    {
        SCOPED_TRACE(c.declines);
        // Dropping the stored count starts the case at zero declines. The clock is not turned back
        // between cases, so later ones run at later times.
        stage::SettingsStore::getInstance().remove(AppRatings::kKeyAttempts);
        ASSERT_TRUE(AppRatings::askForRating());
        decline(c.declines);
        wait(1);
        EXPECT_FALSE(AppRatings::askForRating());
        if (c.waitSeconds < 0)
        {
            wait(10LL * 365 * 86400);
            EXPECT_FALSE(AppRatings::askForRating());
            continue;
        }
        // With the one second already waited, this lands exactly on the limit: 1 + 259199 = 259200
        // for the first case. The comparison is strict, so the prompt appears only one second
        // later, at 259201.
        wait(c.waitSeconds - 1);
        EXPECT_FALSE(AppRatings::askForRating()) << "exactly the wait is not past it";
        wait(1);
        EXPECT_TRUE(AppRatings::askForRating());
    }
}

TEST_F(AppRatingsTest, aNewVersionResetsTheDeclinesAndAsksAtOnce)
{
    AppRatings::askForRating();
    // Four declines silence the prompt for good, so only the version change can explain the next
    // yes.
    decline(4);
    EXPECT_FALSE(AppRatings::askForRating());
    // As plain text "1.10.0" sorts before "1.4.0", so this pair also covers a version whose second
    // number gains a digit.
    version = "1.10.0";
    EXPECT_TRUE(AppRatings::askForRating());
    EXPECT_EQ(stage::SettingsStore::getInstance().getInt(AppRatings::kKeyAttempts), 0);
    EXPECT_TRUE(AppRatings::askForRating()) << "no decline since the reset";
}

TEST_F(AppRatingsTest, aClockMovedBackBeforeTheLastDeclineAsksAgain)
{
    AppRatings::askForRating();
    decline(1);
    wait(3600);
    EXPECT_FALSE(AppRatings::askForRating());
    // Now is a day before the recorded decline, which makes the elapsed time negative, -86400 s.
    // That must not count as a wait still running.
    platform::clock::setVirtual(kStart - 86400 * kSecond);
    EXPECT_TRUE(AppRatings::askForRating());
}

TEST_F(AppRatingsTest, ratingOpensTheStorePageAndReRatingWaitsForTheNextVersion)
{
    AppRatings::rateApp();
    EXPECT_EQ(opened, std::vector<std::string>{"market://details?id=app"});
    EXPECT_FALSE(AppRatings::askForRating());
    EXPECT_FALSE(AppRatings::askForRerating());

    version = "1.5";
    EXPECT_TRUE(AppRatings::askForRerating());
    EXPECT_TRUE(AppRatings::askForRerating()) << "needs re-rating, none declined yet";
    // The same call serves both prompts. After a rating and a version change it records a declined
    // re-rating and leaves the ordinary attempt count at 0.
    AppRatings::rateAttemptDenied();
    wait(10);
    EXPECT_FALSE(AppRatings::askForRerating());
    EXPECT_EQ(stage::SettingsStore::getInstance().getInt(AppRatings::kKeyAttempts), 0)
        << "a declined re-rating counts apart";
    // Together with the 10 s above, 259210 s have passed since the decline, just beyond the three
    // days.
    wait(259200);
    EXPECT_TRUE(AppRatings::askForRerating());

    AppRatings::rateApp();
    // The second rateApp sets the re-rated flag, and with it set even thirty days bring no further
    // request while the version stays the same.
    EXPECT_TRUE(stage::SettingsStore::getInstance().getBool(AppRatings::kKeyIsRerated));
    EXPECT_FALSE(AppRatings::askForRerating());
    wait(30LL * 86400);
    EXPECT_FALSE(AppRatings::askForRerating());
}

TEST_F(AppRatingsTest, theRatingStateIsWrittenToTheSettingsFile)
{
    AppRatings::askForRating();
    AppRatings::rateAttemptDenied();
    // Reading the settings back after the decline shows that the count was already written out and
    // did not live in memory alone.
    stage::SettingsStore::getInstance().reload();
    EXPECT_EQ(stage::SettingsStore::getInstance().getInt(AppRatings::kKeyAttempts), 1);
    wait(5);
    EXPECT_FALSE(AppRatings::askForRating());
}

} // namespace
} // namespace korvane::test
