/*
 * Implements the stock actions on top of the advance and update scheme of the base classes. Simple
 * actions read their start value from the node in startWithTarget and set an absolute value from
 * it in update, so frames can be uneven without errors adding up. Composites override advance
 * instead: they pass time to their children, return what is left over, and check stopped_ after
 * calls into a child, since a child may stop the whole tree. Clones and reverses are built from
 * the parameters and carry no progress.
 */
#include "platform/stage/Actions.h"

#include "platform/stage/FrameDisplay.h"
#include "platform/stage/Log.h"
#include "platform/stage/Node.h"

#include <algorithm>
#include <cmath>

namespace stage {

namespace {
uint8_t lerpByte(uint8_t from, uint8_t to, float t)
{
    // From 0 to 255 at t = 0.5 gives 127.5, rounded to 128. An ease may push t past 1: from 200 to
    // 255 at 1.2 gives 266, which the clamp brings to 255 before it is narrowed to a byte.
    float v = static_cast<float>(from) + (static_cast<float>(to) - static_cast<float>(from)) * t;
    v = std::min(255.0f, std::max(0.0f, v));
    return static_cast<uint8_t>(std::lround(v));
}

FiniteTimeAction* noReverse(const char* name)
{
    // The null result is what a composite checks for when it reverses its children.
    logWarning("%s has no reverse", name);
    return nullptr;
}

float clamp01(float t)
{
    return std::min(1.0f, std::max(0.0f, t));
}
} // namespace

// Moves and scales.

void MoveTo::startWithTarget(Node* target)
{
    ActionInterval::startWithTarget(target);
    // Read at each start rather than at creation, so the same action can be restarted from
    // wherever the node is by then. The target must not be null.
    from_ = target->getPosition();
}

void MoveTo::update(float t)
{
    // stop clears target_, so an update that comes after it changes nothing.
    if (target_)
        target_->setPosition(from_ + (to_ - from_) * t);
}

FiniteTimeAction* MoveTo::clone() const { return MoveTo::create(duration_, to_); }
FiniteTimeAction* MoveTo::reverse() const { return noReverse(className()); }

void MoveBy::startWithTarget(Node* target)
{
    ActionInterval::startWithTarget(target);
    from_ = target->getPosition();
}

void MoveBy::update(float t)
{
    // Worked out from the start point, not the current one: a position set by other code while
    // this runs is overwritten at the next update.
    if (target_)
        target_->setPosition(from_ + by_ * t);
}

FiniteTimeAction* MoveBy::clone() const { return MoveBy::create(duration_, by_); }
FiniteTimeAction* MoveBy::reverse() const { return MoveBy::create(duration_, -by_); }

void ScaleTo::startWithTarget(Node* target)
{
    ActionInterval::startWithTarget(target);
    fromX_ = target->getScaleX();
    fromY_ = target->getScaleY();
}

void ScaleTo::update(float t)
{
    if (target_)
        target_->setScale(fromX_ + (toX_ - fromX_) * t, fromY_ + (toY_ - fromY_) * t);
}

FiniteTimeAction* ScaleTo::clone() const { return ScaleTo::create(duration_, toX_, toY_); }
FiniteTimeAction* ScaleTo::reverse() const { return noReverse(className()); }

void ScaleBy::startWithTarget(Node* target)
{
    ActionInterval::startWithTarget(target);
    fromX_ = target->getScaleX();
    fromY_ = target->getScaleY();
}

void ScaleBy::update(float t)
{
    // The goal is start times factor: a scale of 2 with factor 1.5 heads for 3 and stands at 2.5
    // when t is 0.5.
    if (target_)
        target_->setScale(fromX_ + (fromX_ * byX_ - fromX_) * t, fromY_ + (fromY_ * byY_ - fromY_) * t);
}

FiniteTimeAction* ScaleBy::clone() const { return ScaleBy::create(duration_, byX_, byY_); }

FiniteTimeAction* ScaleBy::reverse() const
{
    // The way back uses reciprocals, 2 becoming 0.5, and a factor of 0 has none.
    if (byX_ == 0.0f || byY_ == 0.0f)
        return noReverse(className());
    return ScaleBy::create(duration_, 1.0f / byX_, 1.0f / byY_);
}

// Turns.

void RotateTo::startWithTarget(Node* target)
{
    ActionInterval::startWithTarget(target);
    from_ = target->getRotation();
    // fmod leaves a turn between -360 and 360 with the sign of the difference; the two checks
    // bring it into -180 to 180. From 350 to 10 the difference is -340, which becomes +20, so the
    // node ends at 370. A half turn keeps its sign.
    float turn = std::fmod(to_ - from_, 360.0f);
    if (turn > 180.0f)
        turn -= 360.0f;
    if (turn < -180.0f)
        turn += 360.0f;
    turn_ = turn;
}

void RotateTo::update(float t)
{
    if (target_)
        target_->setRotation(from_ + turn_ * t);
}

FiniteTimeAction* RotateTo::clone() const { return RotateTo::create(duration_, to_); }
FiniteTimeAction* RotateTo::reverse() const { return noReverse(className()); }

void RotateBy::startWithTarget(Node* target)
{
    ActionInterval::startWithTarget(target);
    from_ = target->getRotation();
}

void RotateBy::update(float t)
{
    if (target_)
        target_->setRotation(from_ + by_ * t);
}

FiniteTimeAction* RotateBy::clone() const { return RotateBy::create(duration_, by_); }
FiniteTimeAction* RotateBy::reverse() const { return RotateBy::create(duration_, -by_); }

// Fades and tints.

void FadeTo::startWithTarget(Node* target)
{
    ActionInterval::startWithTarget(target);
    from_ = target->getOpacity();
}

void FadeTo::update(float t)
{
    if (target_)
        target_->setOpacity(lerpByte(from_, to_, t));
}

FiniteTimeAction* FadeTo::clone() const { return FadeTo::create(duration_, to_); }
FiniteTimeAction* FadeTo::reverse() const { return noReverse(className()); }
FiniteTimeAction* FadeIn::clone() const { return FadeIn::create(duration_); }
// The opposite fade runs to the fixed end, 0 here, and not to the opacity the node had before.
// Neither fade sets a start value: FadeIn on a node already at 255 shows no change.
FiniteTimeAction* FadeIn::reverse() const { return FadeOut::create(duration_); }
FiniteTimeAction* FadeOut::clone() const { return FadeOut::create(duration_); }
FiniteTimeAction* FadeOut::reverse() const { return FadeIn::create(duration_); }

void TintTo::startWithTarget(Node* target)
{
    ActionInterval::startWithTarget(target);
    from_ = target->getColor();
}

void TintTo::update(float t)
{
    if (target_)
        target_->setColor({lerpByte(from_.r, to_.r, t), lerpByte(from_.g, to_.g, t), lerpByte(from_.b, to_.b, t)});
}

FiniteTimeAction* TintTo::clone() const { return TintTo::create(duration_, to_); }
FiniteTimeAction* TintTo::reverse() const { return noReverse(className()); }

FiniteTimeAction* Delay::clone() const { return Delay::create(duration_); }
FiniteTimeAction* Delay::reverse() const { return Delay::create(duration_); }

// Frames.

FrameAnimation::FrameAnimation(std::vector<std::string> frames, float delayPerFrame)
    : frames_(std::move(frames)), delayPerFrame_(std::max(0.0f, delayPerFrame))
{
    initWithDuration(delayPerFrame_ * static_cast<float>(frames_.size()));
}

void FrameAnimation::startWithTarget(Node* target)
{
    ActionInterval::startWithTarget(target);
    // No index equals -1, so the first update after a restart sets its frame again.
    shown_ = -1;
    // Only a warning: on such a target the animation still takes its full time, with updates that
    // do nothing.
    if (dynamic_cast<FrameDisplay*>(target) == nullptr)
        logWarning("FrameAnimation on \"%s\", which shows no frames", target->getName().c_str());
}

void FrameAnimation::update(float t)
{
    auto* display = dynamic_cast<FrameDisplay*>(target_);
    if (display == nullptr || frames_.empty())
        return;
    long n = static_cast<long>(frames_.size());
    // With 4 frames, t = 0.5 gives index 2, and t = 1 gives 4, which min brings back to 3. The
    // small addend keeps a product such as 1.99999 from falling to the frame before, and the clamp
    // keeps an ease below 0 from giving a negative index.
    long index = std::min(n - 1, static_cast<long>(std::floor(clamp01(t) * static_cast<float>(n) + 1e-4f)));
    if (index == shown_)
        return;
    shown_ = index;
    display->setSpriteFrame(frames_[static_cast<std::size_t>(index)]);
}

FiniteTimeAction* FrameAnimation::clone() const { return FrameAnimation::create(frames_, delayPerFrame_); }

FiniteTimeAction* FrameAnimation::reverse() const
{
    return FrameAnimation::create(std::vector<std::string>(frames_.rbegin(), frames_.rend()), delayPerFrame_);
}

// Instants.

void Call::update(float)
{
    // A copy: the function may stop the action that holds it.
    auto fn = fn_;
    if (fn)
        fn();
}

FiniteTimeAction* Call::clone() const { return Call::create(fn_); }
// The call is its own reverse, so a reversed sequence still makes it, at the mirrored place.
FiniteTimeAction* Call::reverse() const { return Call::create(fn_); }

void Hide::update(float)
{
    if (target_)
        target_->setVisible(false);
}

FiniteTimeAction* Hide::clone() const { return Hide::create(); }
FiniteTimeAction* Hide::reverse() const { return Show::create(); }

void Show::update(float)
{
    if (target_)
        target_->setVisible(true);
}

FiniteTimeAction* Show::clone() const { return Show::create(); }
FiniteTimeAction* Show::reverse() const { return Hide::create(); }

void RemoveSelf::update(float)
{
    if (target_)
        target_->removeFromParent(cleanup_);
}

FiniteTimeAction* RemoveSelf::clone() const { return RemoveSelf::create(cleanup_); }
FiniteTimeAction* RemoveSelf::reverse() const { return RemoveSelf::create(cleanup_); }

// Sequence.

Sequence::Sequence(const std::vector<FiniteTimeAction*>& actions)
{
    actions_.reserve(actions.size());
    float total = 0.0f;
    for (FiniteTimeAction* a : actions)
    {
        if (a == nullptr)
        {
            logWarning("Sequence: a null element is left out");
            continue;
        }
        actions_.emplace_back(a);
        total += a->getDuration();
    }
    initWithDuration(total);
}

void Sequence::startWithTarget(Node* target)
{
    ActionInterval::startWithTarget(target);
    // No child is started here; advance starts each one when it is reached, so it sees what the
    // earlier ones did to the node.
    index_ = 0;
    started_ = false;
}

double Sequence::advance(double dt)
{
    if (done_ || stopped_)
        return dt;
    // With children of 0.25 s and 1 s, a step of 0.5 ends the first, gets 0.25 back and moves the
    // second on by that. The loop continues even with 0 left, which lets instants at the end of a
    // step run at once.
    double remaining = dt;
    while (index_ < actions_.size())
    {
        Handle<FiniteTimeAction> a = actions_[index_];
        if (!started_)
        {
            a->startWithTarget(target_);
            started_ = true;
        }
        double before = remaining;
        remaining = a->advance(remaining);
        elapsed_ += before - remaining;
        // Stopped from inside (a call that stops its node's actions or removes it with clean-up).
        if (stopped_)
            return 0.0;
        if (!a->isDone())
            return 0.0;
        // Moving on and clearing started_ together tells stop that no child is running until the
        // next one starts.
        ++index_;
        started_ = false;
    }
    done_ = true;
    return remaining;
}

void Sequence::update(float t)
{
    // Turns the fraction into time still to go: of 2 s, t = 0.5 with 0.75 elapsed advances by
    // 0.25. At t = 1 a second is added so that rounding cannot leave the last child unfinished;
    // the surplus is dropped. Spawn and Repeat do the same.
    double goal = static_cast<double>(clamp01(t)) * duration_;
    if (t >= 1.0f)
        advance(duration_ + 1.0);
    else if (goal > elapsed_)
        advance(goal - elapsed_);
}

void Sequence::stop()
{
    // Only the current child needs stopping: those before it are done and those after it have not
    // started.
    if (started_ && index_ < actions_.size())
        actions_[index_]->stop();
    ActionInterval::stop();
}

FiniteTimeAction* Sequence::clone() const
{
    std::vector<FiniteTimeAction*> copies;
    for (auto& a : actions_)
        copies.push_back(a->clone());
    return Sequence::create(copies);
}

FiniteTimeAction* Sequence::reverse() const
{
    std::vector<FiniteTimeAction*> reversed;
    for (auto it = actions_.rbegin(); it != actions_.rend(); ++it)
    {
        FiniteTimeAction* r = (*it)->reverse();
        // A null passed on to create would merely be left out, giving a shorter sequence, so one
        // child without a reverse makes the whole result null.
        if (r == nullptr)
            return noReverse(className());
        reversed.push_back(r);
    }
    return Sequence::create(reversed);
}

// Spawn.

Spawn::Spawn(const std::vector<FiniteTimeAction*>& actions)
{
    actions_.reserve(actions.size());
    float longest = 0.0f;
    for (FiniteTimeAction* a : actions)
    {
        if (a == nullptr)
        {
            logWarning("Spawn: a null element is left out");
            continue;
        }
        actions_.emplace_back(a);
        longest = std::max(longest, a->getDuration());
    }
    initWithDuration(longest);
}

void Spawn::startWithTarget(Node* target)
{
    ActionInterval::startWithTarget(target);
    for (auto& a : actions_)
    {
        a->startWithTarget(target);
        if (stopped_)
            return;
    }
}

double Spawn::advance(double dt)
{
    if (done_ || stopped_)
        return dt;
    // Holds the children while they run, as one of them may lead to code that lets the others go.
    std::vector<Handle<FiniteTimeAction>> held = actions_;
    bool all = true;
    for (auto& a : held)
    {
        if (!a->isDone())
            a->advance(dt);
        if (stopped_)
            return 0.0;
        all = all && a->isDone();
    }
    // Counts the full step, whatever each child used. With a longest child of 1 s, two steps of
    // 0.75 reach 1.5, and 0.5 is handed back.
    elapsed_ += dt;
    if (!all)
        return 0.0;
    done_ = true;
    return std::max(0.0, elapsed_ - duration_);
}

void Spawn::update(float t)
{
    double goal = static_cast<double>(clamp01(t)) * duration_;
    if (t >= 1.0f)
        advance(duration_ + 1.0);
    else if (goal > elapsed_)
        advance(goal - elapsed_);
}

void Spawn::stop()
{
    for (auto& a : actions_)
        a->stop();
    ActionInterval::stop();
}

FiniteTimeAction* Spawn::clone() const
{
    std::vector<FiniteTimeAction*> copies;
    for (auto& a : actions_)
        copies.push_back(a->clone());
    return Spawn::create(copies);
}

FiniteTimeAction* Spawn::reverse() const
{
    // Reversed children still start together: beside one of 3 s, a child of 1 s plays in the first
    // second, not the last.
    std::vector<FiniteTimeAction*> reversed;
    for (auto& a : actions_)
    {
        FiniteTimeAction* r = a->reverse();
        if (r == nullptr)
            return noReverse(className());
        reversed.push_back(r);
    }
    return Spawn::create(reversed);
}

// Repeat.

Repeat::Repeat(FiniteTimeAction* action, unsigned times) : action_(action), times_(times)
{
    // The null check is needed because the constructor runs before init can report a missing
    // action. The other methods use action_ unchecked and rely on init having succeeded.
    initWithDuration(action != nullptr ? action->getDuration() * static_cast<float>(times) : 0.0f);
}

bool Repeat::init()
{
    if (!action_)
        logWarning("Repeat of a null action");
    return static_cast<bool>(action_);
}

void Repeat::startWithTarget(Node* target)
{
    ActionInterval::startWithTarget(target);
    count_ = 0;
    if (times_ > 0)
        action_->startWithTarget(target);
}

double Repeat::advance(double dt)
{
    if (done_ || stopped_)
        return dt;
    if (times_ == 0)
    {
        done_ = true;
        return dt;
    }
    // Time left by one round goes into the next: a body of 0.25 s and a step of 0.625 give two
    // full rounds and 0.125 of the third. count_ bounds the loop, so a body of duration 0 runs all
    // its rounds in one step.
    double remaining = dt;
    for (;;)
    {
        double before = remaining;
        remaining = action_->advance(remaining);
        elapsed_ += before - remaining;
        if (stopped_)
            return 0.0;
        if (!action_->isDone())
            return 0.0;
        if (++count_ >= times_)
        {
            done_ = true;
            return remaining;
        }
        // The restart reads start values anew, so a repeated MoveBy continues from where the last
        // round ended.
        action_->startWithTarget(target_);
        if (stopped_)
            return 0.0;
    }
}

void Repeat::update(float t)
{
    double goal = static_cast<double>(clamp01(t)) * duration_;
    if (t >= 1.0f)
        advance(duration_ + 1.0);
    else if (goal > elapsed_)
        advance(goal - elapsed_);
}

void Repeat::stop()
{
    action_->stop();
    ActionInterval::stop();
}

FiniteTimeAction* Repeat::clone() const { return Repeat::create(action_->clone(), times_); }

FiniteTimeAction* Repeat::reverse() const
{
    FiniteTimeAction* r = action_->reverse();
    return r != nullptr ? Repeat::create(r, times_) : noReverse(className());
}

// Repeat forever.

bool RepeatForever::init()
{
    if (!action_)
        logWarning("RepeatForever of a null action");
    return static_cast<bool>(action_);
}

void RepeatForever::startWithTarget(Node* target)
{
    Action::startWithTarget(target);
    action_->startWithTarget(target);
}

void RepeatForever::step(float dt)
{
    if (stopped_)
        return;
    double remaining = dt;
    for (;;)
    {
        remaining = action_->advance(remaining);
        if (stopped_ || !action_->isDone())
            return;
        action_->startWithTarget(target_);
        // The body is restarted before leaving, ready for the next frame. Without the duration
        // check a body of length 0 would hand back all its time and loop here without end.
        if (stopped_ || action_->getDuration() <= 0.0f || remaining <= 0.0)
            return;
    }
}

void RepeatForever::stop()
{
    action_->stop();
    Action::stop();
}

RepeatForever* RepeatForever::clone() const { return RepeatForever::create(action_->clone()); }

RepeatForever* RepeatForever::reverse() const
{
    // The null is passed on without a second log line.
    FiniteTimeAction* r = action_->reverse();
    return r != nullptr ? RepeatForever::create(r) : nullptr;
}

} // namespace stage
