#include "utility/KVCallbackList.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <functional>
#include <new>
#include <memory>
#include <string>
#include <thread>
#include <vector>

using namespace korvane;
using utility::CallbackFunction;
using utility::CallbackList;

// Counts allocations made while a window is open, to check that calling a handle allocates nothing.
namespace {
std::atomic<bool> g_countAllocations{false};
std::atomic<int> g_allocations{0};
} // namespace

// Out of line, so the compiler never pairs an inlined free with a new-expression.
__attribute__((noinline)) void* operator new(std::size_t size)
{
    if (g_countAllocations.load(std::memory_order_relaxed))
        g_allocations.fetch_add(1, std::memory_order_relaxed);
    if (void* memory = std::malloc(size ? size : 1))
        return memory;
    throw std::bad_alloc();
}

__attribute__((noinline)) void operator delete(void* memory) noexcept
{
    std::free(memory);
}

__attribute__((noinline)) void operator delete(void* memory, std::size_t) noexcept
{
    std::free(memory);
}

namespace {

// Counts how many of its copies are still alive, to see when a captured object is destroyed.
struct LifeProbe
{
    explicit LifeProbe(std::shared_ptr<int> alive) : alive(std::move(alive)) { ++*this->alive; }
    LifeProbe(const LifeProbe& other) : alive(other.alive) { ++*alive; }
    ~LifeProbe() { --*alive; }
    std::shared_ptr<int> alive;
};

// An owner as the system has them: it asks for answers through handles made from its own list.
struct Owner
{
    CallbackList callbacks;
    int answers = 0;
    CallbackFunction<void(int)> ask()
    {
        return callbacks.create<void(int)>([this](int value) { answers += value; });
    }
};

} // namespace

TEST(CallbackListTest, theLiveCountFollowsTheListsAlive)
{
    const size_t before = CallbackList::liveCount();
    {
        CallbackList first;
        auto second = std::make_unique<CallbackList>();
        EXPECT_EQ(CallbackList::liveCount(), before + 2);
    }
    EXPECT_EQ(CallbackList::liveCount(), before);
}

TEST(CallbackListTest, oneShotHandleRunsOnceForAllItsCopies)
{
    CallbackList list;
    int calls = 0;
    auto first = list.create<void()>([&calls] { ++calls; });
    auto second = first;
    CallbackFunction<void()> assigned;
    assigned = first;

    first();
    first();
    second();
    assigned();
    EXPECT_EQ(calls, 1);
}

TEST(CallbackListTest, reusableHandleRunsOnEveryCallUntilTheListIsCleared)
{
    CallbackList list;
    std::vector<int> seen;
    auto handle = list.createReusable<void(bool, int)>([&seen](bool flag, int value) {
        seen.push_back(flag ? value : -value);
    });
    auto copy = handle;
    handle(true, 1);
    copy(false, 2);
    handle(true, 3);
    list.clear();
    handle(true, 4);
    copy(true, 5);
    EXPECT_EQ(seen, (std::vector<int>{1, -2, 3}));
}

TEST(CallbackListTest, clearDisarmsEveryEarlierHandleAndTheListStaysUsable)
{
    CallbackList list;
    int calls = 0;
    auto oneShot = list.create<void(const std::string&)>([&calls](const std::string&) { ++calls; });
    auto reusable = list.createReusable<void(const std::string&)>([&calls](const std::string&) { ++calls; });
    list.clear();
    oneShot("late");
    reusable("late");
    EXPECT_EQ(calls, 0);

    auto fresh = list.create<void(const std::string&)>([&calls](const std::string& text) {
        calls += static_cast<int>(text.size());
    });
    fresh("four");
    EXPECT_EQ(calls, 4);
}

TEST(CallbackListTest, defaultHandleDoesNothing)
{
    CallbackFunction<void(int)> handle;
    handle(1);
    CallbackFunction<void()> nothing;
    nothing();
}

TEST(CallbackListTest, answerAfterTheOwnerIsGoneIsDroppedAndItsCapturesAreAlreadyFreed)
{
    auto alive = std::make_shared<int>(0);
    auto owner = std::make_unique<Owner>();
    auto probe = LifeProbe(alive);
    // The service keeps the handle by value and knows nothing of its owner.
    CallbackFunction<void(int)> pending = owner->callbacks.create<void(int)>([probe](int) {});
    CallbackFunction<void(int)> ask = owner->ask();
    EXPECT_EQ(*alive, 2);

    owner.reset();
    EXPECT_EQ(*alive, 1) << "the list's destructor must free the function objects it owns";
    pending(7);
    ask(7);
}

TEST(CallbackListTest, oneShotFunctionObjectIsFreedAfterItsCallReturns)
{
    auto alive = std::make_shared<int>(0);
    CallbackList list;
    int seenDuringCall = -1;
    {
        LifeProbe probe(alive);
        auto handle = list.create<void()>([probe, &seenDuringCall] { seenDuringCall = *probe.alive; });
        EXPECT_EQ(*alive, 2);
        handle();
    }
    EXPECT_EQ(seenDuringCall, 2);
    EXPECT_EQ(*alive, 0);
}

TEST(CallbackListTest, handleMadeDuringItsOwnOneShotCallStaysLive)
{
    CallbackList list;
    int calls = 0;
    CallbackFunction<void()> next;
    auto first = list.create<void()>([&] {
        ++calls;
        next = list.create<void()>([&calls] { calls += 10; });
    });
    first();
    next();
    EXPECT_EQ(calls, 11);
}

// The function ends its own list while it runs (a dialog closing itself from its callback). Each row
// is run for a one-shot and a reusable handle; afterwards the handle must be dead and the captures
// of the running function must have stayed alive to its end.
TEST(CallbackListTest, functionThatEndsItsOwnListWhileRunningDoesNotCrash)
{
    enum class Ending
    {
        clearList,
        destroyList,
        clearTwice,
        clearThenDestroy,
    };
    const Ending endings[] = {Ending::clearList, Ending::destroyList, Ending::clearTwice, Ending::clearThenDestroy};
    for (bool reusable : {false, true})
    {
        for (Ending ending : endings)
        {
            SCOPED_TRACE(testing::Message() << "reusable " << reusable << ", ending " << static_cast<int>(ending));
            auto alive = std::make_shared<int>(0);
            auto list = std::make_unique<CallbackList>();
            int calls = 0;
            int aliveAfterEnding = -1;
            LifeProbe probe(alive);
            std::function<void()> body = [&, probe] {
                ++calls;
                switch (ending)
                {
                case Ending::clearList: list->clear(); break;
                case Ending::destroyList: list.reset(); break;
                case Ending::clearTwice: list->clear(); list->clear(); break;
                case Ending::clearThenDestroy: list->clear(); list.reset(); break;
                }
                // Still our own capture, although its tracker is gone.
                aliveAfterEnding = *probe.alive;
            };
            auto handle = reusable ? list->createReusable<void()>(body) : list->create<void()>(body);
            body = nullptr;
            handle();
            handle();
            EXPECT_EQ(calls, 1);
            EXPECT_EQ(aliveAfterEnding, 2);
            EXPECT_EQ(*alive, 1) << "only the test's own probe is left";
        }
    }
}

TEST(CallbackListTest, oneShotThatClearsItsListAndMakesANewHandleLeavesTheNewHandleLive)
{
    // Freed trackers and set nodes are of one size, so after two clears the allocator tends to hand a
    // new tracker the address of the one whose function is still running. Whether or not it does, the
    // ending hook must leave every new handle alone.
    CallbackList list;
    int calls = 0;
    std::vector<CallbackFunction<void()>> made;
    auto first = list.create<void()>([&] {
        list.clear();
        list.create<void()>([] {});
        list.clear();
        for (int i = 0; i < 4; ++i)
            made.push_back(list.create<void()>([&calls] { ++calls; }));
    });
    first();
    for (auto& handle : made)
        handle();
    EXPECT_EQ(calls, 4);
}

TEST(CallbackListTest, oneShotCalledAgainFromInsideItsOwnCallEndsCleanly)
{
    CallbackList list;
    int calls = 0;
    CallbackFunction<void()> handle;
    handle = list.create<void()>([&] {
        if (++calls == 1)
            handle();
    });
    handle();
    handle();
    EXPECT_EQ(calls, 2);
}

TEST(CallbackListTest, callSurvivesTheDestructionOfTheHandleItWasMadeOn)
{
    // A service that drops its stored handle from inside the answer it delivers.
    CallbackList list;
    int calls = 0;
    auto stored = std::make_unique<CallbackFunction<void()>>();
    *stored = list.create<void()>([&] {
        ++calls;
        stored.reset();
    });
    (*stored)();
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(stored, nullptr);
}

TEST(CallbackListTest, emptyFunctionRaisesBadFunctionCall)
{
    CallbackList list;
    auto handle = list.create<void(int)>(std::function<void(int)>());
    EXPECT_THROW(handle(1), std::bad_function_call);
}

TEST(CallbackListTest, handlesCopiedAndDroppedOnWorkerThreadsWhileTheMainThreadCallsAndClears)
{
    CallbackList list;
    std::atomic<int> calls{0};
    for (int round = 0; round < 20; ++round)
    {
        auto oneShot = list.create<void()>([&calls] { ++calls; });
        auto reusable = list.createReusable<void()>([&calls] { ++calls; });
        std::vector<std::thread> workers;
        for (int w = 0; w < 3; ++w)
        {
            workers.emplace_back([oneShot, reusable] {
                for (int i = 0; i < 200; ++i)
                {
                    CallbackFunction<void()> a = oneShot;
                    CallbackFunction<void()> b = reusable;
                    std::vector<CallbackFunction<void()>> more(3, a);
                }
            });
        }
        oneShot();
        reusable();
        list.clear();
        for (auto& worker : workers)
            worker.join();
        oneShot();
        reusable();
    }
    EXPECT_EQ(calls.load(), 40);
}

TEST(CallbackListTest, callingALiveHandleAllocatesNothing)
{
    CallbackList list;
    int sum = 0;
    std::string big(100, 'x');
    auto oneShot = list.create<void(const std::string&, int)>([&sum, big](const std::string&, int v) { sum += v; });
    auto reusable = list.createReusable<void(const std::string&, int)>([&sum, big](const std::string&, int v) { sum += v; });
    auto copy = oneShot;
    const std::string text = "answer";

    g_allocations = 0;
    g_countAllocations = true;
    reusable(text, 1);
    reusable(text, 2);
    copy(text, 4);
    oneShot(text, 8);
    g_countAllocations = false;

    EXPECT_EQ(g_allocations.load(), 0);
    EXPECT_EQ(sum, 7);
}
