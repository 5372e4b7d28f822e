// The one entry through which the system plays sound. The audio manifest lists every effect and
// music track with its length, whether it may be cut short and its preload, effect and music
// groups; screens preload and unload whole preload groups, presentations and buttons play effects
// by name or by group, screens switch the looping background music by group. The player's music
// and effects switches live in the engine's settings store. Until a manifest is read no effect has
// a name, so playing one does nothing.
#pragma once

#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace korvane::userinterface {

class AudioMusicGroup;
class AudioSoundEffect;
class AudioSoundEffectGroup;

class AudioManager
{
public:
    static constexpr const char* kUserPreferenceMusicOn = "kAudioUserPreferenceMusicOn";
    static constexpr const char* kUserPreferenceEffectsOn = "kAudioUserPreferenceEffectsOn";
    static constexpr float kMusicVolume = 0.5f;
    // canPlayEffect is false from this many effects sounding on, unless none of them is
    // uninterruptible.
    static constexpr int kMaxPlayingEffects = 10;

    // Created once on first use through AudioManagerFactory; thread-safe.
    static AudioManager* getInstance();
    // Destroys the singleton; the next getInstance makes a new one (a fresh program state between
    // tests).
    static void resetInstance();

    virtual ~AudioManager();

    // Reads the manifest (a CSV file with a header line) and preloads preload group 0.
    void configure(const std::string& manifestPath, const std::string& effectExtension,
                   const std::string& musicExtension);

    // Nothing when effects are off or the name or group is unknown.
    void playEffect(const std::string& name);
    void playEffectGroup(int groupId);
    // Remembers the group also while music is off; an unknown group stops the music.
    void playMusicGroup(int groupId);

    void setMusicOn(bool on);
    void setEffectsOn(bool on);
    bool isMusicOn() const { return m_musicOn; }
    bool isEffectsOn() const { return m_effectsOn; }

    void pause() const;
    void resume() const;

    void preloadEffectGroup(int groupId);
    void unloadEffectGroup(int groupId);
    void preloadIfNeeded(const std::string& file);
    void unloadIfAllowed(const std::string& file);

    void effectStarted(bool interruptible, float duration);
    void effectStopped();
    void uninterruptibleEffectStopped();
    bool canPlayEffect() const;

    int getPlayingCount() const { return m_playingCount; }
    int getUninterruptibleCount() const { return m_uninterruptibleCount; }
    int getCurrentMusicGroup() const { return m_currentMusicGroup; }
    bool isFileLoaded(const std::string& file) const { return m_loadedFiles.count(file) != 0; }
    std::shared_ptr<AudioSoundEffect> findEffect(const std::string& name) const;
    std::shared_ptr<AudioSoundEffectGroup> findEffectGroup(int groupId) const;
    std::shared_ptr<AudioMusicGroup> findMusicGroup(int groupId) const;

protected:
    friend class AudioManagerFactory;
    // Reads both switches (absent means on) and sets the music volume.
    AudioManager();

private:
    void played(const AudioSoundEffect& effect);

    std::map<int, std::shared_ptr<AudioSoundEffectGroup>> m_effectGroups;
    std::map<int, std::shared_ptr<AudioMusicGroup>> m_musicGroups;
    std::map<int, std::vector<std::shared_ptr<AudioSoundEffect>>> m_preloadGroups;
    std::set<std::string> m_unloadAllowed;
    std::map<std::string, std::shared_ptr<AudioSoundEffect>> m_effects;
    bool m_musicOn = true;
    bool m_effectsOn = true;
    int m_playingCount = 0;
    int m_uninterruptibleCount = 0;
    int m_effectCounter = 0;
    int m_currentMusicGroup = 0;
    std::set<std::string> m_loadedFiles;
};

} // namespace korvane::userinterface
