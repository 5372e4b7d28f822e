// Without the app's Java side the device id is the one the host program gave.
#include "native/KVHostDevice.h"
#include "native/KVNative.h"

#include <gtest/gtest.h>

TEST(HostDeviceTest, theDeviceIdIsTheHostsWhileNoActivityAnswers)
{
    using namespace korvane::native;
    EXPECT_EQ(getDeviceId(), "");
    setHostDeviceId("host-device-7");
    EXPECT_EQ(getDeviceId(), "host-device-7");
    setHostDeviceId("");
    EXPECT_EQ(getDeviceId(), "");
}
