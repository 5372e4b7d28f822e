// Easing curves and the action that plays an inner action along one.
#pragma once

#include "platform/stage/Action.h"

namespace stage {

// The curves as plain functions of t in [0, 1]; each maps 0 to 0 and 1 to 1.
namespace easing {
float in(float t, float rate);      // t^rate
float out(float t, float rate);     // t^(1/rate)
float inOut(float t, float rate);   // 0.5 (2t)^rate, then 1 - 0.5 (2 - 2t)^rate
float elasticOut(float t, float period);
float backIn(float t);
float backOut(float t);
float backInOut(float t);
float bounceIn(float t);
float bounceOut(float t);
float exponentialOut(float t);
float sineInOut(float t);
} // namespace easing

class Ease : public ActionInterval
{
public:
    enum class Curve
    {
        In,
        Out,
        InOut,
        ElasticOut,
        BackIn,
        BackOut,
        BackInOut,
        BounceIn,
        BounceOut,
        ExponentialOut,
        SineInOut,
    };

    static Ease* create(Curve curve, FiniteTimeAction* inner, float parameter = 0.0f)
    {
        return stage::create<Ease>(curve, inner, parameter, false);
    }
    Ease(Curve curve, FiniteTimeAction* inner, float parameter, bool mirrored);
    bool init() override;

    // The curve's value at t; a reversed ease plays 1 - f(1 - t).
    float value(float t) const;
    Curve getCurve() const { return curve_; }
    FiniteTimeAction* getInner() const { return inner_.get(); }

    void startWithTarget(Node* target) override;
    void update(float t) override;
    void stop() override;
    FiniteTimeAction* clone() const override;
    FiniteTimeAction* reverse() const override;
    const char* className() const override;

private:
    Curve curve_;
    Handle<FiniteTimeAction> inner_;
    float parameter_;
    bool mirrored_;
};

// Rates and periods as the callers give them.
Ease* easeIn(FiniteTimeAction* inner, float rate);
Ease* easeOut(FiniteTimeAction* inner, float rate);
Ease* easeInOut(FiniteTimeAction* inner, float rate);
Ease* easeElasticOut(FiniteTimeAction* inner, float period = 0.3f);
Ease* easeBackIn(FiniteTimeAction* inner);
Ease* easeBackOut(FiniteTimeAction* inner);
Ease* easeBackInOut(FiniteTimeAction* inner);
Ease* easeBounceIn(FiniteTimeAction* inner);
Ease* easeBounceOut(FiniteTimeAction* inner);
Ease* easeExponentialOut(FiniteTimeAction* inner);
Ease* easeSineInOut(FiniteTimeAction* inner);

} // namespace stage
