// Particle systems: the emitter's settings only (nothing is simulated headless). Read from a
// particle file in this layer's own JSON form (at the path the app names with ".plist"): an object
// whose members are the setting names below ("totalParticles", "duration", "life", "lifeVar",
// "emissionRate", "angle", "angleVar", "speed", "speedVar", "gravityX", "gravityY",
// "radialAccel", "radialAccelVar", "startSize", "startSizeVar", "endSize", "endSizeVar",
// "startSpin", "startSpinVar", "endSpin", "endSpinVar", "posVarX", "posVarY", "startColor",
// "startColorVar", "endColor", "endColorVar" as [r, g, b, a] of 0..1, "texture", "additive").
#pragma once

#include "platform/stage/Node.h"
#include "platform/stage/Texture.h"

namespace stage {

class ParticleSystem : public Node
{
public:
    static constexpr float kDurationInfinity = -1.0f;
    enum class EmitterMode { Gravity, Radius };

    // Null when the file is missing or malformed.
    static ParticleSystem* create(const std::string& particleFile);
    static ParticleSystem* createWithTotalParticles(int totalParticles);
    // The fireworks preset: gravity mode, infinite duration, gravity (0, -90), speed 180 +- 50,
    // radial acceleration 0 +- 0, angle 90 +- 20, life 3.5 +- 1, start size 8 +- 2, end size = start
    // size, start colour (0.5, 0.5, 0.5, 1) +- (0.5, 0.5, 0.5, 0.1), end colour (0.1, 0.1, 0.1, 0.2)
    // +- (0.1, 0.1, 0.1, 0.2), emission rate = total / life, placed at the window's centre, no
    // texture of its own (the default one), normal blending.
    static ParticleSystem* createFireworks(int totalParticles);

    ParticleSystem() = default;
    bool init() override { return true; }

    // Emission: stop ends it, reset starts it again from the beginning.
    void stop() { active_ = false; }
    void reset() { active_ = true; elapsed_ = 0.0f; }
    bool isActive() const { return active_; }
    // Removed from its parent once a finite duration has passed (checked each frame while on stage).
    void setAutoRemoveOnFinish(bool on) { autoRemove_ = on; }
    bool isAutoRemoveOnFinish() const { return autoRemove_; }
    void update(float dt) override;
    void onEnter() override;

    int getTotalParticles() const { return totalParticles_; }
    void setTotalParticles(int n) { totalParticles_ = n; }
    float getDuration() const { return duration_; }
    void setDuration(float d) { duration_ = d; }
    float getLife() const { return life_; }
    void setLife(float v) { life_ = v; }
    float getLifeVar() const { return lifeVar_; }
    void setLifeVar(float v) { lifeVar_ = v; }
    float getEmissionRate() const { return emissionRate_; }
    void setEmissionRate(float v) { emissionRate_ = v; }
    EmitterMode getEmitterMode() const { return mode_; }
    void setEmitterMode(EmitterMode m) { mode_ = m; }
    const Vector2& getGravity() const { return gravity_; }
    void setGravity(const Vector2& g) { gravity_ = g; }
    float getSpeed() const { return speed_; }
    void setSpeed(float v) { speed_ = v; }
    float getSpeedVar() const { return speedVar_; }
    void setSpeedVar(float v) { speedVar_ = v; }
    float getRadialAccel() const { return radialAccel_; }
    void setRadialAccel(float v) { radialAccel_ = v; }
    float getRadialAccelVar() const { return radialAccelVar_; }
    void setRadialAccelVar(float v) { radialAccelVar_ = v; }
    float getAngle() const { return angle_; }
    void setAngle(float v) { angle_ = v; }
    float getAngleVar() const { return angleVar_; }
    void setAngleVar(float v) { angleVar_ = v; }
    float getStartSize() const { return startSize_; }
    void setStartSize(float v) { startSize_ = v; }
    float getStartSizeVar() const { return startSizeVar_; }
    void setStartSizeVar(float v) { startSizeVar_ = v; }
    float getEndSize() const { return endSize_; }
    void setEndSize(float v) { endSize_ = v; }
    float getEndSizeVar() const { return endSizeVar_; }
    void setEndSizeVar(float v) { endSizeVar_ = v; }
    float getStartSpin() const { return startSpin_; }
    void setStartSpin(float v) { startSpin_ = v; }
    float getStartSpinVar() const { return startSpinVar_; }
    void setStartSpinVar(float v) { startSpinVar_ = v; }
    float getEndSpin() const { return endSpin_; }
    void setEndSpin(float v) { endSpin_ = v; }
    float getEndSpinVar() const { return endSpinVar_; }
    void setEndSpinVar(float v) { endSpinVar_ = v; }
    const Vector2& getPosVar() const { return posVar_; }
    void setPosVar(const Vector2& v) { posVar_ = v; }
    const RgbaF& getStartColor() const { return startColor_; }
    void setStartColor(const RgbaF& c) { startColor_ = c; }
    const RgbaF& getStartColorVar() const { return startColorVar_; }
    void setStartColorVar(const RgbaF& c) { startColorVar_ = c; }
    const RgbaF& getEndColor() const { return endColor_; }
    void setEndColor(const RgbaF& c) { endColor_ = c; }
    const RgbaF& getEndColorVar() const { return endColorVar_; }
    void setEndColorVar(const RgbaF& c) { endColorVar_ = c; }
    Texture2D* getTexture() const { return texture_.get(); }
    void setTexture(Texture2D* texture) { texture_ = Handle<Texture2D>(texture); }
    bool isBlendAdditive() const { return additive_; }
    void setBlendAdditive(bool on) { additive_ = on; }

    const char* className() const override { return "ParticleSystem"; }

private:
    bool active_ = true;
    bool autoRemove_ = false;
    float elapsed_ = 0.0f;
    int totalParticles_ = 0;
    float duration_ = kDurationInfinity;
    float life_ = 0.0f, lifeVar_ = 0.0f;
    float emissionRate_ = 0.0f;
    EmitterMode mode_ = EmitterMode::Gravity;
    Vector2 gravity_;
    float speed_ = 0.0f, speedVar_ = 0.0f;
    float radialAccel_ = 0.0f, radialAccelVar_ = 0.0f;
    float angle_ = 0.0f, angleVar_ = 0.0f;
    float startSize_ = 0.0f, startSizeVar_ = 0.0f, endSize_ = 0.0f, endSizeVar_ = 0.0f;
    float startSpin_ = 0.0f, startSpinVar_ = 0.0f, endSpin_ = 0.0f, endSpinVar_ = 0.0f;
    Vector2 posVar_;
    RgbaF startColor_, startColorVar_, endColor_, endColorVar_;
    Handle<Texture2D> texture_;
    bool additive_ = false;
};

} // namespace stage
