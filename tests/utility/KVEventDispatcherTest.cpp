/*
 * Exercises the event bus: listeners are registered under a name or under the empty catch-all
 * name, notify calls them, and the bus's table is checked for what remains. A Recorder makes
 * listeners from its own EventListenerList and writes their calls into the test's log, while
 * EventDispatcherInspector reads the table directly. Several cases rest on one rule: additions and
 * removals made during a dispatch wait until the outermost dispatch ends. The bus is a shared
 * instance, so the tests rely on the lists to unregister their listeners when destroyed. The
 * listeners write through references, so the log is declared before the owners and outlives them.
 */
#include "data/KVValue.h"
#include "utility/KVEventDispatcher.h"
#include "utility/KVEventListenerList.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

using namespace korvane;
using data::Value;
using utility::EventDispatcher;
using utility::EventListenerList;

namespace korvane::test {

// Looks into the bus's table, which no caller can see otherwise.
struct EventDispatcherInspector
{
    static bool hasName(const std::string& name)
    {
        return EventDispatcher::getInstance()->m_listeners.count(name) != 0;
    }
    static size_t listenersUnder(const std::string& name)
    {
        const auto& table = EventDispatcher::getInstance()->m_listeners;
        auto found = table.find(name);
        // A name that is absent and a name with no listeners both give 0 here; hasName tells them
        // apart.
        return found == table.end() ? 0 : found->second.size();
    }
};

} // namespace korvane::test

namespace {

using Inspector = test::EventDispatcherInspector;

struct Delivery
{
    std::string listener;
    std::string name;
    Value payload;
};

// An owner as the system has them: a listener list, and every call written down.
class Recorder
{
public:
    explicit Recorder(std::vector<Delivery>& log) : m_log(log) {}

    // Creates a listener in this owner's list and registers it at once, or after the running
    // dispatch if called from inside one. The function captures this, so a Recorder must stay at
    // its address while its listeners can be called. The id is copied, since the argument is gone
    // by the time an event arrives.
    std::shared_ptr<utility::EventListenerCallback> listen(const std::string& id, const std::string& name)
    {
        auto listener = listeners.create([this, id](const std::string& event, const Value& payload) {
            m_log.push_back({id, event, payload});
        });
        EventDispatcher::getInstance()->addListener(listener, name);
        return listener;
    }

    EventListenerList listeners;

private:
    std::vector<Delivery>& m_log;
};

// Sorted, so that comparisons do not depend on the order in which listeners are called. Repeated
// ids are kept, because the number of calls matters.
std::vector<std::string> callers(const std::vector<Delivery>& log)
{
    std::vector<std::string> ids;
    for (const auto& delivery : log)
        ids.push_back(delivery.listener);
    std::sort(ids.begin(), ids.end());
    return ids;
}

EventDispatcher* bus()
{
    return EventDispatcher::getInstance();
}

} // namespace

TEST(EventDispatcherTest, eventReachesListenersOfItsNameAndTheCatchAllOnes)
{
    std::vector<Delivery> log;
    Recorder owner(log);
    owner.listen("named", "EventKeyRouteA");
    owner.listen("other", "EventKeyRouteB");
    owner.listen("all", "");
    auto both = owner.listen("both", "EventKeyRouteA");
    // Without a name the listener joins the catch-all ones. It now stands under two names and is
    // called twice for EventKeyRouteA, once for an event nobody else listens to.
    bus()->addListener(both);

    struct Case
    {
        const char* event;
        std::vector<std::string> reached;
    };
    // The event with the empty name shows that the catch-all listeners are not walked twice, once
    // for the name and once as catch-all: "all" appears a single time.
    const Case cases[] = {
        {"EventKeyRouteA", {"all", "both", "both", "named"}},
        {"EventKeyRouteNobody", {"all", "both"}},
        {"", {"all", "both"}},
    };
    for (const Case& c : cases)
    {
        log.clear();
        bus()->notify(c.event, Value(5));
        EXPECT_EQ(callers(log), c.reached) << c.event;
        for (const auto& delivery : log)
        {
            EXPECT_EQ(delivery.name, c.event);
            EXPECT_EQ(delivery.payload, Value(5));
        }
    }
}

TEST(EventDispatcherTest, payloadArrivesAsGivenAndNotifyWithoutOneDeliversNull)
{
    std::vector<Delivery> log;
    Recorder owner(log);
    owner.listen("a", "EventKeyPayload");
    owner.listen("b", "EventKeyPayload");

    Value payload(Value::kMap);
    payload["kEventParamCount"] = 3;
    payload["kEventParamName"] = "bear";
    bus()->notify("EventKeyPayload", payload);
    bus()->notify("EventKeyPayload");

    ASSERT_EQ(log.size(), 4u);
    // Two listeners and two calls of notify make four entries. The first pair belongs to the call
    // with a payload, since notify delivers before it returns.
    EXPECT_EQ(log[0].payload, payload);
    EXPECT_EQ(log[1].payload, payload);
    EXPECT_EQ(log[2].payload.getType(), Value::kNull);
    EXPECT_EQ(log[3].payload.getType(), Value::kNull);
}

TEST(EventDispatcherTest, registeringTwiceUnderOneNameKeepsOneEntryAndRemovingAStrangerChangesNothing)
{
    std::vector<Delivery> log;
    Recorder owner(log);
    auto listener = owner.listen("once", "EventKeyTwice");
    bus()->addListener(listener, "EventKeyTwice");
    EXPECT_EQ(Inspector::listenersUnder("EventKeyTwice"), 1u);

    EventListenerList strangers;
    // This listener was never registered, and neither it nor a null pointer may disturb the entry
    // that exists.
    bus()->removeListener(strangers.create([](const std::string&, const Value&) {}));
    bus()->removeListener(nullptr);
    bus()->notify("EventKeyTwice");
    EXPECT_EQ(callers(log), std::vector<std::string>{"once"});
}

TEST(EventDispatcherTest, destroyingAnOwnersListRemovesTheNamesOnlyItsListenersHad)
{
    std::vector<Delivery> log;
    Recorder stays(log);
    stays.listen("stays", "EventKeyShared");
    {
        // Shares one name with the owner that stays and has another to itself. At the end of the
        // block its list is destroyed: the shared name drops from 2 listeners to 1, and the other
        // name must leave the table altogether.
        Recorder leaves(log);
        leaves.listen("leaves", "EventKeyShared");
        leaves.listen("leaves", "EventKeyOnlyLeaving");
        EXPECT_TRUE(Inspector::hasName("EventKeyOnlyLeaving"));
        EXPECT_EQ(Inspector::listenersUnder("EventKeyShared"), 2u);
    }
    EXPECT_FALSE(Inspector::hasName("EventKeyOnlyLeaving"));
    EXPECT_EQ(Inspector::listenersUnder("EventKeyShared"), 1u);
    bus()->notify("EventKeyShared");
    EXPECT_EQ(callers(log), std::vector<std::string>{"stays"});

    // Clearing the list unregisters as its destruction does, and takes the name away with its last
    // listener.
    stays.listeners.clear();
    EXPECT_FALSE(Inspector::hasName("EventKeyShared"));
}

TEST(EventDispatcherTest, listenerAddedDuringADispatchIsCalledFromTheNextOne)
{
    std::vector<Delivery> log;
    Recorder owner(log);
    bool added = false;
    auto adder = owner.listeners.create([&](const std::string&, const Value&) {
        log.push_back({"adder", "", Value()});
        // Registers the two late listeners a single time; without the flag the second dispatch
        // would add another pair. One joins the name being walked and one the catch-all name, so
        // both walks are covered.
        if (!added)
        {
            added = true;
            owner.listen("late", "EventKeyGrow");
            owner.listen("lateAll", "");
        }
    });
    bus()->addListener(adder, "EventKeyGrow");

    bus()->notify("EventKeyGrow");
    EXPECT_EQ(callers(log), std::vector<std::string>{"adder"});
    log.clear();
    bus()->notify("EventKeyGrow");
    EXPECT_EQ(callers(log), (std::vector<std::string>{"adder", "late", "lateAll"}));
}

// An owner clears or destroys its own listener list from inside one of its listeners. Its other
// listeners on the same event must not run afterwards, other owners' must, and the owner's names
// must be gone from the table once the dispatch ends.
TEST(EventDispatcherTest, ownerThatEndsItsListDuringADispatchIsSilencedAndUnregisteredAfterwards)
{
    for (bool destroy : {false, true})
    {
        SCOPED_TRACE(destroy ? "destroying the owner" : "clearing the list");
        std::vector<Delivery> log;
        Recorder bystander(log);
        bystander.listen("bystander", "EventKeyClose");
        auto owner = std::make_unique<Recorder>(log);
        int closerCalls = 0;
        // Three equal closers make the test independent of the call order: whichever runs first
        // ends the list, and the two others must then stay silent. That is why closerCalls is 1
        // and not 3.
        for (int i = 0; i < 3; ++i)
        {
            auto closer = owner->listeners.create([&](const std::string&, const Value&) {
                ++closerCalls;
                if (destroy)
                    owner.reset();
                else
                    owner->listeners.clear();
            });
            bus()->addListener(closer, "EventKeyClose");
        }
        // One listener under the catch-all name and one under a name that is not dispatched, to
        // show that the cleanup reaches names outside the current walk.
        owner->listen("ownerAll", "");
        owner->listen("ownerOnly", "EventKeyCloseOnly");

        bus()->notify("EventKeyClose");
        EXPECT_EQ(closerCalls, 1);
        EXPECT_FALSE(Inspector::hasName("EventKeyCloseOnly"));
        EXPECT_EQ(Inspector::listenersUnder("EventKeyClose"), 1u);
        // The catch-all name may have been walked before or after the closer ran.
        for (const auto& delivery : log)
            EXPECT_TRUE(delivery.listener == "bystander" || delivery.listener == "ownerAll") << delivery.listener;

        log.clear();
        bus()->notify("EventKeyClose");
        // By now the owner's catch-all listener is unregistered too, so the leeway allowed for the
        // first dispatch no longer applies.
        EXPECT_EQ(callers(log), std::vector<std::string>{"bystander"});
        EXPECT_EQ(closerCalls, 1);
    }
}

TEST(EventDispatcherTest, nestedNotifyDeliversAtOnceAndDefersTableChangesToTheOutermostDispatch)
{
    std::vector<Delivery> log;
    Recorder owner(log);
    auto removed = owner.listen("removed", "EventKeyInner");
    std::shared_ptr<utility::EventListenerCallback> outer;
    int depth = 0;
    outer = owner.listeners.create([&](const std::string& name, const Value& payload) {
        log.push_back({"outer", name, payload});
        // Only the first EventKeyOuter runs the nested part. The inner listener posts that event
        // again later, and without the depth check each round would register one more inner
        // listener.
        if (name != "EventKeyOuter" || ++depth > 1)
            return;
        bus()->notify("EventKeyInner", Value(1));
        // Inside the nested dispatch these wait as well, until the outer walk is done.
        auto inner = owner.listeners.create([&](const std::string& innerName, const Value&) {
            log.push_back({"inner", innerName, Value()});
            bus()->removeListener(removed);
            owner.listen("addedInNested", "EventKeyInner");
            bus()->notify("EventKeyOuter");
        });
        bus()->addListener(inner, "EventKeyInner");
        // The inner listener is still waiting to be added, so this reaches "removed" alone, for
        // the second time. Together with the call above, that gives the two "removed" entries
        // expected below.
        bus()->notify("EventKeyInner", Value(2));
        EXPECT_EQ(Inspector::listenersUnder("EventKeyInner"), 1u) << "still the table of the outer walk";
    });
    bus()->addListener(outer, "EventKeyOuter");

    bus()->notify("EventKeyOuter");
    EXPECT_EQ(callers(log), (std::vector<std::string>{"outer", "removed", "removed"}));
    EXPECT_EQ(Inspector::listenersUnder("EventKeyInner"), 2u) << "inner registered once the outer walk ended";

    log.clear();
    bus()->notify("EventKeyInner");
    // "inner" removes "removed" and adds "addedInNested" from inside this dispatch, and posts
    // EventKeyOuter once more (whose listener no longer nests): "removed" is still walked this time,
    // "addedInNested" not yet.
    EXPECT_EQ(callers(log), (std::vector<std::string>{"inner", "outer", "removed"}));
    log.clear();
    bus()->notify("EventKeyInner");
    // The waiting changes have been applied: "removed" is gone and "addedInNested" is called. This
    // dispatch registers a further "addedInNested", which would show from the next one on.
    EXPECT_EQ(callers(log), (std::vector<std::string>{"addedInNested", "inner", "outer"}));
}

TEST(EventDispatcherTest, addAndRemoveDuringOneDispatchEndInTheOrderTheyWereMade)
{
    std::vector<Delivery> log;
    Recorder owner(log);
    // A list apart from the trigger's owner, whose listeners are registered by hand so that the
    // order of additions and removals is under the test's control.
    EventListenerList helpers;
    auto flicker = helpers.create([&log](const std::string&, const Value&) { log.push_back({"flicker", "", Value()}); });
    auto returning = helpers.create([&log](const std::string&, const Value&) { log.push_back({"returning", "", Value()}); });
    bus()->addListener(returning, "EventKeyOrder");
    bool done = false;
    auto trigger = owner.listeners.create([&](const std::string&, const Value&) {
        if (done)
            return;
        done = true;
        // The four changes wait for the end of the dispatch and must then be replayed in this
        // order. Applying all removals first would leave flicker registered; applying all
        // additions first would lose returning.
        bus()->addListener(flicker, "EventKeyOrder");
        bus()->removeListener(flicker);
        bus()->removeListener(returning);
        bus()->addListener(returning, "EventKeyOrder");
    });
    bus()->addListener(trigger, "EventKeyOrderTrigger");

    bus()->notify("EventKeyOrderTrigger");
    log.clear();
    bus()->notify("EventKeyOrder");
    EXPECT_EQ(callers(log), std::vector<std::string>{"returning"});
}

TEST(EventDispatcherTest, listenerThatThrowsLeavesTheBusDispatchingNormallyAfterwards)
{
    std::vector<Delivery> log;
    Recorder owner(log);
    bool threw = false;
    auto thrower = owner.listeners.create([&](const std::string&, const Value&) {
        // Throws on the first call only and logs nothing, so the last dispatch can finish and
        // shows just the two listeners added later.
        if (threw)
            return;
        threw = true;
        owner.listen("addedBeforeThrow", "EventKeyThrow");
        throw std::runtime_error("listener failed");
    });
    bus()->addListener(thrower, "EventKeyThrow");

    EXPECT_THROW(bus()->notify("EventKeyThrow"), std::runtime_error);
    EXPECT_EQ(Inspector::listenersUnder("EventKeyThrow"), 2u) << "pending additions applied on the way out";
    // If the exception left the bus believing that a dispatch was still running, this addition
    // would wait and the count would stay at 2.
    owner.listen("addedAfter", "EventKeyThrow");
    EXPECT_EQ(Inspector::listenersUnder("EventKeyThrow"), 3u) << "an addition outside a dispatch is immediate";
    bus()->notify("EventKeyThrow");
    EXPECT_EQ(callers(log), (std::vector<std::string>{"addedAfter", "addedBeforeThrow"}));
}
