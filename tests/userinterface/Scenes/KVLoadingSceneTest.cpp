// Screens reached through the loading scene: the destination loads once, during the loading scene,
// which stays for its minimum time and passes on a size change that came before the load.
#include "platform/stage/Director.h"
#include "platform/stage/Label.h"
#include "tests/userinterface/KVRecordingScenes.h"

#include <algorithm>
#include <cmath>

namespace korvane::test {
namespace {

using userinterface::LoadingScene;
using userinterface::Scene;

// Runs the loading scene on the headless host and judges it by the journal, to which the recording
// scenes write a line when they load, change size or enter. Each test starts with scene A on stage
// and an empty journal, moves to a loading scene and steps frames until the destination B has
// entered. B comes either from a factory, which runs only once the loading scene is on stage, or
// as a finished scene handed over beforehand. That difference decides whether B can hear a size
// change before its load.
class LoadingSceneTest : public FreshUserInterface
{
protected:
    void SetUp() override
    {
        FreshUserInterface::SetUp();
        stage::Director::getInstance().runWithScene(RecordingScene::create("A", journal));
        journal.clear();
    }
    std::size_t count(const std::string& line) const
    {
        return static_cast<std::size_t>(std::count(journal.lines.begin(), journal.lines.end(), line));
    }
    // Frames until the journal has the line; the host's elapsed seconds then, or -1.
    double stepUntil(const std::string& line, double maxSeconds = 10.0)
    {
        while (host().getElapsed() < maxSeconds)
        {
            if (count(line) > 0)
                return host().getElapsed();
            host().step();
        }
        return -1.0;
    }
    // A factory of destination B whose load takes the given time.
    LoadingScene::Factory makeB(int64_t loadMicros)
    {
        return [this, loadMicros]() -> Scene* {
            RecordingScene* b = RecordingScene::create("B", journal);
            b->loadMicros = loadMicros;
            destination = b;
            return b;
        };
    }
    RecordingScene* destination = nullptr;
    static constexpr double kFrame = stage::HeadlessHost::kFrameSeconds;
};

TEST_F(LoadingSceneTest, theSwitchWaitsForWhatIsLeftOfTheMinimumTime)
{
    struct Case
    {
        float minimum;
        int64_t loadMicros;
        double wait;  // from the load to the cross-fade towards the destination
    };
    // The wait is the minimum time less the load time, but not below zero: 2.0 - 0.5 = 1.5 s,
    // while a load of 2.5 s has already used up the 2.0 s.
    const Case kCases[] = {{2.0f, 500000, 1.5}, {2.0f, 2500000, 0.0}, {0.0f, 0, 0.0}};
    for (const Case& c : kCases)
    {
        SCOPED_TRACE(testing::Message() << c.minimum << " s minimum, " << c.loadMicros << " us load");
        // Without this the lines of the previous case would satisfy stepUntil() at once.
        journal.clear();
        Scene::goToLoadingScene(TimedLoadingScene::create(c.minimum, makeB(c.loadMicros), journal));
        const double loaded = stepUntil("B load");
        ASSERT_GE(loaded, 0.0);
        const double entered = stepUntil("B enter");
        ASSERT_GE(entered, 0.0);
        EXPECT_NEAR(entered - loaded, c.wait, 2.5 * kFrame);
        // B enters when the cross-fade starts, and it is the running scene only after the fade has
        // ended.
        host().advance(LoadingScene::kEndFadeDuration + 2 * kFrame);
        EXPECT_EQ(stage::Director::getInstance().getRunningScene(), destination);
        EXPECT_EQ(count("B load"), 1u) << "not again when it entered";
        EXPECT_EQ(queue().getActiveContext(), destination);
    }
}

TEST_F(LoadingSceneTest, theLoadingSceneShowsItsLookAndReleasesNothing)
{
    RecordingScene* a = dynamic_cast<RecordingScene*>(stage::Director::getInstance().getRunningScene());
    ASSERT_NE(a, nullptr);
    LoadingScene* loading = TimedLoadingScene::create(1.0f, makeB(0), journal);
    EXPECT_FALSE(loading->getReleaseFlag());
    EXPECT_TRUE(a->getReleaseFlag());
    Scene::goToLoadingScene(loading);
    host().step();
    bool label = false;
    for (stage::Node* child : loading->getChildren())
        if (auto* text = dynamic_cast<stage::Label*>(child))
            label = text->getString() == "Loading" && text->getFontName() == "Arial" && text->getFontSize() == 50.0f &&
                    text->getPosition() == stage::Vector2(320, 568);
    EXPECT_TRUE(label);
    EXPECT_EQ(count("B load"), 0u) << "the destination is built only once the loading scene is on stage";
}

TEST_F(LoadingSceneTest, aSizeChangeBeforeTheLoadReachesTheDestinationAfterIt)
{
    LoadingScene* loading = TimedLoadingScene::create(0.0f, makeB(0), journal);
    Scene::goToLoadingScene(loading);
    // No frame has been stepped yet, so the factory has not run and there is no B to tell. The
    // change has to be remembered and passed on between B's load and its entry.
    loading->onApplicationSizeChanged();
    EXPECT_TRUE(journal.lines.empty()) << "no destination yet";
    stepUntil("B enter");
    EXPECT_EQ(linesWith("B "), (std::vector<std::string>{"B load", "B size", "B enter"}));
}

TEST_F(LoadingSceneTest, aGivenDestinationHearsASizeChangeAtOnceAndAgainAfterItsLoad)
{
    RecordingScene* b = RecordingScene::create("B", journal);
    // Here B exists from the start, so it hears the change immediately. It hears it again after
    // loading, since the load may build content that missed the first call.
    LoadingScene* loading = LoadingScene::create(b);
    ASSERT_NE(loading, nullptr);
    loading->onApplicationSizeChanged();
    EXPECT_EQ(journal.text(), "B size");
    Scene::goToLoadingScene(loading);
    stepUntil("B enter");
    EXPECT_EQ(linesWith("B "), (std::vector<std::string>{"B size", "B load", "B size", "B enter"}));
}

TEST_F(LoadingSceneTest, goingToANewSceneWithALoadingSceneMakesItTheDestination)
{
    // The loading scene has neither a factory nor a destination of its own until goToNewScene()
    // gives it B.
    LoadingScene* loading = TimedLoadingScene::create(0.0f, nullptr, journal);
    RecordingScene* b = RecordingScene::create("B", journal);
    Scene::goToNewScene(b, loading);
    EXPECT_EQ(loading->getDestinationScene(), b);
    stepUntil("B enter");
    host().advance(1.0);
    EXPECT_EQ(stage::Director::getInstance().getRunningScene(), b);
    EXPECT_EQ(count("B load"), 1u);
}

} // namespace
} // namespace korvane::test
