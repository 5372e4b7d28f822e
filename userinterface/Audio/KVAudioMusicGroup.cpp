/*
 * Picks one track of a group and loops it through the shared audio player, remembering the index
 * for the next pick.
 */
#include "userinterface/Audio/KVAudioMusicGroup.h"

#include "platform/stage/AudioPlayer.h"
#include "utility/KVRandom.h"

namespace korvane::userinterface {

AudioMusicGroup::AudioMusicGroup(int groupId, bool random) : m_groupId(groupId), m_random(random) {}

AudioMusicGroup::~AudioMusicGroup() = default;

void AudioMusicGroup::play()
{
    const int count = static_cast<int>(m_tracks.size());
    if (count == 0)
        return;
    if (count == 1)
    {
        stage::AudioPlayer::getInstance().playMusic(m_tracks.front(), true);
        return;
    }
    // In turn with three tracks, -1 gives 0, then 1 and 2, and (2 + 1) % 3 returns to 0.
    const int index = m_random ? utility::randomInt(count - 1) : (m_lastIndex + 1) % count;
    stage::AudioPlayer::getInstance().playMusic(m_tracks[static_cast<std::size_t>(index)], true);
    m_lastIndex = index;
}

} // namespace korvane::userinterface
