// Without the app's Java side the device id is the one the host program gave.
#include "native/KVHostDevice.h"
#include "native/KVNative.h"

#include <gtest/gtest.h>

// The id is state of the whole process: the first check needs it untouched, and the last step
// empties it for later tests.
TEST(HostDeviceTest, theDeviceIdIsTheHostsWhileNoActivityAnswers)
{
    using namespace korvane::native;
    EXPECT_EQ(getDeviceId(), "");
    setHostDeviceId("host-device-7");
    EXPECT_EQ(getDeviceId(), "host-device-7");
    setHostDeviceId("");
    EXPECT_EQ(getDeviceId(), "");
}

// The three values are set together, in the order package name, version, version code.
TEST(HostDeviceTest, thePackageAndVersionAreTheHostsWhileNoActivityAnswers)
{
    using namespace korvane::native;
    EXPECT_EQ(getPackageName(), "");
    setHostAppIdentity("com.example.host", "1.0", "7");
    EXPECT_EQ(getPackageName(), "com.example.host");
    EXPECT_EQ(getAppVersion(), "1.0");
    EXPECT_EQ(getAppVersionCode(), "7");
    // Empty strings restore the starting state that the first check of this test expects.
    setHostAppIdentity("", "", "");
    EXPECT_EQ(getPackageName(), "");
    EXPECT_EQ(getAppVersion(), "");
}

TEST(HostDeviceTest, theNetworkIsTheHostsWhileThereIsNoJavaSide)
{
    using namespace korvane::native;
    // The host's answer applies only without a Java side, so the remaining checks would mean
    // nothing otherwise.
    ASSERT_TRUE(isJavaSideAbsent());
    EXPECT_FALSE(isNetworkAvailable()) << "no network until the host says so";
    setHostNetworkAvailable(true);
    EXPECT_TRUE(isNetworkAvailable());
    setHostNetworkAvailable(false);
    EXPECT_FALSE(isNetworkAvailable());
}
