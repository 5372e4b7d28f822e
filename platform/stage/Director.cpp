/*
 * Keeps the stage's view and current scene and steps them one frame at a time. While a scene runs,
 * a switch is only noted when asked for: replaceScene parks the new scene in next_,
 * transitionFinished records a finished CrossFade, and mainLoop acts on both once actions and
 * timers have run. The director owns one reference to each of view_, running_ and next_, whereas
 * finishedTransition_ is a bare pointer.
 */
#include "platform/stage/Director.h"

#include "platform/stage/Log.h"
#include "platform/stage/Scene.h"
#include "platform/stage/Services.h"

namespace stage {

namespace {
Size& defaultFrame()
{
    static Size size(640.0f, 1136.0f);
    return size;
}
} // namespace

View::View(std::string title) : title_(std::move(title)), frameSize_(defaultFrame()) {}

void View::setDefaultFrameSize(const Size& size)
{
    defaultFrame() = size;
}

Size View::getDefaultFrameSize()
{
    return defaultFrame();
}

void View::setFrameSize(const Size& size)
{
    frameSize_ = size;
    applyPolicy();
}

void View::setDesignResolutionSize(float width, float height, int policy)
{
    requestedDesign_ = Size(width, height);
    policy_ = policy;
    if (policy != kPolicyFixedHeight)
        logWarning("resolution policy %d is not supported; the design size is kept as given", policy);
    applyPolicy();
}

void View::applyPolicy()
{
    if (policy_ < 0)
        return;
    design_ = requestedDesign_;
    // A requested design of 640 x 960 on a 640 x 1136 frame becomes 960 * 640 / 1136, about 541
    // wide. The height checks keep the division defined.
    if (policy_ == kPolicyFixedHeight && frameSize_.height > 0.0f && requestedDesign_.height > 0.0f)
        design_.width = requestedDesign_.height * frameSize_.width / frameSize_.height;
}

Size View::getDesignResolutionSize() const
{
    return policy_ < 0 ? frameSize_ : design_;
}

float View::getScale() const
{
    Size design = getDesignResolutionSize();
    return design.height > 0.0f ? frameSize_.height / design.height : 1.0f;
}

Director& Director::getInstance()
{
    // Never destroyed: nodes freed during static destruction still reach their services.
    static Director* director = new Director;
    return *director;
}

void Director::setView(View* view)
{
    if (view == view_)
        return;
    // Retaining first means that releasing the old view cannot free the new one, even if the old
    // view held its last other reference.
    if (view != nullptr)
        view->retain();
    if (view_ != nullptr)
        view_->release();
    view_ = view;
}

Size Director::getWinSize() const
{
    return view_ != nullptr ? view_->getDesignResolutionSize() : Size();
}

Size Director::getVisibleSize() const
{
    return getWinSize();
}

void Director::runWithScene(Scene* scene)
{
    if (scene == nullptr)
    {
        logWarning("runWithScene: a null scene is ignored");
        return;
    }
    if (running_ != nullptr)
    {
        logWarning("runWithScene: a scene runs already; it is replaced instead");
        replaceScene(scene);
        return;
    }
    scene->retain();
    running_ = scene;
    scene->onEnter();
    scene->onEnterTransitionEnded();
}

void Director::replaceScene(Scene* scene)
{
    if (scene == nullptr)
    {
        logWarning("replaceScene: a null scene is ignored");
        return;
    }
    if (running_ == nullptr)
    {
        runWithScene(scene);
        return;
    }
    // Retained before the earlier request is released, so asking twice for the same scene cannot
    // free it in between.
    scene->retain();
    if (next_ != nullptr)
        next_->release();
    next_ = scene;
}

void Director::transitionFinished(CrossFade* transition)
{
    finishedTransition_ = transition;
}

void Director::applyPendingScene()
{
    // The pointer is compared before it is used, so a transition that is no longer running_ is
    // dropped without being touched.
    if (finishedTransition_ != nullptr && finishedTransition_ == running_)
    {
        CrossFade* transition = finishedTransition_;
        finishedTransition_ = nullptr;
        Scene* incoming = transition->getIncomingScene();
        // running_ needs its own reference, taken while the transition still exists; the release
        // at the end of this block gives up the one held on the transition.
        incoming->retain();
        running_ = incoming;
        transition->onExitTransitionDidStart();
        transition->onExit();
        transition->cleanup();
        input_.setEnabled(true);
        incoming->onEnterTransitionEnded();
        transition->release();
    }
    finishedTransition_ = nullptr;
    if (next_ == nullptr)
        return;
    if (auto* transition = dynamic_cast<CrossFade*>(running_))
        if (!transition->isFinished())
            return;  // the switch waits for the running transition
    // The reference held by next_ passes to running_ without another retain. next_ is cleared
    // before any callback, so a switch asked for by one is kept for a later frame.
    Scene* next = next_;
    next_ = nullptr;
    Scene* old = running_;
    if (auto* transition = dynamic_cast<CrossFade*>(next))
    {
        running_ = transition;
        transition->setOutgoing(old);
        transition->onEnter();
        transition->onEnterTransitionEnded();
        return;
    }
    // The old scene hears its exit calls while it is still running_, and running_ moves on before
    // the release, so it is not left pointing at a freed scene.
    old->onExitTransitionDidStart();
    old->onExit();
    old->cleanup();
    running_ = next;
    old->release();
    next->onEnter();
    next->onEnterTransitionEnded();
}

void Director::mainLoop(float dt)
{
    if (!animating_)
        return;
    ++frames_;
    scheduler_.runMainThreadQueue();
    actions_.update(dt);
    scheduler_.tick(dt);
    applyPendingScene();
    ReleasePool::instance().drain();
}

void Director::reset()
{
    if (next_ != nullptr)
    {
        next_->release();
        next_ = nullptr;
    }
    finishedTransition_ = nullptr;
    if (running_ != nullptr)
    {
        Scene* running = running_;
        running_ = nullptr;
        if (auto* transition = dynamic_cast<CrossFade*>(running))
            transition->abandon();
        // Exit calls go only to a scene that is running; cleanup and release happen either way.
        if (running->isRunning())
        {
            running->onExitTransitionDidStart();
            running->onExit();
        }
        running->cleanup();
        running->release();
    }
    // The pool is drained before the services are emptied and again afterwards, so that objects
    // released by the emptying are freed too.
    ReleasePool::instance().drain();
    scheduler_.unscheduleAll();
    scheduler_.clearMainThreadQueue();
    actions_.removeAll();
    input_.removeAll();
    input_.setEnabled(true);
    setView(nullptr);
    contentScale_ = 1.0f;
    animationInterval_ = 1.0 / 60.0;
    animating_ = true;
    frames_ = 0;
    ReleasePool::instance().drain();
    resetContentServices();
}

} // namespace stage
