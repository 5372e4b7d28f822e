// The network answers handed to the main thread one a frame, held while the start-up is not done.
#include "game/GZAnswerPacer.h"
#include "platform/stage/Director.h"
#include "platform/stage/HeadlessHost.h"
#include "platform/stage/Scheduler.h"

#include <gtest/gtest.h>

#include <deque>
#include <memory>
#include <string>
#include <vector>

namespace korvane::test {
namespace {

class AnswerPacerTest : public ::testing::Test
{
protected:
    // Finished answers wait here as the network client's queue does; completing one moves it to
    // `completed` with the frame it was completed in.
    struct Completed
    {
        std::string answer;
        uint64_t frame;
    };

    std::shared_ptr<glazons::AnswerPacer> make(bool held)
    {
        return glazons::AnswerPacer::create(
            stage::Director::getInstance().getScheduler(), [this]() { return waiting.size(); },
            [this]() {
                completed.push_back({waiting.front(), stage::Director::getInstance().getFrameCount()});
                waiting.pop_front();
            },
            held);
    }

    // An answer finishes as on the client's worker thread: queued, then the pacer told.
    void finish(glazons::AnswerPacer& pacer, const std::string& answer)
    {
        waiting.push_back(answer);
        pacer.onFinished();
    }

    std::vector<std::string> completedAnswers() const
    {
        std::vector<std::string> names;
        for (const Completed& entry : completed)
            names.push_back(entry.answer);
        return names;
    }

    stage::HeadlessHost host;
    std::deque<std::string> waiting;
    std::vector<Completed> completed;
};

TEST_F(AnswerPacerTest, answersThatFinishTogetherAreCompletedOneAFrameInTheirOrder)
{
    auto pacer = make(false);
    finish(*pacer, "a");
    finish(*pacer, "b");
    finish(*pacer, "c");
    EXPECT_TRUE(completed.empty()) << "nothing is completed on the finishing thread";
    for (int frame = 0; frame < 5; ++frame)
        host.step();
    ASSERT_EQ(completedAnswers(), (std::vector<std::string>{"a", "b", "c"}));
    EXPECT_EQ(completed[1].frame, completed[0].frame + 1);
    EXPECT_EQ(completed[2].frame, completed[1].frame + 1);
    EXPECT_TRUE(waiting.empty());
}

TEST_F(AnswerPacerTest, anAnswerThatFinishesWhileOthersWaitTakesTheNextFreeFrame)
{
    auto pacer = make(false);
    finish(*pacer, "a");
    finish(*pacer, "b");
    host.step();
    ASSERT_EQ(completedAnswers(), (std::vector<std::string>{"a"}));
    finish(*pacer, "c");
    host.step();
    EXPECT_EQ(completedAnswers(), (std::vector<std::string>{"a", "b"}));
    host.step();
    EXPECT_EQ(completedAnswers(), (std::vector<std::string>{"a", "b", "c"}));
    // Once all are done a new answer is completed in the very next frame.
    host.step();
    finish(*pacer, "d");
    host.step();
    ASSERT_EQ(completed.size(), 4u);
    EXPECT_EQ(completed.back().frame, stage::Director::getInstance().getFrameCount());
}

TEST_F(AnswerPacerTest, heldAnswersWaitAndTheReleaseCompletesTheFirstInTheNextFrame)
{
    auto pacer = make(true);
    finish(*pacer, "a");
    finish(*pacer, "b");
    for (int frame = 0; frame < 10; ++frame)
        host.step();
    EXPECT_TRUE(completed.empty());
    EXPECT_EQ(waiting.size(), 2u);

    pacer->setHeld(false);
    EXPECT_TRUE(completed.empty()) << "the release completes nothing by itself";
    host.step();
    EXPECT_EQ(completedAnswers(), (std::vector<std::string>{"a"}));
    host.step();
    EXPECT_EQ(completedAnswers(), (std::vector<std::string>{"a", "b"}));
}

TEST_F(AnswerPacerTest, aPacerThatIsGoneLeavesItsQueuedWorkInert)
{
    auto pacer = make(false);
    finish(*pacer, "a");
    pacer.reset();
    host.step();
    EXPECT_TRUE(completed.empty());
}

} // namespace
} // namespace korvane::test
