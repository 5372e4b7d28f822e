// The social manager's shared counter and the completions of its game-server requests under load;
// run by the ThreadSanitizer build like every test.
#include "native/KVSocialManager.h"
#include "tests/native/KVSocialTestFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <thread>

using namespace korvane;

namespace
{

// Gives the fixture a suite name of its own. The counter test uses plain TEST under another name,
// because GoogleTest does not allow TEST and TEST_F in one suite.
class SocialManagerThreadTest : public test::SocialServerTest
{
};

TEST(SocialManagerCounterTest, givesEveryThreadItsOwnNumbers)
{
    native::SocialManager social;
    constexpr int kThreads = 8;
    constexpr int kEach = 2000;
    // Sized before the threads start, and a thread touches just its own inner vector, so the
    // shared counter is the one thing under contention.
    std::vector<std::vector<int>> taken(kThreads);
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back(
            [&social, &taken, t]
            {
                for (int i = 0; i < kEach; ++i)
                    taken[t].push_back(social.nextRequestNumber());
            });
    for (std::thread& thread : threads)
        thread.join();
    std::vector<int> all;
    for (const auto& numbers : taken)
        all.insert(all.end(), numbers.begin(), numbers.end());
    std::sort(all.begin(), all.end());
    ASSERT_EQ(all.size(), static_cast<size_t>(kThreads * kEach));
    // Sorted, the 8 times 2000 numbers must be exactly 1 to 16000; a number given twice or left
    // out breaks the match from that place on.
    for (size_t i = 0; i < all.size(); ++i)
        ASSERT_EQ(all[i], static_cast<int>(i) + 1);
}

TEST_F(SocialManagerThreadTest, completesManyPictureDownloadsOnTheMainThread)
{
    connectFacebook("C", {});
    // Finished responses are announced from the workers, as start-up's dispatcher is; the main thread
    // completes them.
    std::atomic<int> announced{0};
    // The counter is atomic because the workers raise it, while the picture callbacks below use
    // plain variables and rely on running on the main thread.
    network::HttpClient::getInstance()->setResposeCallbackDispatcher([&announced](network::HttpClient*) { ++announced; });
    constexpr int kFriends = 48;
    int answered = 0;
    int withPicture = 0;
    std::thread::id mainThread = std::this_thread::get_id();
    bool offMainThread = false;
    for (int i = 0; i < kFriends; ++i)
    {
        social->loadImageDataForFriend(
            user("friend" + std::to_string(i)),
            callbacks.create<void(std::shared_ptr<native::SocialUserImageData>)>(
                [&](std::shared_ptr<native::SocialUserImageData> picture)
                {
                    offMainThread = offMainThread || std::this_thread::get_id() != mainThread;
                    ++answered;
                    withPicture += picture ? 1 : 0;
                }));
    }
    bool done = test::pumpHttpUntil([&] { return answered == kFriends; });
    // The dispatcher refers to a local variable, so it is removed before the ASSERT, which would
    // leave the function on a timeout.
    network::HttpClient::getInstance()->setResposeCallbackDispatcher(nullptr);
    ASSERT_TRUE(done);
    EXPECT_EQ(withPicture, kFriends);
    EXPECT_FALSE(offMainThread);
    // At least, since other responses may be announced too.
    EXPECT_GE(announced.load(), kFriends);
}

} // namespace
