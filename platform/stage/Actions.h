// The stock actions: moves, scales, turns, fades, tints, delays, frame animations, instant
// calls and visibility changes, and the composites (sequence, spawn, repeat, repeat forever).
// Start values are read when an action starts (for an element of a sequence: when it is reached).
#pragma once

#include "platform/stage/Action.h"
#include "platform/stage/Geometry.h"

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <string>
#include <vector>

namespace stage {

class MoveTo : public ActionInterval
{
public:
    static MoveTo* create(float duration, const Vector2& to) { return stage::create<MoveTo>(duration, to); }
    MoveTo(float duration, const Vector2& to) : to_(to) { initWithDuration(duration); }
    void startWithTarget(Node* target) override;
    void update(float t) override;
    FiniteTimeAction* clone() const override;
    FiniteTimeAction* reverse() const override;
    const char* className() const override { return "MoveTo"; }

private:
    Vector2 to_;
    Vector2 from_;
};

class MoveBy : public ActionInterval
{
public:
    static MoveBy* create(float duration, const Vector2& by) { return stage::create<MoveBy>(duration, by); }
    MoveBy(float duration, const Vector2& by) : by_(by) { initWithDuration(duration); }
    void startWithTarget(Node* target) override;
    void update(float t) override;
    FiniteTimeAction* clone() const override;
    FiniteTimeAction* reverse() const override;
    const char* className() const override { return "MoveBy"; }

private:
    Vector2 by_;
    Vector2 from_;
};

class ScaleTo : public ActionInterval
{
public:
    static ScaleTo* create(float duration, float s) { return stage::create<ScaleTo>(duration, s, s); }
    static ScaleTo* create(float duration, float sx, float sy) { return stage::create<ScaleTo>(duration, sx, sy); }
    ScaleTo(float duration, float sx, float sy) : toX_(sx), toY_(sy) { initWithDuration(duration); }
    void startWithTarget(Node* target) override;
    void update(float t) override;
    FiniteTimeAction* clone() const override;
    FiniteTimeAction* reverse() const override;
    const char* className() const override { return "ScaleTo"; }

private:
    float toX_, toY_;
    float fromX_ = 1.0f, fromY_ = 1.0f;
};

// Multiplies the scale read at the start by the factors.
class ScaleBy : public ActionInterval
{
public:
    static ScaleBy* create(float duration, float s) { return stage::create<ScaleBy>(duration, s, s); }
    static ScaleBy* create(float duration, float sx, float sy) { return stage::create<ScaleBy>(duration, sx, sy); }
    ScaleBy(float duration, float sx, float sy) : byX_(sx), byY_(sy) { initWithDuration(duration); }
    void startWithTarget(Node* target) override;
    void update(float t) override;
    FiniteTimeAction* clone() const override;
    FiniteTimeAction* reverse() const override;
    const char* className() const override { return "ScaleBy"; }

private:
    float byX_, byY_;
    float fromX_ = 1.0f, fromY_ = 1.0f;
};

// Turns by the shorter way to the angle (degrees, clockwise positive); it ends at the start angle
// plus the turn, which equals the goal up to whole turns.
class RotateTo : public ActionInterval
{
public:
    static RotateTo* create(float duration, float degrees) { return stage::create<RotateTo>(duration, degrees); }
    RotateTo(float duration, float degrees) : to_(degrees) { initWithDuration(duration); }
    void startWithTarget(Node* target) override;
    void update(float t) override;
    FiniteTimeAction* clone() const override;
    FiniteTimeAction* reverse() const override;
    const char* className() const override { return "RotateTo"; }

private:
    float to_;
    float from_ = 0.0f;
    float turn_ = 0.0f;
};

class RotateBy : public ActionInterval
{
public:
    static RotateBy* create(float duration, float degrees) { return stage::create<RotateBy>(duration, degrees); }
    RotateBy(float duration, float degrees) : by_(degrees) { initWithDuration(duration); }
    void startWithTarget(Node* target) override;
    void update(float t) override;
    FiniteTimeAction* clone() const override;
    FiniteTimeAction* reverse() const override;
    const char* className() const override { return "RotateBy"; }

private:
    float by_;
    float from_ = 0.0f;
};

// Opacity from the value at the start to the goal, rounded to the nearest step and kept in 0..255.
class FadeTo : public ActionInterval
{
public:
    static FadeTo* create(float duration, uint8_t opacity) { return stage::create<FadeTo>(duration, opacity); }
    FadeTo(float duration, uint8_t opacity) : to_(opacity) { initWithDuration(duration); }
    void startWithTarget(Node* target) override;
    void update(float t) override;
    FiniteTimeAction* clone() const override;
    FiniteTimeAction* reverse() const override;
    const char* className() const override { return "FadeTo"; }

protected:
    uint8_t to_;
    uint8_t from_ = 255;
};

class FadeIn : public FadeTo
{
public:
    static FadeIn* create(float duration) { return stage::create<FadeIn>(duration); }
    explicit FadeIn(float duration) : FadeTo(duration, 255) {}
    FiniteTimeAction* clone() const override;
    FiniteTimeAction* reverse() const override;
    const char* className() const override { return "FadeIn"; }
};

class FadeOut : public FadeTo
{
public:
    static FadeOut* create(float duration) { return stage::create<FadeOut>(duration); }
    explicit FadeOut(float duration) : FadeTo(duration, 0) {}
    FiniteTimeAction* clone() const override;
    FiniteTimeAction* reverse() const override;
    const char* className() const override { return "FadeOut"; }
};

// Colour from the value at the start to the goal, per channel like FadeTo.
class TintTo : public ActionInterval
{
public:
    static TintTo* create(float duration, const Rgb& to) { return stage::create<TintTo>(duration, to); }
    TintTo(float duration, const Rgb& to) : to_(to) { initWithDuration(duration); }
    void startWithTarget(Node* target) override;
    void update(float t) override;
    FiniteTimeAction* clone() const override;
    FiniteTimeAction* reverse() const override;
    const char* className() const override { return "TintTo"; }

private:
    Rgb to_;
    Rgb from_;
};

class Delay : public ActionInterval
{
public:
    static Delay* create(float duration) { return stage::create<Delay>(duration); }
    explicit Delay(float duration) { initWithDuration(duration); }
    void update(float) override {}
    FiniteTimeAction* clone() const override;
    FiniteTimeAction* reverse() const override;
    const char* className() const override { return "Delay"; }
};

// Shows each frame for `delayPerFrame` seconds on a FrameDisplay target; frame i from the
// fraction i / n of the duration, the last one at the end.
class FrameAnimation : public ActionInterval
{
public:
    static FrameAnimation* create(const std::vector<std::string>& frames, float delayPerFrame)
    {
        return stage::create<FrameAnimation>(frames, delayPerFrame);
    }
    FrameAnimation(std::vector<std::string> frames, float delayPerFrame);
    void startWithTarget(Node* target) override;
    void update(float t) override;
    FiniteTimeAction* clone() const override;
    FiniteTimeAction* reverse() const override;
    const char* className() const override { return "FrameAnimation"; }

private:
    std::vector<std::string> frames_;
    float delayPerFrame_;
    long shown_ = -1;
};

// Calls the function once, in the step that reaches it.
class Call : public ActionInstant
{
public:
    static Call* create(std::function<void()> fn) { return stage::create<Call>(std::move(fn)); }
    explicit Call(std::function<void()> fn) : fn_(std::move(fn)) {}
    void update(float t) override;
    FiniteTimeAction* clone() const override;
    FiniteTimeAction* reverse() const override;
    const char* className() const override { return "Call"; }

private:
    std::function<void()> fn_;
};

class Hide : public ActionInstant
{
public:
    static Hide* create() { return stage::create<Hide>(); }
    void update(float t) override;
    FiniteTimeAction* clone() const override;
    FiniteTimeAction* reverse() const override;
    const char* className() const override { return "Hide"; }
};

class Show : public ActionInstant
{
public:
    static Show* create() { return stage::create<Show>(); }
    void update(float t) override;
    FiniteTimeAction* clone() const override;
    FiniteTimeAction* reverse() const override;
    const char* className() const override { return "Show"; }
};

// Removes the node from its parent (with clean-up unless told otherwise).
class RemoveSelf : public ActionInstant
{
public:
    static RemoveSelf* create(bool cleanup = true) { return stage::create<RemoveSelf>(cleanup); }
    explicit RemoveSelf(bool cleanup) : cleanup_(cleanup) {}
    void update(float t) override;
    FiniteTimeAction* clone() const override;
    FiniteTimeAction* reverse() const override;
    const char* className() const override { return "RemoveSelf"; }

private:
    bool cleanup_;
};

// One element after the other. An element that ends within a step hands the rest of the step's
// time to the next, so elements of duration 0 complete in the step that reaches them and a
// trailing call runs in the step in which the sequence ends, exactly once. Null elements are
// left out with a log line.
class Sequence : public ActionInterval
{
public:
    static Sequence* create(std::initializer_list<FiniteTimeAction*> actions)
    {
        return stage::create<Sequence>(std::vector<FiniteTimeAction*>(actions));
    }
    static Sequence* create(const std::vector<FiniteTimeAction*>& actions) { return stage::create<Sequence>(actions); }
    explicit Sequence(const std::vector<FiniteTimeAction*>& actions);
    void startWithTarget(Node* target) override;
    double advance(double dt) override;
    // Moves forward to the fraction t (used under an ease); it never goes back.
    void update(float t) override;
    void stop() override;
    FiniteTimeAction* clone() const override;
    FiniteTimeAction* reverse() const override;
    const char* className() const override { return "Sequence"; }

private:
    std::vector<Handle<FiniteTimeAction>> actions_;
    std::size_t index_ = 0;
    bool started_ = false;
};

// Every element at once; it lasts as long as the longest.
class Spawn : public ActionInterval
{
public:
    static Spawn* create(std::initializer_list<FiniteTimeAction*> actions)
    {
        return stage::create<Spawn>(std::vector<FiniteTimeAction*>(actions));
    }
    static Spawn* create(const std::vector<FiniteTimeAction*>& actions) { return stage::create<Spawn>(actions); }
    explicit Spawn(const std::vector<FiniteTimeAction*>& actions);
    void startWithTarget(Node* target) override;
    double advance(double dt) override;
    void update(float t) override;
    void stop() override;
    FiniteTimeAction* clone() const override;
    FiniteTimeAction* reverse() const override;
    const char* className() const override { return "Spawn"; }

private:
    std::vector<Handle<FiniteTimeAction>> actions_;
};

// The action `times` times in a row (restarted each time, so start values are read again).
class Repeat : public ActionInterval
{
public:
    static Repeat* create(FiniteTimeAction* action, unsigned times) { return stage::create<Repeat>(action, times); }
    Repeat(FiniteTimeAction* action, unsigned times);
    bool init() override;
    void startWithTarget(Node* target) override;
    double advance(double dt) override;
    void update(float t) override;
    void stop() override;
    FiniteTimeAction* clone() const override;
    FiniteTimeAction* reverse() const override;
    const char* className() const override { return "Repeat"; }

private:
    Handle<FiniteTimeAction> action_;
    unsigned times_;
    unsigned count_ = 0;
};

// The action again and again until stopped; a body of duration 0 runs once a frame.
class RepeatForever : public Action
{
public:
    static RepeatForever* create(FiniteTimeAction* action) { return stage::create<RepeatForever>(action); }
    explicit RepeatForever(FiniteTimeAction* action) : action_(action) {}
    bool init() override;
    void startWithTarget(Node* target) override;
    void step(float dt) override;
    void stop() override;
    bool isDone() const override { return false; }
    RepeatForever* clone() const;
    RepeatForever* reverse() const;
    const char* className() const override { return "RepeatForever"; }

private:
    Handle<FiniteTimeAction> action_;
};

} // namespace stage
