// The game's particle effects: bursts and sizzles made in code, and the two effects read from
// particle files that the level view colours. Every create returns a new autoreleased system the
// caller places, adds and removes.
#pragma once

#include "platform/stage/Geometry.h"

namespace stage {
class ParticleSystem;
}

namespace korvane::glazons {

class ParticleFactory
{
public:
    static stage::ParticleSystem* createPunkFireworks();
    static stage::ParticleSystem* createMagicPopperFireworks();
    static stage::ParticleSystem* createCanonSizzle(int n);
    static stage::ParticleSystem* createBoxerStars();
    static stage::ParticleSystem* createSprinkleRain(const stage::RgbaF& colour);
    static stage::ParticleSystem* createSprinkleFireworks(const stage::RgbaF& colour);

    static void preloadPunkFireworks();
    static void preloadMagicPopperFireworks();
    static void preloadCanonSizzle();
    static void preloadBoxerStars();
    static void preloadSprinkleRain();
    static void preloadSprinkleFireworks();
};

} // namespace korvane::glazons
