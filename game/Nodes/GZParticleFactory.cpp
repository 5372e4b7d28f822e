#include "game/Nodes/GZParticleFactory.h"

#include "platform/stage/ParticleSystem.h"

namespace korvane::glazons {

namespace {

stage::ParticleSystem* burst()
{
    stage::ParticleSystem* system = stage::ParticleSystem::createWithTotalParticles(1);
    if (system != nullptr)
        system->setDuration(0.1f);
    return system;
}

} // namespace

stage::ParticleSystem* ParticleFactory::createPunkFireworks() { return burst(); }
stage::ParticleSystem* ParticleFactory::createMagicPopperFireworks() { return burst(); }
stage::ParticleSystem* ParticleFactory::createCanonSizzle(int) { return burst(); }
stage::ParticleSystem* ParticleFactory::createBoxerStars() { return burst(); }
stage::ParticleSystem* ParticleFactory::createSprinkleRain(const stage::RgbaF&) { return burst(); }
stage::ParticleSystem* ParticleFactory::createSprinkleFireworks(const stage::RgbaF&) { return burst(); }
void ParticleFactory::preloadPunkFireworks() {}
void ParticleFactory::preloadMagicPopperFireworks() {}
void ParticleFactory::preloadCanonSizzle() {}
void ParticleFactory::preloadBoxerStars() {}
void ParticleFactory::preloadSprinkleRain() {}
void ParticleFactory::preloadSprinkleFireworks() {}

} // namespace korvane::glazons
