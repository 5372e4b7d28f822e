/*
 * Follows scenes through direct switches and cross fades, then checks how a view adapts to the
 * screen and how an application hears of its life cycle. A switch is only queued when asked for
 * and takes place at the end of a frame, so the tests look at the log both before and after a
 * step. Each test makes its own host after its log, so the log is destroyed later and scenes freed
 * with the host can still write to it.
 */
#include "platform/stage/Application.h"
#include "platform/stage/Director.h"
#include "platform/stage/HeadlessHost.h"
#include "platform/stage/Scene.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

using namespace stage;

namespace {

class HookScene : public Scene
{
public:
    // The log pointer is borrowed, and even the destructor uses it, so the log must outlive the
    // scene.
    HookScene(std::vector<std::string>* log, std::string id) : log_(log), id_(std::move(id)) {}
    ~HookScene() override { log_->push_back(id_ + ".deleted"); }
    // As in the other hooks, the base class runs first and the entry is written once its work is
    // done.
    void onEnter() override { Scene::onEnter(); log_->push_back(id_ + ".enter"); }
    void onEnterTransitionEnded() override { Scene::onEnterTransitionEnded(); log_->push_back(id_ + ".entered"); }
    void onExitTransitionDidStart() override { Scene::onExitTransitionDidStart(); log_->push_back(id_ + ".leaving"); }
    void onExit() override { Scene::onExit(); log_->push_back(id_ + ".exit"); }

private:
    std::vector<std::string>* log_;
    std::string id_;
};

using Log = std::vector<std::string>;

} // namespace

TEST(StageSceneTest, directReplaceRunsAllFourHooksAtTheEndOfTheAskingFrame)
{
    Log log;
    HeadlessHost host;
    Director& director = Director::getInstance();
    director.runWithScene(create<HookScene>(&log, "a"));
    EXPECT_EQ(log, (Log{"a.enter", "a.entered"}));
    // Ends the frame so that the pool lets go of scene a. The Director then holds it, and the
    // later switch can free it at once.
    host.step();

    log.clear();
    auto* b = create<HookScene>(&log, "b");
    director.replaceScene(b);
    EXPECT_TRUE(log.empty());
    // HookScene does not override className, so the name of its base class comes back.
    EXPECT_EQ(director.getRunningScene()->className(), std::string("Scene"));
    host.step();
    // The old scene is left and deleted before the new one enters, so in a direct switch the two
    // are never on stage together.
    EXPECT_EQ(log, (Log{"a.leaving", "a.exit", "a.deleted", "b.enter", "b.entered"}));
    EXPECT_EQ(director.getRunningScene(), b);
}

TEST(StageSceneTest, crossFadeRunsTheHooksAtItsStartAndItsEnd)
{
    Log log;
    HeadlessHost host;
    Director& director = Director::getInstance();
    director.runWithScene(create<HookScene>(&log, "a"));
    host.step();
    log.clear();

    auto* b = create<HookScene>(&log, "b");
    // The fade is a scene itself and carries the incoming one. It is what the Director reports as
    // running until the fade ends.
    CrossFade* fade = CrossFade::create(0.25f, b);
    EXPECT_EQ(fade->getIncomingScene(), b);
    EXPECT_FLOAT_EQ(fade->getDuration(), 0.25f);
    director.replaceScene(fade);
    host.step();
    // Scene b is on stage already, while a has only begun to leave: its exit and b's "entered"
    // wait for the end of the fade.
    EXPECT_EQ(log, (Log{"a.leaving", "b.enter"}));
    EXPECT_EQ(director.getRunningScene(), fade);
    EXPECT_FALSE(director.getInputDispatcher().isEnabled());

    // 15 frames of 1/60 s make the 0.25 s; the end comes in the last of them.
    host.advance(14.0 / 60.0);
    EXPECT_EQ(log, (Log{"a.leaving", "b.enter"}));
    // The step that started the fade added no progress, so 14 of the 15 frames are done here.
    EXPECT_NEAR(fade->getProgress(), 14.0 / 15.0, 1e-4);
    host.step();
    EXPECT_EQ(log, (Log{"a.leaving", "b.enter", "a.exit", "a.deleted", "b.entered"}));
    EXPECT_EQ(director.getRunningScene(), b);
    EXPECT_TRUE(director.getInputDispatcher().isEnabled());
}

TEST(StageSceneTest, aSwitchAskedDuringATransitionWaitsForItsEnd)
{
    Log log;
    HeadlessHost host;
    Director& director = Director::getInstance();
    director.runWithScene(create<HookScene>(&log, "a"));
    director.replaceScene(CrossFade::create(0.5f, create<HookScene>(&log, "b")));
    host.step();
    // Asked for while the fade of 30 frames has just begun. After 15 frames it is still running,
    // and the 30 that follow are enough to finish it and bring in c.
    auto* c = create<HookScene>(&log, "c");
    director.replaceScene(c);
    host.advance(0.25);
    EXPECT_NE(director.getRunningScene(), c);
    host.advance(0.5);
    EXPECT_EQ(director.getRunningScene(), c);
    EXPECT_EQ(log.back(), "c.entered");
    // Searched for anywhere in the log, because the test does not fix where b's deletion falls
    // among the other entries.
    EXPECT_NE(std::find(log.begin(), log.end(), "b.deleted"), log.end());
}

TEST(StageSceneTest, aKeyedStepThatReplacesItsSceneRunsOnceOnTheFirstFrame)
{
    HeadlessHost host;
    Director& director = Director::getInstance();
    Scene* splash = Scene::create();
    director.runWithScene(splash);
    int runs = 0;
    // With interval 0 the step would run in each of the 30 frames if splash stayed. The switch at
    // the end of the first frame takes it off stage, so the count stops at 1.
    splash->schedule(
        [&](float) {
            ++runs;
            director.replaceScene(Scene::create());
        },
        0.0f, "init");
    host.advance(0.5);
    EXPECT_EQ(runs, 1);
}

TEST(StageSceneTest, fixedHeightPolicyKeepsTheDesignHeightAndFollowsTheFrameAspect)
{
    // Passing false leaves the host without a view, so the test can set one as an application
    // would.
    HeadlessHost host(Size(720.0f, 1280.0f), false);
    Director& director = Director::getInstance();
    EXPECT_EQ(director.getView(), nullptr);
    director.setView(View::create("My Game"));
    View* view = director.getView();
    EXPECT_EQ(view->getTitle(), "My Game");
    EXPECT_EQ(view->getFrameSize(), Size(720.0f, 1280.0f));

    view->setDesignResolutionSize(640.0f, 1136.0f, View::kPolicyFixedHeight);
    EXPECT_FLOAT_EQ(director.getWinSize().height, 1136.0f);
    // The policy keeps the height asked for and derives the width from the frame, so the requested
    // 640 gives way to 639.
    EXPECT_FLOAT_EQ(director.getWinSize().width, 639.0f);  // 1136 * 720 / 1280
    EXPECT_EQ(director.getVisibleSize(), director.getWinSize());
    EXPECT_FLOAT_EQ(view->getScale(), 1280.0f / 1136.0f);

    host.changeScreenSize(1536, 2048);
    // The view applies its policy again when the screen changes; the design size need not be set a
    // second time.
    EXPECT_FLOAT_EQ(director.getWinSize().width, 852.0f);  // 1136 * 1536 / 2048
    EXPECT_FLOAT_EQ(director.getWinSize().height, 1136.0f);
}

namespace {

// Stands in for a game's application class: it sets up view and scene at launch, stops frames in
// the background, and logs each call for the test to compare.
class ShellApp : public Application
{
public:
    explicit ShellApp(Log* log) : log_(log) {}
    bool onLaunch() override
    {
        Director& director = Director::getInstance();
        // Keeps a view that the host may already have set and makes one only if there is none.
        if (director.getView() == nullptr)
            director.setView(View::create("My Game"));
        director.setAnimationInterval(1.0 / 60.0);
        director.runWithScene(Scene::create());
        log_->push_back("launch");
        return true;
    }
    void onEnterBackground() override
    {
        Director::getInstance().stopAnimation();
        log_->push_back("background");
    }
    void onEnterForeground() override
    {
        Director::getInstance().startAnimation();
        log_->push_back("foreground");
    }
    void onScreenSizeChanged(int w, int h) override { log_->push_back("size " + std::to_string(w) + "x" + std::to_string(h)); }

private:
    Log* log_;
};

} // namespace

TEST(StageSceneTest, applicationShellPassesTheLifeCycleToTheDelegate)
{
    Log log;
    HeadlessHost host(Size(640.0f, 1136.0f), false);
    ShellApp app(&log);
    // Constructing the application is enough to register it as the current instance.
    EXPECT_EQ(Application::getInstance(), &app);
    EXPECT_EQ(app.getCurrentLanguageCode(), "en");
    ASSERT_TRUE(host.launch(app));
    GlContextAttributes attrs = host.getContextAttributes();
    // Only the sum of the colour bits is checked, not how they are split between the channels.
    EXPECT_EQ(attrs.red + attrs.green + attrs.blue + attrs.alpha, 32);
    EXPECT_EQ(attrs.depth, 24);
    EXPECT_EQ(attrs.stencil, 8);

    int frames = 0;
    Director::getInstance().getRunningScene()->schedule([&](float) { ++frames; }, 0.0f, "count");
    host.advance(3.0 / 60.0);
    host.enterBackground();
    host.advance(3.0 / 60.0);  // animation stopped: frames run nothing
    host.enterForeground();
    host.advance(2.0 / 60.0);
    host.changeScreenSize(800, 1280);
    // 3 frames before the pause and 2 after it; the 3 in the background are neither run nor made
    // up later.
    EXPECT_EQ(frames, 5);
    EXPECT_EQ(log, (Log{"launch", "background", "foreground", "size 800x1280"}));

    Application::setCurrentLanguageCode("de");
    EXPECT_EQ(app.getCurrentLanguageCode(), "de");
    // The language is static and outlives this test, so it is put back for the tests that follow.
    Application::setCurrentLanguageCode("en");
}
