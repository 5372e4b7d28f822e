// The bridge and the parsing of the Java side's texts, without a Java VM in the process.
#include "native/KVJavaCallbacks.h"
#include "native/KVDeepLinkManager.h"
#include "native/KVLocale.h"
#include "native/KVNative.h"
#include "native/KVSocialManager.h"
#include "data/KVValue.h"
#include "network/KVGameConfiguration.h"
#include "tests/support/KVAssertGuard.h"
#include "utility/KVAssertException.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace n = korvane::native;

namespace
{

// With no Java VM the bridge has to answer with empty, zero or false values instead of failing;
// the platform name is the exception, as it needs no Java side.
TEST(NativeBridgeTest, answersTheDefaultsWhenNoJavaSideExists)
{
    EXPECT_EQ(n::getDeviceId(), "");
    EXPECT_FALSE(n::isNetworkAvailable());
    EXPECT_EQ(n::getInt("more_moves"), 0);
    EXPECT_EQ(korvane::network::GameConfiguration::getInt("more_moves"), 0);
    EXPECT_EQ(korvane::network::GameConfiguration::getString("x"), "");
    EXPECT_FALSE(korvane::network::GameConfiguration::getBool("x"));
    EXPECT_EQ(korvane::network::GameConfiguration::getDouble("x"), 0.0);
    EXPECT_EQ(n::getPackageName(), "");
    EXPECT_FALSE(n::storeIsPurchaseAvailable());
    EXPECT_FALSE(n::socialSetAchievmentBannerEnabled(1, true));
    EXPECT_EQ(n::getPlatformName(), "android");
    EXPECT_EQ(n::getCountryCode(), "");
    EXPECT_EQ(n::getLanguageCode(), "");
    EXPECT_EQ(n::getTimezoneMinutesFromUtc(), 0);
    EXPECT_FALSE(n::isAppInstalled("com.example"));
    // No result is compared here: the call just has to format a text of 20,000 characters and
    // return.
    n::crashLog("%s", std::string(20000, 'y').c_str());
    EXPECT_EQ(n::Locale::getCurrent().getGroupingSeparator(), "");
    EXPECT_EQ(n::Locale::getCurrent().getDecimalSeparator(), "");
}

TEST(NativeBridgeTest, checksTheGameConfigurationInstanceBeforeInit)
{
    // While this scope is active a failed check throws, which lets the test see that both calls
    // check for a missing instance.
    korvane::test::AssertThrowingScope throwing;
    EXPECT_THROW(korvane::network::GameConfiguration::getInstance(), korvane::utility::AssertException);
    EXPECT_THROW(korvane::network::GameConfiguration::destroy(), korvane::utility::AssertException);
    // The inner scope switches throwing off again, so the same two calls now run on past the
    // failed check: getInstance gives null and destroy has to cope with having nothing to destroy.
    korvane::test::AssertThrowingScope quiet(false);
    EXPECT_EQ(korvane::network::GameConfiguration::getInstance(), nullptr);
    korvane::network::GameConfiguration::destroy();
}

TEST(NativeBridgeTest, readsSocialUsersFromTheirJsonObjects)
{
    // The network number is not in the text; the parser fills in 1 by itself. The string "1"
    // counts as installed, just as the boolean true does below, and the unknown key "extra" is
    // ignored.
    n::SocialUserRecord user = n::parseSocialCurrentUser(
        R"({"id":"7","name":"Bo Ek","first_name":"Bo","last_name":"Ek","installed":"1","extra":[1]})");
    EXPECT_EQ(user.network, 1);
    EXPECT_EQ(user.id, "7");
    EXPECT_EQ(user.name, "Bo Ek");
    EXPECT_EQ(user.firstName, "Bo");
    EXPECT_EQ(user.lastName, "Ek");
    EXPECT_TRUE(user.installed);

    std::vector<n::SocialUserRecord> friends =
        n::parseSocialFriends(2, R"([{"id":"a"},{"id":"b","installed":true},{"id":"c","name":"C"}])");
    ASSERT_EQ(friends.size(), 3u);
    EXPECT_EQ(friends[0].id, "a");
    EXPECT_EQ(friends[1].id, "b");
    EXPECT_TRUE(friends[1].installed);
    EXPECT_EQ(friends[2].name, "C");
    EXPECT_EQ(friends[2].network, 2);
    EXPECT_TRUE(n::parseSocialFriends(2, "[]").empty());

    // Malformed texts: a failed check, then the empty result.
    EXPECT_TRUE(n::parseSocialFriends(2, R"({"id":"a"})").empty());
    // Elements that are not objects are skipped one by one, so a bad entry does not cost the good
    // ones: of three elements the object with id "a" remains.
    EXPECT_EQ(n::parseSocialFriends(2, R"([{"id":"a"}, 5, "x"])").size(), 1u);
    EXPECT_EQ(n::parseSocialCurrentUser("not json").id, "");
    // From here to the end of the test failed checks throw, which shows that the empty results
    // above came from a check that failed and not from silent acceptance.
    korvane::test::AssertThrowingScope throwing;
    EXPECT_THROW(n::parseSocialCurrentUser("[]"), korvane::utility::AssertException);
    EXPECT_THROW(n::parseSocialFriends(1, "{}"), korvane::utility::AssertException);
    EXPECT_THROW(n::parseSocialFriends(1, "[1]"), korvane::utility::AssertException);
}

// Recipients are read from the keys to[0], to[1] and so on until an index is missing. In the first
// case to[2] is absent, so "d" under to[3] is left out and the result is a and b.
TEST(NativeBridgeTest, readsSentRequestsUntilTheFirstMissingRecipient)
{
    struct Case
    {
        const char* what;
        // The flag handed in together with the text. When it is true the result is a failure, even
        // if the text holds a valid request id and recipients.
        bool failedFlag;
        const char* json;
        // The expected outcome. In the failing cases the request id and the recipients are
        // expected empty as well, so a caller cannot pick up half a result.
        bool failed;
        const char* requestId;
        std::vector<std::string> recipients;
    } cases[] = {
        {"recipients 0, 1 and 3",
         false,
         R"({"request":"r1","to[0]":"a","to[1]":"b","to[3]":"d"})",
         false,
         "r1",
         {"a", "b"}},
        {"no recipient", false, R"({"request":"r2"})", false, "r2", {}},
        {"numeric ids", false, R"({"request":123,"to[0]":456})", false, "123", {"456"}},
        {"an error wins", false, R"({"request":"r3","error":"denied","to[0]":"a"})", true, "", {}},
        {"an empty error is no error",
         false,
         R"({"request":"r4","error":"","to[0]":"a"})",
         false,
         "r4",
         {"a"}},
        {"no request id", false, R"({"to[0]":"a"})", true, "", {}},
        {"empty request id", false, R"({"request":"","to[0]":"a"})", true, "", {}},
        {"the failed flag", true, R"({"request":"r5","to[0]":"a"})", true, "", {}},
        {"not an object", false, R"(["request"])", true, "", {}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        n::SentRequestsResult result = n::parseSentRequestsResult(c.failedFlag, c.json);
        EXPECT_EQ(result.failed, c.failed);
        EXPECT_EQ(result.requestId, c.requestId);
        EXPECT_EQ(result.recipients, c.recipients);
    }
}

} // namespace

namespace
{

TEST(NativeBridgeTest, socialCallsReachTheNewestSocialManagerAndThenTheProgramsOne)
{
    n::SocialUserRecord user;
    user.id = "C";
    // Fetched before the local manager is made, so that the local one is the newer of the two.
    n::SocialManager* program = n::SocialManager::getInstance();
    {
        // The block sets the lifetime of the local manager: reports from Java go to it while it
        // exists, and its destruction at the closing brace hands them back to the program's
        // manager.
        n::SocialManager local;
        n::JavaCallbacks::get().connectToNetworkCompleted(1, true, false);
        EXPECT_TRUE(local.isConnectedToNetwork(n::KVSocialNetworkFacebook));
        EXPECT_FALSE(program->isConnectedToNetwork(n::KVSocialNetworkFacebook));
        // The connect report has to come first, because a manager ignores users for a network that
        // is not connected.
        n::JavaCallbacks::get().setCurrentUser(1, user);
        ASSERT_TRUE(local.currentUser(n::KVSocialNetworkFacebook));
        EXPECT_EQ(local.currentUser(n::KVSocialNetworkFacebook)->getId(), "C");
    }
    // The same report as inside the block, now expected to arrive at the program's manager, which
    // had stayed disconnected until here.
    n::JavaCallbacks::get().connectToNetworkCompleted(1, true, false);
    EXPECT_TRUE(program->isConnectedToNetwork(n::KVSocialNetworkFacebook));

    n::JavaCallbacks::get().pushDeepLink("glazons://shop");
    EXPECT_EQ(n::DeepLinkManager::getInstance()->popDeepLink(), korvane::data::Value("glazons://shop"));
}

} // namespace
