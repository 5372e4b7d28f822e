/*
 * Bends the progress that reaches an inner action. An Ease lasts as long as its inner action,
 * turns each progress value t into a curve value and hands that on, so the inner action does the
 * real work. The curves are pure functions picked by curve_ in value(). Starting, stopping,
 * cloning and reversing go straight through to the inner action, which therefore must not be null
 * once init has passed.
 */
#include "platform/stage/Ease.h"

#include "platform/stage/Log.h"

#include <cmath>

namespace stage {

namespace easing {

namespace {
constexpr float kPi = 3.14159265358979323846f;
// The overshoot of the back curves (about 10 %).
constexpr float kBack = 1.70158f;
} // namespace

float in(float t, float rate)
{
    return std::pow(t, rate);
}

float out(float t, float rate)
{
    return std::pow(t, 1.0f / rate);
}

float inOut(float t, float rate)
{
    // Doubling t splits the curve into halves that meet at 0.5: at rate 2, t = 0.25 gives 0.5 *
    // 0.25 = 0.125 and t = 0.75 gives 1 - 0.125 = 0.875.
    t *= 2.0f;
    if (t < 1.0f)
        return 0.5f * std::pow(t, rate);
    return 1.0f - 0.5f * std::pow(2.0f - t, rate);
}

float elasticOut(float t, float period)
{
    // The ends are returned as they are because the formula misses 1 at t = 1: with period 0.3 it
    // gives about 1.0005. In between it overshoots, to about 1.35 at t = 0.15.
    if (t <= 0.0f || t >= 1.0f)
        return t;
    float s = period / 4.0f;
    return std::pow(2.0f, -10.0f * t) * std::sin((t - s) * 2.0f * kPi / period) + 1.0f;
}

float backIn(float t)
{
    // Negative until t passes about 0.63, so the motion first backs away: t = 0.5 gives about
    // -0.088.
    return t * t * ((kBack + 1.0f) * t - kBack);
}

float backOut(float t)
{
    t -= 1.0f;
    return t * t * ((kBack + 1.0f) * t + kBack) + 1.0f;
}

float backInOut(float t)
{
    const float s = kBack * 1.525f;
    t *= 2.0f;
    if (t < 1.0f)
        return (t * t * ((s + 1.0f) * t - s)) / 2.0f;
    t -= 2.0f;
    return (t * t * ((s + 1.0f) * t + s)) / 2.0f + 1.0f;
}

float bounceOut(float t)
{
    // The four arcs share one steepness. 7.5625 is 2.75 squared, so the first arc reaches 1 at t =
    // 1 / 2.75; the later ones dip to 0.75, 0.9375 and 0.984375 at their centres.
    if (t < 1.0f / 2.75f)
        return 7.5625f * t * t;
    if (t < 2.0f / 2.75f)
    {
        t -= 1.5f / 2.75f;
        return 7.5625f * t * t + 0.75f;
    }
    if (t < 2.5f / 2.75f)
    {
        t -= 2.25f / 2.75f;
        return 7.5625f * t * t + 0.9375f;
    }
    t -= 2.625f / 2.75f;
    return 7.5625f * t * t + 0.984375f;
}

float bounceIn(float t)
{
    return 1.0f - bounceOut(1.0f - t);
}

float exponentialOut(float t)
{
    // At t = 1 the formula alone would stop at 1 - 1/1024, just short of the end.
    return t >= 1.0f ? 1.0f : 1.0f - std::pow(2.0f, -10.0f * t);
}

float sineInOut(float t)
{
    return -0.5f * (std::cos(kPi * t) - 1.0f);
}

} // namespace easing

Ease::Ease(Curve curve, FiniteTimeAction* inner, float parameter, bool mirrored)
    : curve_(curve), inner_(inner), parameter_(parameter), mirrored_(mirrored)
{
    // A null inner action gets duration 0 here, and init then refuses it.
    initWithDuration(inner != nullptr ? inner->getDuration() : 0.0f);
}

bool Ease::init()
{
    if (!inner_)
        logWarning("an ease around a null action");
    return static_cast<bool>(inner_);
}

float Ease::value(float t) const
{
    auto f = [this](float x) {
        switch (curve_)
        {
        case Curve::In: return easing::in(x, parameter_);
        case Curve::Out: return easing::out(x, parameter_);
        case Curve::InOut: return easing::inOut(x, parameter_);
        case Curve::ElasticOut: return easing::elasticOut(x, parameter_);
        case Curve::BackIn: return easing::backIn(x);
        case Curve::BackOut: return easing::backOut(x);
        case Curve::BackInOut: return easing::backInOut(x);
        case Curve::BounceIn: return easing::bounceIn(x);
        case Curve::BounceOut: return easing::bounceOut(x);
        case Curve::ExponentialOut: return easing::exponentialOut(x);
        case Curve::SineInOut: return easing::sineInOut(x);
        }
        return x;
    };
    // A mirrored In curve of rate 2 gives 1 - 0.75 * 0.75 = 0.4375 at t = 0.25.
    return mirrored_ ? 1.0f - f(1.0f - t) : f(t);
}

void Ease::startWithTarget(Node* target)
{
    ActionInterval::startWithTarget(target);
    inner_->startWithTarget(target);
}

void Ease::update(float t)
{
    // The last step is exactly 1 whatever the curve's rounding. Earlier values may leave the range
    // 0 to 1 with the back and elastic curves.
    inner_->update(t >= 1.0f ? 1.0f : value(t));
}

void Ease::stop()
{
    inner_->stop();
    ActionInterval::stop();
}

FiniteTimeAction* Ease::clone() const
{
    return stage::create<Ease>(curve_, inner_->clone(), parameter_, mirrored_);
}

// Flipping the mirror makes the reversed action retrace the eased motion backwards: at t its inner
// action is at 1 - f(1 - t), which matches f(1 - t) of the forward one. Reversing twice restores
// the curve. The result is null when the inner action has no reverse.
FiniteTimeAction* Ease::reverse() const
{
    FiniteTimeAction* r = inner_->reverse();
    if (r == nullptr)
        return nullptr;
    return stage::create<Ease>(curve_, r, parameter_, !mirrored_);
}

const char* Ease::className() const
{
    switch (curve_)
    {
    case Curve::In: return "EaseIn";
    case Curve::Out: return "EaseOut";
    case Curve::InOut: return "EaseInOut";
    case Curve::ElasticOut: return "EaseElasticOut";
    case Curve::BackIn: return "EaseBackIn";
    case Curve::BackOut: return "EaseBackOut";
    case Curve::BackInOut: return "EaseBackInOut";
    case Curve::BounceIn: return "EaseBounceIn";
    case Curve::BounceOut: return "EaseBounceOut";
    case Curve::ExponentialOut: return "EaseExponentialOut";
    case Curve::SineInOut: return "EaseSineInOut";
    }
    return "Ease";
}

Ease* easeIn(FiniteTimeAction* inner, float rate) { return Ease::create(Ease::Curve::In, inner, rate); }
Ease* easeOut(FiniteTimeAction* inner, float rate) { return Ease::create(Ease::Curve::Out, inner, rate); }
Ease* easeInOut(FiniteTimeAction* inner, float rate) { return Ease::create(Ease::Curve::InOut, inner, rate); }
Ease* easeElasticOut(FiniteTimeAction* inner, float period)
{
    return Ease::create(Ease::Curve::ElasticOut, inner, period);
}
// The curves from here on take no parameter; it stays at create's default and value() does not
// read it for them.
Ease* easeBackIn(FiniteTimeAction* inner) { return Ease::create(Ease::Curve::BackIn, inner); }
Ease* easeBackOut(FiniteTimeAction* inner) { return Ease::create(Ease::Curve::BackOut, inner); }
Ease* easeBackInOut(FiniteTimeAction* inner) { return Ease::create(Ease::Curve::BackInOut, inner); }
Ease* easeBounceIn(FiniteTimeAction* inner) { return Ease::create(Ease::Curve::BounceIn, inner); }
Ease* easeBounceOut(FiniteTimeAction* inner) { return Ease::create(Ease::Curve::BounceOut, inner); }
Ease* easeExponentialOut(FiniteTimeAction* inner) { return Ease::create(Ease::Curve::ExponentialOut, inner); }
Ease* easeSineInOut(FiniteTimeAction* inner) { return Ease::create(Ease::Curve::SineInOut, inner); }

} // namespace stage
