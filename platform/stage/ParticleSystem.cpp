/*
 * Builds particle emitters, either from a fixed preset or from a JSON text, and tracks how long
 * each has been emitting. Both builders get their node from createWithTotalParticles and then
 * write its fields directly. No particle is computed here: once on stage, the node only adds up
 * frame times until a finite duration has passed, then goes inactive and, if asked, leaves its
 * parent.
 */
#include "platform/stage/ParticleSystem.h"

#include "platform/stage/Director.h"
#include "platform/stage/FileUtilities.h"
#include "platform/stage/Log.h"

#include <rapidjson/document.h>

namespace stage {

namespace {

// Leaves out as it was when the key is absent or holds something other than a number, so the
// field's default stands. The value passed in must be a JSON object, since FindMember works on
// nothing else.
void readFloat(const rapidjson::Value& doc, const char* key, float& out)
{
    auto it = doc.FindMember(key);
    if (it != doc.MemberEnd() && it->value.IsNumber())
        out = it->value.GetFloat();
}

void readColour(const rapidjson::Value& doc, const char* key, RgbaF& out)
{
    auto it = doc.FindMember(key);
    if (it == doc.MemberEnd() || !it->value.IsArray() || it->value.Size() != 4)
        return;
    // The components are gathered here first so that a bad one leaves the whole colour unchanged:
    // [1, 0, "x", 1] stops at the third and writes nothing.
    float v[4];
    for (rapidjson::SizeType i = 0; i < 4; ++i)
    {
        if (!it->value[i].IsNumber())
            return;
        v[i] = it->value[i].GetFloat();
    }
    out = RgbaF{v[0], v[1], v[2], v[3]};
}

} // namespace

ParticleSystem* ParticleSystem::createWithTotalParticles(int totalParticles)
{
    ParticleSystem* system = stage::create<ParticleSystem>();
    if (system != nullptr)
        system->totalParticles_ = totalParticles;
    return system;
}

ParticleSystem* ParticleSystem::createFireworks(int totalParticles)
{
    ParticleSystem* p = createWithTotalParticles(totalParticles);
    if (p == nullptr)
        return nullptr;
    p->mode_ = EmitterMode::Gravity;
    p->duration_ = kDurationInfinity;
    p->gravity_ = Vector2(0.0f, -90.0f);
    p->speed_ = 180.0f;
    p->speedVar_ = 50.0f;
    p->radialAccel_ = 0.0f;
    p->radialAccelVar_ = 0.0f;
    p->angle_ = 90.0f;
    p->angleVar_ = 20.0f;
    p->life_ = 3.5f;
    p->lifeVar_ = 1.0f;
    p->startSize_ = 8.0f;
    p->startSizeVar_ = 2.0f;
    // Copies the value set just above, so the start size must be assigned first; the end size
    // variation keeps its default of 0.
    p->endSize_ = p->startSize_;
    p->startColor_ = RgbaF{0.5f, 0.5f, 0.5f, 1.0f};
    p->startColorVar_ = RgbaF{0.5f, 0.5f, 0.5f, 0.1f};
    p->endColor_ = RgbaF{0.1f, 0.1f, 0.1f, 0.2f};
    p->endColorVar_ = RgbaF{0.1f, 0.1f, 0.1f, 0.2f};
    // Needs life_ to be set already. The division is in floating point: 350 particles over 3.5
    // seconds give 100 a second.
    p->emissionRate_ = totalParticles / p->life_;
    const Size window = Director::getInstance().getWinSize();
    p->setPosition(window.width / 2, window.height / 2);
    p->additive_ = false;
    return p;
}

ParticleSystem* ParticleSystem::create(const std::string& particleFile)
{
    const std::string text = FileUtilities::getInstance().getStringFromFile(particleFile);
    rapidjson::Document doc;
    // Iterative: a deeply nested file must not exhaust the stack.
    doc.Parse<rapidjson::kParseIterativeFlag>(text.c_str(), text.size());
    // The object check has to come before any member lookup; a text holding just an array or a
    // number parses well but is refused here.
    if (text.empty() || doc.HasParseError() || !doc.IsObject())
    {
        logWarning("particle file cannot be read: %s", particleFile.c_str());
        return nullptr;
    }
    ParticleSystem* p = createWithTotalParticles(0);
    if (p == nullptr)
        return nullptr;
    // Read as a float, then cut to a whole number: 250.9 becomes 250. The range test must precede
    // the cast, because converting a float that does not fit an int is undefined.
    float total = 0.0f;
    readFloat(doc, "totalParticles", total);
    // A count out of range (or not a number) reads as none.
    p->totalParticles_ = (total >= 0.0f && total <= 1e7f) ? static_cast<int>(total) : 0;
    // Members missing from the file keep the defaults from the class, so a file without a duration
    // emits endlessly.
    readFloat(doc, "duration", p->duration_);
    readFloat(doc, "life", p->life_);
    readFloat(doc, "lifeVar", p->lifeVar_);
    readFloat(doc, "emissionRate", p->emissionRate_);
    readFloat(doc, "angle", p->angle_);
    readFloat(doc, "angleVar", p->angleVar_);
    readFloat(doc, "speed", p->speed_);
    readFloat(doc, "speedVar", p->speedVar_);
    readFloat(doc, "gravityX", p->gravity_.x);
    readFloat(doc, "gravityY", p->gravity_.y);
    readFloat(doc, "radialAccel", p->radialAccel_);
    readFloat(doc, "radialAccelVar", p->radialAccelVar_);
    readFloat(doc, "startSize", p->startSize_);
    readFloat(doc, "startSizeVar", p->startSizeVar_);
    readFloat(doc, "endSize", p->endSize_);
    readFloat(doc, "endSizeVar", p->endSizeVar_);
    readFloat(doc, "startSpin", p->startSpin_);
    readFloat(doc, "startSpinVar", p->startSpinVar_);
    readFloat(doc, "endSpin", p->endSpin_);
    readFloat(doc, "endSpinVar", p->endSpinVar_);
    readFloat(doc, "posVarX", p->posVar_.x);
    readFloat(doc, "posVarY", p->posVar_.y);
    readColour(doc, "startColor", p->startColor_);
    readColour(doc, "startColorVar", p->startColorVar_);
    readColour(doc, "endColor", p->endColor_);
    readColour(doc, "endColorVar", p->endColorVar_);
    auto additive = doc.FindMember("additive");
    if (additive != doc.MemberEnd() && additive->value.IsBool())
        p->additive_ = additive->value.GetBool();
    auto texture = doc.FindMember("texture");
    if (texture != doc.MemberEnd() && texture->value.IsString())
        p->setTexture(TextureCache::getInstance().loadTexture(texture->value.GetString()));
    return p;
}

// Turns on the per-frame call to update; without it the elapsed time would stay at zero and a
// finite duration would not end.
void ParticleSystem::onEnter()
{
    Node::onEnter();
    enableUpdate();
}

// Time counts only while the emitter is active. With a duration of 1 and frames of 0.5 it ends on
// the second frame; a duration of 0 ends on the first, and a negative one is skipped by the test.
void ParticleSystem::update(float dt)
{
    if (!active_)
        return;
    elapsed_ += dt;
    if (duration_ >= 0.0f && elapsed_ >= duration_)
    {
        // Cleared before the removal, which comes last because it may give up the final reference
        // to this node; no member may be touched after it.
        active_ = false;
        if (autoRemove_)
            removeFromParent();
    }
}

} // namespace stage
