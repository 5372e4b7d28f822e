// The engine's audio player: looping background music and sound effects, played by a backend.
// This machine has no sound, so the default backend is the null one, which plays nothing and keeps
// a journal of every call for tests.
#pragma once

#include <memory>
#include <string>
#include <vector>

namespace stage {

class AudioBackend
{
public:
    virtual ~AudioBackend() = default;
    virtual void playMusic(const std::string& file, bool loop) = 0;
    virtual void stopMusic() = 0;
    virtual void pauseMusic() = 0;
    virtual void resumeMusic() = 0;
    virtual void setMusicVolume(float volume) = 0;
    // An id of the sound started.
    virtual unsigned playEffect(const std::string& file, bool loop, float pitch, float pan, float gain) = 0;
    virtual void pauseAllEffects() = 0;
    virtual void resumeAllEffects() = 0;
    virtual void stopAllEffects() = 0;
    virtual void preloadEffect(const std::string& file) = 0;
    virtual void unloadEffect(const std::string& file) = 0;
};

// Journal lines, one per call, numbers with at most two decimals:
//   "playMusic <file> loop=1", "stopMusic", "pauseMusic", "resumeMusic", "musicVolume 0.5",
//   "playEffect <file> loop=0 pitch=1 pan=0 gain=1", "pauseAllEffects", "resumeAllEffects",
//   "stopAllEffects", "preloadEffect <file>", "unloadEffect <file>".
class NullAudioBackend : public AudioBackend
{
public:
    void playMusic(const std::string& file, bool loop) override;
    void stopMusic() override;
    void pauseMusic() override;
    void resumeMusic() override;
    void setMusicVolume(float volume) override;
    unsigned playEffect(const std::string& file, bool loop, float pitch, float pan, float gain) override;
    void pauseAllEffects() override;
    void resumeAllEffects() override;
    void stopAllEffects() override;
    void preloadEffect(const std::string& file) override;
    void unloadEffect(const std::string& file) override;

    const std::vector<std::string>& journal() const { return journal_; }
    void clearJournal() { journal_.clear(); }

private:
    std::vector<std::string> journal_;
    unsigned nextId_ = 1;
};

// Main thread only. Keeps the music's state (playing, paused, volume) itself.
class AudioPlayer
{
public:
    static AudioPlayer& getInstance();

    // Replaces the backend; null brings back a fresh null backend.
    void setBackend(std::unique_ptr<AudioBackend> backend);
    AudioBackend& getBackend() { return *backend_; }
    // The null backend's journal; empty when another backend is set.
    std::vector<std::string> getJournal() const;
    void clearJournal();

    void playMusic(const std::string& file, bool loop = true);
    void stopMusic();
    void pauseMusic();
    void resumeMusic();
    // Kept in 0..1.
    void setMusicVolume(float volume);
    float getMusicVolume() const { return volume_; }
    bool isMusicPlaying() const { return playing_ && !paused_; }
    const std::string& getMusicFile() const { return musicFile_; }

    unsigned playEffect(const std::string& file, bool loop = false, float pitch = 1.0f, float pan = 0.0f,
                        float gain = 1.0f);
    void pauseAllEffects();
    void resumeAllEffects();
    void stopAllEffects();
    void preloadEffect(const std::string& file);
    void unloadEffect(const std::string& file);

    // A fresh null backend and the default music state.
    void reset();

private:
    AudioPlayer();
    std::unique_ptr<AudioBackend> backend_;
    std::string musicFile_;
    bool playing_ = false;
    bool paused_ = false;
    float volume_ = 1.0f;
};

} // namespace stage
