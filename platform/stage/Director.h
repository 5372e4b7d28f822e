// The director: the view, the running scene and scene switches, the frame's services (scheduler,
// actions, input) and one frame of the loop.
#pragma once

#include "platform/stage/Action.h"
#include "platform/stage/Counted.h"
#include "platform/stage/Geometry.h"
#include "platform/stage/Input.h"
#include "platform/stage/Scheduler.h"

#include <string>

namespace stage {

class Scene;
class CrossFade;

// The drawing surface: a frame size in pixels and the design resolution laid over it.
class View : public Counted
{
public:
    // The fixed-height policy: the design height stays, the design width follows the frame's
    // aspect ratio. It is the only policy the layer implements; other codes keep the design size.
    static constexpr int kPolicyFixedHeight = 3;

    static View* create(const std::string& title) { return stage::create<View>(title); }
    explicit View(std::string title);
    bool init() { return true; }

    // The frame size a new view starts with: the device's screen (the host sets it).
    static void setDefaultFrameSize(const Size& size);
    static Size getDefaultFrameSize();

    const std::string& getTitle() const { return title_; }
    void setFrameSize(const Size& size);
    const Size& getFrameSize() const { return frameSize_; }
    void setDesignResolutionSize(float width, float height, int policy);
    // The design resolution after the policy (the frame size when none was set).
    Size getDesignResolutionSize() const;
    int getResolutionPolicy() const { return policy_; }
    // Frame pixels per design point.
    float getScale() const;

private:
    void applyPolicy();

    std::string title_;
    Size frameSize_{640.0f, 1136.0f};
    Size requestedDesign_;
    Size design_;
    int policy_ = -1;
};

class Director
{
public:
    static Director& getInstance();

    View* getView() const { return view_; }
    void setView(View* view);

    // Runs the first scene at once (its onEnter and onEnterTransitionEnded run in this call).
    void runWithScene(Scene* scene);
    // Asks for a switch, directly or through a CrossFade; it takes effect at the end of the frame
    // that asked (a later request in the same frame wins). A switch asked while a transition runs
    // waits until it has finished.
    void replaceScene(Scene* scene);
    // The running scene: the transition while one runs.
    Scene* getRunningScene() const { return running_; }
    bool isSwitchPending() const { return next_ != nullptr; }

    // Window size: the design resolution (the frame size without one). Visible size: the same
    // under the fixed-height policy, which shows the whole design.
    Size getWinSize() const;
    Size getVisibleSize() const;
    Vector2 getVisibleOrigin() const { return {}; }
    void setContentScaleFactor(float f) { contentScale_ = f; }
    float getContentScaleFactor() const { return contentScale_; }
    void setAnimationInterval(double seconds) { animationInterval_ = seconds; }
    double getAnimationInterval() const { return animationInterval_; }
    // While stopped, frames run nothing.
    void stopAnimation() { animating_ = false; }
    void startAnimation() { animating_ = true; }
    bool isAnimating() const { return animating_; }

    Scheduler& getScheduler() { return scheduler_; }
    ActionManager& getActionManager() { return actions_; }
    InputDispatcher& getInputDispatcher() { return input_; }
    uint64_t getFrameCount() const { return frames_; }

    // One frame: the main-thread queue, actions, updates and timers, the pending scene switch,
    // then the release pool is drained.
    void mainLoop(float dt);

    // Ends every scene, drops every schedule, action, listener and queued function and drains the
    // release pool: a fresh stage for the next host.
    void reset();

private:
    friend class CrossFade;
    Director() = default;
    void applyPendingScene();
    void transitionFinished(CrossFade* transition);

    View* view_ = nullptr;
    Scene* running_ = nullptr;
    Scene* next_ = nullptr;
    CrossFade* finishedTransition_ = nullptr;
    float contentScale_ = 1.0f;
    double animationInterval_ = 1.0 / 60.0;
    bool animating_ = true;
    uint64_t frames_ = 0;
    Scheduler scheduler_;
    ActionManager actions_;
    InputDispatcher input_;
};

} // namespace stage
