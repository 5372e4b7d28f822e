#include "game/Nodes/GZParticleFactory.h"

#include "platform/stage/ParticleSystem.h"
#include "platform/stage/Texture.h"

#include <cstdio>
#include <string>

namespace korvane::glazons {

namespace {

constexpr const char* kSprinkleTexture = "Glazons/effects/sprinkle.png";
constexpr const char* kCanonStarTexture = "Glazons/effects/cannon_star-emitter_%02d.png";
constexpr const char* kStarTexture = "Glazons/level/pieces/starParticle.png";
constexpr const char* kSprinkleRainFile = "particles/sprinkleRain.plist";
constexpr const char* kSprinkleFireworksFile = "particles/SprinkleFireworks.plist";

std::string canonStarTexture(int n)
{
    char name[100];
    std::snprintf(name, sizeof(name), kCanonStarTexture, n);
    return name;
}

// What every code-made effect shares on top of the fireworks preset: its own texture, opaque white
// to start and no node rotation.
stage::ParticleSystem* preset(int totalParticles, const std::string& texture)
{
    stage::ParticleSystem* system = stage::ParticleSystem::createFireworks(totalParticles);
    if (system == nullptr)
        return nullptr;
    if (stage::Texture2D* image = stage::TextureCache::getInstance().loadTexture(texture))
        system->setTexture(image);
    system->setStartColor({1.0f, 1.0f, 1.0f, 1.0f});
    system->setRotation(0.0f);
    return system;
}

// The punk cube's and the magic popper's bursts differ only in size, life and rate.
stage::ParticleSystem* sprinkleBurst(float endSize, float endSizeVar, float life, float emissionRate)
{
    stage::ParticleSystem* system = preset(100, kSprinkleTexture);
    if (system == nullptr)
        return nullptr;
    system->setStartColorVar({0.5f, 0.5f, 0.5f, 0.0f});
    system->setEndColor({1.0f, 1.0f, 1.0f, 0.0f});
    system->setEndColorVar({1.0f, 1.0f, 1.0f, 0.0f});
    system->setEndSize(endSize);
    system->setEndSizeVar(endSizeVar);
    system->setLife(life);
    system->setLifeVar(0.5f);
    system->setEmissionRate(emissionRate);
    system->setRadialAccel(-300.0f);
    system->setStartSpin(0.0f);
    system->setStartSpinVar(100.0f);
    system->setGravity({0.0f, -200.0f});
    system->setSpeed(150.0f);
    system->setAngleVar(180.0f);
    system->setPosVar({50.0f, 50.0f});
    return system;
}

// The file's settings with only the two colours replaced; the variances stay the file's.
stage::ParticleSystem* coloured(const char* file, const stage::RgbaF& colour)
{
    stage::ParticleSystem* system = stage::ParticleSystem::create(file);
    if (system == nullptr)
        return nullptr;
    system->setStartColor(colour);
    system->setEndColor(colour);
    return system;
}

void preloadTexture(const std::string& name) { stage::TextureCache::getInstance().loadTexture(name); }

} // namespace

stage::ParticleSystem* ParticleFactory::createPunkFireworks()
{
    stage::ParticleSystem* system = sprinkleBurst(12.0f, 7.0f, 0.5f, 1000.0f);
    if (system != nullptr)
        system->setPosition(0.0f, 0.0f);
    return system;
}

stage::ParticleSystem* ParticleFactory::createMagicPopperFireworks() { return sprinkleBurst(30.0f, 10.0f, 1.0f, 5000.0f); }

stage::ParticleSystem* ParticleFactory::createCanonSizzle(int n)
{
    stage::ParticleSystem* system = preset(3000, canonStarTexture(n));
    if (system == nullptr)
        return nullptr;
    system->setStartColorVar({0.0f, 0.0f, 0.0f, 0.0f});
    system->setEndColor({1.0f, 1.0f, 1.0f, 1.0f});
    system->setEndColorVar({0.0f, 0.0f, 0.0f, 0.0f});
    system->setStartSize(30.0f);
    system->setEndSize(0.0f);
    system->setLife(1.0f);
    system->setLifeVar(0.5f);
    system->setEmissionRate(20.0f);
    system->setRadialAccel(-40.0f);
    system->setStartSpin(0.0f);
    system->setStartSpinVar(50.0f);
    system->setEndSpin(0.0f);
    system->setEndSpinVar(50.0f);
    system->setGravity({0.0f, 0.0f});
    system->setSpeed(80.0f);
    system->setSpeedVar(10.0f);
    system->setAngleVar(360.0f);
    system->setPosVar({0.0f, 50.0f});
    system->setScale(1.5f);
    return system;
}

stage::ParticleSystem* ParticleFactory::createBoxerStars()
{
    stage::ParticleSystem* system = preset(20, kStarTexture);
    if (system == nullptr)
        return nullptr;
    system->setStartColorVar({0.0f, 0.0f, 0.0f, 0.0f});
    system->setEndColor({1.0f, 1.0f, 1.0f, 0.0f});
    system->setEndColorVar({0.0f, 0.0f, 0.0f, 0.0f});
    system->setStartSize(20.0f);
    system->setEndSize(0.0f);
    system->setEndSizeVar(10.0f);
    system->setLife(1.0f);
    system->setLifeVar(0.5f);
    system->setEmissionRate(200.0f);
    system->setRadialAccel(0.0f);
    system->setStartSpin(0.0f);
    system->setStartSpinVar(100.0f);
    system->setGravity({0.0f, 0.0f});
    system->setSpeed(50.0f);
    system->setSpeedVar(10.0f);
    system->setAngleVar(360.0f);
    system->setPosVar({10.0f, 10.0f});
    return system;
}

stage::ParticleSystem* ParticleFactory::createSprinkleRain(const stage::RgbaF& colour)
{
    return coloured(kSprinkleRainFile, colour);
}

stage::ParticleSystem* ParticleFactory::createSprinkleFireworks(const stage::RgbaF& colour)
{
    return coloured(kSprinkleFireworksFile, colour);
}

void ParticleFactory::preloadPunkFireworks() { preloadTexture(kSprinkleTexture); }
void ParticleFactory::preloadMagicPopperFireworks() { preloadTexture(kSprinkleTexture); }

void ParticleFactory::preloadCanonSizzle()
{
    preloadTexture(canonStarTexture(1));
    preloadTexture(canonStarTexture(2));
}

void ParticleFactory::preloadBoxerStars() { preloadTexture(kStarTexture); }

// One system made and dropped leaves the file and its texture in the caches.
void ParticleFactory::preloadSprinkleRain()
{
    stage::Handle<stage::ParticleSystem> system(stage::ParticleSystem::create(kSprinkleRainFile));
}

void ParticleFactory::preloadSprinkleFireworks()
{
    stage::Handle<stage::ParticleSystem> system(stage::ParticleSystem::create(kSprinkleFireworksFile));
}

} // namespace korvane::glazons
