// The main of every test program: a fixed seed for every random source, so a failure replays.
#include "platform/system/Random.h"

#include <gtest/gtest.h>

int main(int argc, char** argv)
{
    testing::InitGoogleTest(&argc, argv);
    platform::random::seedAll(20261227);
    return RUN_ALL_TESTS();
}
