/*
 * Drives the quest manager from the outside: a quest is completed by notifying the shared event
 * dispatcher, and the outcome is read back from the manager and from the shared data store. Both
 * are process-wide, so the quest tests open a temporary store before they create a manager. A
 * manager is given its quest class first and its event definitions second; without a class,
 * completed quests are dropped. The link queue is checked directly, by pushing and popping.
 */
#include "data/KVDataManager.h"
#include "data/KVJsonValueFormatter.h"
#include "native/KVDeepLinkManager.h"
#include "native/KVSocialManager.h"
#include "native/Quests/KVBaseQuest.h"
#include "native/Quests/KVQuestManager.h"
#include "tests/native/KVNativeTestStore.h"
#include "tests/support/KVAssertGuard.h"
#include "tests/support/KVLogCapture.h"
#include "utility/KVAssertException.h"
#include "utility/KVEventDispatcher.h"

#include <gtest/gtest.h>

using namespace korvane;
using data::Value;
using native::QuestManager;

namespace
{

// The reward step is empty, so these tests observe the queue and the stored data without any
// reward taking effect.
class RewardedQuest : public native::BaseQuest
{
public:
    void provideReward() override {}
};

Value json(const char* text)
{
    return data::JsonValueFormatter().parseString(text);
}

// One event has a platform id and one has an empty id. The event cannon_fired is absent here,
// which the check for unknown events relies on.
const char* const kEvents = R"({"events":[{"id":"bowling_ball_used","googlePlusId":"gp-bowl"},
                                          {"id":"no_platform","googlePlusId":""}]})";

// Takes no manager, because the notification goes through the shared dispatcher to whoever listens
// there. The reward is JSON text held in a string, and getRewardJson is expected to return that
// text unchanged.
void completeQuest(const char* id, const char* name)
{
    Value quest(Value::kMap);
    quest["id"] = Value(id);
    quest["name"] = Value(name);
    quest["desc"] = Value("d");
    quest["imageUrl"] = Value("http://img");
    quest["reward"] = Value(R"({"goldenGlazons":5})");
    utility::EventDispatcher::getInstance()->notify(native::SocialManager::kEventKeySocialCompletedQuest, quest);
}

// Reads the ids from the data store in stored order, so a check does not depend on the manager's
// own view of its queue.
std::vector<std::string> storedIds()
{
    std::vector<std::string> ids;
    const Value& stored = data::DataManager::getInstance()->getValue(QuestManager::kDataKeyCompletedQuests);
    for (auto it = stored.vectorConstBegin(); it != stored.vectorConstEnd(); ++it)
        ids.push_back(it->at("id").asString());
    return ids;
}

TEST(QuestManagerTest, queuesCompletedQuestsInTheStoreUntilTakenAndAcrossARestart)
{
    test::TemporaryStore store;
    {
        // The inner scope destroys this manager before the restart, so the next one can learn
        // about q2 from the store alone.
        QuestManager quests;
        quests.getQuestFactory().registerQuest([] { return std::make_shared<RewardedQuest>(); });
        quests.configure(json(kEvents));
        EXPECT_FALSE(quests.hasCompletedQuest());
        completeQuest("q1", "First");
        completeQuest("q2", "Second");
        EXPECT_EQ(storedIds(), (std::vector<std::string>{"q1", "q2"}));
        std::shared_ptr<native::Quest> first = quests.nextCompletedQuest();
        ASSERT_TRUE(first);
        EXPECT_EQ(first->getTitle(), "First");
        EXPECT_EQ(first->getRewardJson(), R"({"goldenGlazons":5})");
        // Taking q1 removes it from the stored list at once, so it cannot come back after the
        // restart.
        EXPECT_EQ(storedIds(), (std::vector<std::string>{"q2"}));
    }
    store.restart();
    QuestManager quests;
    quests.getQuestFactory().registerQuest([] { return std::make_shared<RewardedQuest>(); });
    quests.configure(json(kEvents));
    ASSERT_TRUE(quests.hasCompletedQuest());
    std::shared_ptr<native::Quest> second = quests.nextCompletedQuest();
    EXPECT_EQ(second->getId(), "q2");
    EXPECT_EQ(second->getImageUrl(), "http://img");
    EXPECT_FALSE(quests.nextCompletedQuest());
    EXPECT_EQ(storedIds(), std::vector<std::string>{});
}

TEST(QuestManagerTest, withoutAQuestClassCompletedQuestsAreDroppedAndBadStoresLeaveTheQueueEmpty)
{
    test::TemporaryStore store;
    test::LogCapture log;
    QuestManager quests;
    quests.configure(json(kEvents));
    completeQuest("q1", "First");
    EXPECT_TRUE(log.contains("Failed to configure quest"));
    EXPECT_FALSE(quests.hasCompletedQuest());

    // Text where a list belongs: the new manager has a quest class, so its empty queue comes from
    // the unusable stored value.
    data::DataManager::getInstance()->setValue(QuestManager::kDataKeyCompletedQuests, Value("not a list"));
    QuestManager reloaded;
    reloaded.getQuestFactory().registerQuest([] { return std::make_shared<RewardedQuest>(); });
    reloaded.configure(json(kEvents));
    EXPECT_FALSE(reloaded.hasCompletedQuest());
}

TEST(QuestManagerTest, logsUnknownEventsAndSubmitsNothingForAnEmptyPlatformId)
{
    test::TemporaryStore store;
    QuestManager quests;
    quests.configure(json(kEvents));
    // Capturing starts after configure, so the empty log covers the two known events and nothing
    // said earlier.
    test::LogCapture log;
    quests.reportEvent("no_platform", 1);
    quests.reportEvent("bowling_ball_used", 1);
    EXPECT_TRUE(log.lines().empty());
    quests.reportEvent("cannon_fired", 1);
    EXPECT_TRUE(log.contains("Unknown quest event: cannon_fired"));
}

TEST(DeepLinkManagerTest, popsLinksInTheOrderTheyCameAndIgnoresEmptyOnes)
{
    native::DeepLinkManager links;
    links.pushDeepLink("");
    // The empty link was not queued, so this pop gives the same null value as an empty queue.
    EXPECT_TRUE(links.popDeepLink().isNull());
    links.pushDeepLink("glazons://level/3");
    links.pushDeepLink("glazons://shop");
    EXPECT_EQ(links.popDeepLink(), Value("glazons://level/3"));
    EXPECT_EQ(links.popDeepLink(), Value("glazons://shop"));
    EXPECT_TRUE(links.popDeepLink().isNull());
}

} // namespace

namespace
{

TEST(QuestManagerChecksTest, nameTheirSourceFileAndLine)
{
    test::TemporaryStore store;
    korvane::test::AssertThrowingScope throwing;
    // The expected texts include the source position of each check in KVQuestManager.cpp, so
    // moving a check there means updating them here.
    const std::pair<const char*, const char*> cases[] = {
        {R"({"events":{}})", "KVQuestManager.cpp(55): Events value is not a vector"},
        {R"({"events":[{"googlePlusId":"x"}]})", "KVQuestManager.cpp(60): Invalid in-game eventId"},
    };
    for (const auto& [definition, message] : cases)
    {
        QuestManager quests;
        try
        {
            quests.configure(json(definition));
            ADD_FAILURE() << message;
        }
        catch (const utility::AssertException& exception)
        {
            EXPECT_NE(std::string(exception.what()).find(message), std::string::npos) << exception.what();
        }
    }
}

} // namespace
