/*
 * Sizes a scene to the window and runs a timed change from one scene to another. On entering, the
 * transition starts a per-frame timer that adds up the time; once the duration is reached, finish
 * exits and releases the leaving scene and reports to the director. abandon ends both scenes early
 * without that report. The leaving scene must be handed over before onEnter to get its callbacks.
 */
#include "platform/stage/Scene.h"

#include "platform/stage/Director.h"
#include "platform/stage/Log.h"

namespace stage {

namespace {
constexpr double kEndSlack = 1e-6;
const char* const kTransitionKey = "stage.crossfade";
} // namespace

bool Scene::init()
{
    setContentSize(Director::getInstance().getWinSize());
    return Node::init();
}

CrossFade* CrossFade::create(float duration, Scene* incoming)
{
    return stage::create<CrossFade>(duration, incoming);
}

CrossFade::CrossFade(float duration, Scene* incoming)
    : duration_(duration > 0.0f ? duration : 0.0f), incoming_(incoming)
{
    // The destructor gives this reference back; setOutgoing needs no retain because it takes over
    // one.
    if (incoming_ != nullptr)
        incoming_->retain();
}

CrossFade::~CrossFade()
{
    if (outgoing_ != nullptr)
        outgoing_->release();
    if (incoming_ != nullptr)
        incoming_->release();
}

bool CrossFade::init()
{
    if (incoming_ == nullptr)
    {
        logWarning("CrossFade without an incoming scene");
        return false;
    }
    return Scene::init();
}

float CrossFade::getProgress() const
{
    // A zero duration never reaches the division; it reads 0 until finish has run.
    if (finished_ || duration_ <= 0.0f)
        return finished_ ? 1.0f : 0.0f;
    double p = elapsed_ / duration_;
    return static_cast<float>(p > 1.0 ? 1.0 : p);
}

void CrossFade::setOutgoing(Scene* outgoing)
{
    // The director hands over its own reference.
    outgoing_ = outgoing;
}

void CrossFade::onEnter()
{
    Scene::onEnter();
    Director& director = Director::getInstance();
    director.getInputDispatcher().setEnabled(false);
    if (outgoing_ != nullptr)
        outgoing_->onExitTransitionDidStart();
    incoming_->onEnter();
    incomingEntered_ = true;
    elapsed_ = 0.0;
    schedule(
        [this](float dt) {
            elapsed_ += dt;
            // The slack keeps a sum of deltas just short of the duration from costing another
            // frame.
            if (elapsed_ + kEndSlack >= duration_)
                finish();
        },
        0.0f, kTransitionKey);
}

void CrossFade::finish()
{
    if (finished_)
        return;
    finished_ = true;
    unschedule(kTransitionKey);
    if (outgoing_ != nullptr)
    {
        // The member is cleared before the callbacks, so the destructor can't release the scene a
        // second time.
        Scene* outgoing = outgoing_;
        outgoing_ = nullptr;
        outgoing->onExit();
        outgoing->cleanup();
        outgoing->release();
    }
    Director::getInstance().transitionFinished(this);
}

void CrossFade::abandon()
{
    if (outgoing_ != nullptr)
    {
        Scene* outgoing = outgoing_;
        outgoing_ = nullptr;
        if (outgoing->isRunning())
            outgoing->onExit();
        outgoing->cleanup();
        outgoing->release();
    }
    // A scene whose onEnter has not run gets the clean-up alone.
    if (incomingEntered_ && incoming_->isRunning())
    {
        incoming_->onExitTransitionDidStart();
        incoming_->onExit();
    }
    incoming_->cleanup();
    finished_ = true;
}

} // namespace stage
