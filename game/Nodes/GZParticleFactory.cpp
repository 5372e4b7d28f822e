/*
 * Makes the game's particle effects in two ways. The bursts, sizzle and stars are set up in code
 * on top of the engine's fireworks preset, while sprinkle rain and fireworks come from effect
 * files and are tinted with the caller's colour. File settings are remembered after the first good
 * read and copied into later systems. The create functions return null when no system could be
 * made, and the preload functions load textures and files ahead of use.
 */
#include "game/Nodes/GZParticleFactory.h"

#include "platform/stage/FileUtilities.h"
#include "platform/stage/ParticleSystem.h"
#include "platform/stage/Texture.h"

#include <cstdio>
#include <map>
#include <string>

namespace korvane::glazons {

namespace {

constexpr const char* kSprinkleTexture = "Glazons/effects/sprinkle.png";
constexpr const char* kCanonStarTexture = "Glazons/effects/cannon_star-emitter_%02d.png";
constexpr const char* kStarTexture = "Glazons/level/pieces/starParticle.png";
constexpr const char* kSprinkleRainFile = "particles/sprinkleRain.plist";
constexpr const char* kSprinkleFireworksFile = "particles/SprinkleFireworks.plist";

// The number is padded to two digits, so 1 gives a name ending in 01.png.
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
    // A texture that does not load leaves the system with the one the preset gave it.
    if (stage::Texture2D* image = stage::TextureCache::getInstance().loadTexture(texture))
        system->setTexture(image);
    system->setStartColor({1.0f, 1.0f, 1.0f, 1.0f});
    system->setRotation(0.0f);
    return system;
}

// The punk cube's and the magic popper's bursts differ only in size, life and rate.
stage::ParticleSystem* sprinkleBurst(float endSize, float endSizeVar, float life, float emissionRate)
{
    // The pool of 100 sets the size of the burst and the rate how suddenly it comes: at 1000 a
    // second the pool is out in 0.1 seconds, at 5000 in 0.02.
    stage::ParticleSystem* system = preset(100, kSprinkleTexture);
    if (system == nullptr)
        return nullptr;
    system->setStartColorVar({0.5f, 0.5f, 0.5f, 0.0f});
    // The end alpha is 0 with no variance, so every particle has faded out fully when it dies,
    // while the wide colour variances mix the tints.
    system->setEndColor({1.0f, 1.0f, 1.0f, 0.0f});
    system->setEndColorVar({1.0f, 1.0f, 1.0f, 0.0f});
    system->setEndSize(endSize);
    system->setEndSizeVar(endSizeVar);
    system->setLife(life);
    system->setLifeVar(0.5f);
    system->setEmissionRate(emissionRate);
    // The negative value pulls particles back towards the emitter, against the speed that throws
    // them out in all directions.
    system->setRadialAccel(-300.0f);
    system->setStartSpin(0.0f);
    system->setStartSpinVar(100.0f);
    system->setGravity({0.0f, -200.0f});
    system->setSpeed(150.0f);
    system->setAngleVar(180.0f);
    system->setPosVar({50.0f, 50.0f});
    return system;
}

// An effect file's emitter settings as read once, and the texture it names, so that a praise's
// thirty fireworks do not read and parse the same file thirty times in one frame. Kept by the file
// the name was found at: another set of asset roots reads the file again.
struct EmitterSettings
{
    std::string foundAt;
    int totalParticles = 0;
    float duration = 0.0f;
    float life = 0.0f, lifeVar = 0.0f;
    float emissionRate = 0.0f;
    stage::ParticleSystem::EmitterMode mode = stage::ParticleSystem::EmitterMode::Gravity;
    stage::Vector2 gravity;
    float speed = 0.0f, speedVar = 0.0f;
    float radialAccel = 0.0f, radialAccelVar = 0.0f;
    float angle = 0.0f, angleVar = 0.0f;
    float startSize = 0.0f, startSizeVar = 0.0f, endSize = 0.0f, endSizeVar = 0.0f;
    float startSpin = 0.0f, startSpinVar = 0.0f, endSpin = 0.0f, endSpinVar = 0.0f;
    stage::Vector2 posVar;
    stage::RgbaF startColor, startColorVar, endColor, endColorVar;
    std::string texture;
    bool additive = false;

    // The system must have a texture, since its key is read without a test; fromFile checks this
    // before calling.
    void takeFrom(const stage::ParticleSystem& system)
    {
        totalParticles = system.getTotalParticles();
        duration = system.getDuration();
        life = system.getLife();
        lifeVar = system.getLifeVar();
        emissionRate = system.getEmissionRate();
        mode = system.getEmitterMode();
        gravity = system.getGravity();
        speed = system.getSpeed();
        speedVar = system.getSpeedVar();
        radialAccel = system.getRadialAccel();
        radialAccelVar = system.getRadialAccelVar();
        angle = system.getAngle();
        angleVar = system.getAngleVar();
        startSize = system.getStartSize();
        startSizeVar = system.getStartSizeVar();
        endSize = system.getEndSize();
        endSizeVar = system.getEndSizeVar();
        startSpin = system.getStartSpin();
        startSpinVar = system.getStartSpinVar();
        endSpin = system.getEndSpin();
        endSpinVar = system.getEndSpinVar();
        posVar = system.getPosVar();
        startColor = system.getStartColor();
        startColorVar = system.getStartColorVar();
        endColor = system.getEndColor();
        endColorVar = system.getEndColorVar();
        texture = system.getTexture()->getKey();
        additive = system.isBlendAdditive();
    }

    void giveTo(stage::ParticleSystem& system) const
    {
        // The system fromFile passes in was made with room for no particles, so the total from the
        // file has to be set for it to show anything.
        system.setTotalParticles(totalParticles);
        system.setDuration(duration);
        system.setLife(life);
        system.setLifeVar(lifeVar);
        system.setEmissionRate(emissionRate);
        system.setEmitterMode(mode);
        system.setGravity(gravity);
        system.setSpeed(speed);
        system.setSpeedVar(speedVar);
        system.setRadialAccel(radialAccel);
        system.setRadialAccelVar(radialAccelVar);
        system.setAngle(angle);
        system.setAngleVar(angleVar);
        system.setStartSize(startSize);
        system.setStartSizeVar(startSizeVar);
        system.setEndSize(endSize);
        system.setEndSizeVar(endSizeVar);
        system.setStartSpin(startSpin);
        system.setStartSpinVar(startSpinVar);
        system.setEndSpin(endSpin);
        system.setEndSpinVar(endSpinVar);
        system.setPosVar(posVar);
        system.setStartColor(startColor);
        system.setStartColorVar(startColorVar);
        system.setEndColor(endColor);
        system.setEndColorVar(endColorVar);
        // As the file's reading does: the texture cache's, loaded again if it was dropped since.
        system.setTexture(stage::TextureCache::getInstance().loadTexture(texture));
        system.setBlendAdditive(additive);
    }
};

// A system with the settings of the effect file, as stage::ParticleSystem::create makes it.
stage::ParticleSystem* fromFile(const char* file)
{
    // Lives as long as the program and holds one entry for each file name.
    static std::map<std::string, EmitterSettings> s_read;
    const std::string foundAt = stage::FileUtilities::getInstance().fullPathForFilename(file);
    auto known = s_read.find(file);
    // The path is compared as well as the name, so a file now found elsewhere is read afresh. An
    // empty path never matches.
    if (!foundAt.empty() && known != s_read.end() && known->second.foundAt == foundAt)
    {
        stage::ParticleSystem* system = stage::ParticleSystem::createWithTotalParticles(0);
        if (system != nullptr)
            known->second.giveTo(*system);
        return system;
    }
    stage::ParticleSystem* system = stage::ParticleSystem::create(file);
    // Only a file read whole is kept: one that is missing, malformed or names no texture that loads
    // is read again each time, with the warnings its reading gives.
    if (system == nullptr || foundAt.empty() || system->getTexture() == nullptr ||
        system->getTexture()->getKey().empty())
        return system;
    // Replaces the older entry when the same name was found at another path. The settings are
    // taken before coloured applies its tint, so the map keeps the file's own colours.
    EmitterSettings& settings = s_read[file];
    settings.foundAt = foundAt;
    settings.takeFrom(*system);
    return system;
}

// The file's settings with only the two colours replaced; the variances stay the file's.
stage::ParticleSystem* coloured(const char* file, const stage::RgbaF& colour)
{
    stage::ParticleSystem* system = fromFile(file);
    if (system == nullptr)
        return nullptr;
    // Start and end get the same colour, alpha included, so a particle changes tint over its life
    // only by the file's variances.
    system->setStartColor(colour);
    system->setEndColor(colour);
    return system;
}

void preloadTexture(const std::string& name) { stage::TextureCache::getInstance().loadTexture(name); }

} // namespace

// The smaller and shorter of the two sprinkle bursts, set to its parent's origin; the magic
// popper's keeps the position the preset gave it.
stage::ParticleSystem* ParticleFactory::createPunkFireworks()
{
    stage::ParticleSystem* system = sprinkleBurst(12.0f, 7.0f, 0.5f, 1000.0f);
    if (system != nullptr)
        system->setPosition(0.0f, 0.0f);
    return system;
}

stage::ParticleSystem* ParticleFactory::createMagicPopperFireworks() { return sprinkleBurst(30.0f, 10.0f, 1.0f, 5000.0f); }

// A steady stream rather than a burst. At 20 a second and a life of at most 1.5 seconds only about
// 30 particles are alive at once, far below the pool of 3000, so the rate sets the density.
stage::ParticleSystem* ParticleFactory::createCanonSizzle(int n)
{
    stage::ParticleSystem* system = preset(3000, canonStarTexture(n));
    if (system == nullptr)
        return nullptr;
    system->setStartColorVar({0.0f, 0.0f, 0.0f, 0.0f});
    // The stars stay opaque to the end and vanish by shrinking from 30 to 0.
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
    // Particles start along a vertical line reaching 50 above and below the emitter, with no
    // sideways spread.
    system->setPosVar({0.0f, 50.0f});
    system->setScale(1.5f);
    return system;
}

// A short burst: at 200 a second the pool of 20 is out in 0.1 seconds. The stars drift outwards
// without gravity, fading and shrinking as they go.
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
// Loads the same texture as the punk fireworks, so either call serves both effects.
void ParticleFactory::preloadMagicPopperFireworks() { preloadTexture(kSprinkleTexture); }

// Covers numbers 1 and 2; createCanonSizzle with another number loads its texture when it is
// called.
void ParticleFactory::preloadCanonSizzle()
{
    preloadTexture(canonStarTexture(1));
    preloadTexture(canonStarTexture(2));
}

void ParticleFactory::preloadBoxerStars() { preloadTexture(kStarTexture); }

// One system made and dropped leaves the file and its texture in the caches.
void ParticleFactory::preloadSprinkleRain()
{
    // The handle lets go of the system at the end of the function, so nothing is left for the
    // caller to release.
    stage::Handle<stage::ParticleSystem> system(stage::ParticleSystem::create(kSprinkleRainFile));
}

void ParticleFactory::preloadSprinkleFireworks()
{
    stage::Handle<stage::ParticleSystem> system(stage::ParticleSystem::create(kSprinkleFireworksFile));
}

} // namespace korvane::glazons
