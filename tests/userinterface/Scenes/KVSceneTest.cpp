// The screen base on the headless stage: its modal root, the back key, the one-time load and when
// its modal context becomes active.
#include "platform/stage/Director.h"
#include "platform/stage/Input.h"
#include "tests/support/KVAssertGuard.h"
#include "tests/userinterface/KVRecordingScenes.h"
#include "utility/KVAssertException.h"

#include <algorithm>

namespace korvane::test {
namespace {

using userinterface::Scene;

// Checks the behaviour that screens inherit from Scene, using recording scenes whose journal lines
// show when they load, enter or receive the back key. The tests put scenes on the director and
// step the host, because scene changes and key input are judged after a frame has run. Two of them
// follow a whole change of screen: one through a cross-fade, where the modal queue has to wait,
// and one through a loading scene.
class SceneTest : public FreshUserInterface
{
protected:
    std::size_t count(const std::string& line) const
    {
        return static_cast<std::size_t>(std::count(journal.lines.begin(), journal.lines.end(), line));
    }
};

// Content that brings its own modal root.
class SceneWithRoot : public Scene
{
public:
    // The root is added before the base init runs, so that init finds a node of that name and uses
    // it. The test confirms this by the child count of 1: no second root was added.
    bool init() override
    {
        own = stage::Node::create();
        addChild(own, 5, kModalRootName);
        return Scene::init();
    }
    stage::Node* own = nullptr;
};

TEST_F(SceneTest, modalsGoUnderTheModalRootAboveTheContent)
{
    RecordingScene* scene = RecordingScene::create("S", journal);
    stage::Node* root = scene->getModalRoot();
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(root->getName(), "modalsParentNode");
    EXPECT_EQ(root->getLocalZOrder(), 100);
    EXPECT_EQ(root->getParent(), scene);
    stage::Node* content = stage::Node::create();
    // The content is added after the root, yet its z-order of 99 keeps it below the root's 100 in
    // the sorted children.
    scene->addChild(content, 99);
    EXPECT_EQ(scene->getChildren().back(), root) << "drawn after content below z-order 100";

    auto* own = stage::create<SceneWithRoot>();
    EXPECT_EQ(own->getModalRoot(), own->own);
    EXPECT_EQ(own->getChildrenCount(), 1u);
}

TEST_F(SceneTest, onlyAReleasedBackKeyReachesTheScreen)
{
    struct Case
    {
        const char* name;
        std::function<void(stage::HeadlessHost&)> keys;
        std::size_t backs;
    };
    const Case kCases[] = {
        {"press and release", [](stage::HeadlessHost& h) { h.backKey(); }, 1},
        {"press alone", [](stage::HeadlessHost& h) { h.pressKey(stage::KeyListener::kKeyBack); }, 0},
        {"another key", [](stage::HeadlessHost& h) { h.pressKey(5); h.releaseKey(5); }, 0},
    };
    for (const Case& c : kCases)
    {
        SCOPED_TRACE(c.name);
        journal.clear();
        // Each case starts from a cleared director, so it needs a new view before a scene can run.
        // Otherwise the scene of the previous case would still be there.
        stage::Director::getInstance().reset();
        stage::Director::getInstance().setView(stage::View::create("headless"));
        stage::Director::getInstance().runWithScene(RecordingScene::create("S", journal));
        c.keys(host());
        host().step();
        EXPECT_EQ(count("S back"), c.backs);
    }
}

TEST_F(SceneTest, aSceneLoadsOnceAlsoWhenItEntersAgain)
{
    // The handle keeps A alive while B replaces it, so that the same object can enter a second
    // time.
    stage::Handle<RecordingScene> a(RecordingScene::create("A", journal));
    stage::Director& director = stage::Director::getInstance();
    director.runWithScene(a.get());
    director.replaceScene(RecordingScene::create("B", journal));
    host().step();
    director.replaceScene(a.get());
    host().step();
    EXPECT_EQ(count("A enter"), 2u);
    EXPECT_EQ(count("A load"), 1u);
    EXPECT_TRUE(a->isLoaded());
}

TEST_F(SceneTest, aSecondLoadFailsItsCheckWhenChecksThrow)
{
    RecordingScene* scene = RecordingScene::create("S", journal);
    scene->onLoad();
    // Checks throw only while this object lives. The first load comes before it, and the second
    // must fail inside it.
    AssertThrowingScope throwing;
    EXPECT_THROW(scene->onLoad(), utility::AssertException);
}

TEST_F(SceneTest, aModalEnqueuedDuringTheEnteringTransitionShowsOnlyAfterIt)
{
    stage::Director::getInstance().runWithScene(RecordingScene::create("A", journal));
    RecordingScene* b = RecordingScene::create("B", journal);
    // The cast selects the overload that takes a loading scene rather than the one that takes a
    // flag. A null one means a direct cross-fade.
    Scene::goToNewScene(b, static_cast<userinterface::LoadingScene*>(nullptr));
    host().step();
    ASSERT_EQ(count("B enter"), 1u) << "the cross-fade has started";
    EXPECT_EQ(queue().getActiveContext(), nullptr) << "the leaving screen's context went at its start";
    auto* modal = RecordingDefaultModal::create("M", journal);
    queue().enqueueModal(modal);
    // One frame of the fade has already run, so this stops one frame short of its end and the
    // modal must still be waiting. The three frames that follow carry it past the end, where B's
    // context becomes active and the modal is attached.
    host().advance(Scene::kLoadingSceneFadeDuration - 2 * stage::HeadlessHost::kFrameSeconds);
    EXPECT_EQ(modal->getParent(), nullptr);
    host().advance(3 * stage::HeadlessHost::kFrameSeconds);
    EXPECT_EQ(queue().getActiveContext(), b);
    EXPECT_EQ(modal->getParent(), b->getModalRoot());
}

TEST_F(SceneTest, goingToANewSceneThroughALoadingSceneWrapsItWithoutATransition)
{
    stage::Director& director = stage::Director::getInstance();
    director.runWithScene(RecordingScene::create("A", journal));
    Scene::goToNewScene(RecordingScene::create("B", journal), true);
    host().step();
    // After a single frame the running scene is the loading scene itself, which it would not be
    // during a transition.
    auto* loading = dynamic_cast<userinterface::LoadingScene*>(director.getRunningScene());
    ASSERT_NE(loading, nullptr);
    host().advance(1.0);
    EXPECT_EQ(count("B load"), 1u);
    EXPECT_NE(dynamic_cast<RecordingScene*>(director.getRunningScene()), nullptr);
}

} // namespace
} // namespace korvane::test
