// The tracks of one music group of the audio manifest; playing the group loops one of them.
#pragma once

#include <string>
#include <vector>

namespace korvane::userinterface {

class AudioMusicGroup
{
public:
    AudioMusicGroup(int groupId, bool random);
    virtual ~AudioMusicGroup();

    int getGroupId() const { return m_groupId; }
    bool isRandom() const { return m_random; }
    void addMusicFile(const std::string& file) { m_tracks.push_back(file); }
    const std::vector<std::string>& getMusicFiles() const { return m_tracks; }
    // One track as looping background music: the next in turn (starting with the first), or any at
    // random (the current one included).
    void play();

private:
    int m_groupId;
    bool m_random;
    int m_lastIndex = -1;
    std::vector<std::string> m_tracks;
};

} // namespace korvane::userinterface
