// The effects of one effect group of the audio manifest, played in turn or at random.
#pragma once

#include <memory>
#include <vector>

namespace korvane::userinterface {

class AudioSoundEffect;

class AudioSoundEffectGroup
{
public:
    virtual ~AudioSoundEffectGroup();

    void setGroupId(int id) { m_groupId = id; }
    int getGroupId() const { return m_groupId; }
    void setIsRandom(bool random) { m_random = random; }
    bool isRandom() const { return m_random; }
    void addSoundEffect(const std::shared_ptr<AudioSoundEffect>& effect) { m_effects.push_back(effect); }
    const std::vector<std::shared_ptr<AudioSoundEffect>>& getSoundEffects() const { return m_effects; }

    // Empty without effects; the only one of a group of one. Several: round robin in manifest order
    // (starting with the first), or at random never the one picked last.
    std::shared_ptr<AudioSoundEffect> getSoundEffectForPlay();

private:
    int m_groupId = 0;
    bool m_random = false;
    int m_lastIndex = -1;
    std::vector<std::shared_ptr<AudioSoundEffect>> m_effects;
};

} // namespace korvane::userinterface
