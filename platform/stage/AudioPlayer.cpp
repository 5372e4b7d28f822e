/*
 * Forwards music and effect calls to a replaceable backend while keeping the music file, playing
 * and paused flags and volume in the player itself. The state queries are therefore answered
 * without asking the backend, whichever one is set. With the null backend in place, a call ends as
 * a text line in its journal, which getJournal copies out.
 */
#include "platform/stage/AudioPlayer.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace stage {

namespace {

// Formats with two decimals, then strips trailing zeros and a bare point: 0.5 gives "0.50" and
// then "0.5", while 1 gives "1.00", "1." and then "1". Stripping stops at the point, so 100 keeps
// its zeros.
std::string number(float value)
{
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%.2f", static_cast<double>(value));
    std::string text = buffer;
    while (!text.empty() && text.back() == '0')
        text.pop_back();
    if (!text.empty() && text.back() == '.')
        text.pop_back();
    // A small negative such as -0.001 prints as "-0.00" and strips down to "-0"; the journal shows
    // it as plain 0.
    return text == "-0" ? "0" : text;
}

} // namespace

void NullAudioBackend::playMusic(const std::string& file, bool loop)
{
    journal_.push_back("playMusic " + file + " loop=" + (loop ? "1" : "0"));
}
void NullAudioBackend::stopMusic() { journal_.push_back("stopMusic"); }
void NullAudioBackend::pauseMusic() { journal_.push_back("pauseMusic"); }
void NullAudioBackend::resumeMusic() { journal_.push_back("resumeMusic"); }
void NullAudioBackend::setMusicVolume(float volume) { journal_.push_back("musicVolume " + number(volume)); }

unsigned NullAudioBackend::playEffect(const std::string& file, bool loop, float pitch, float pan, float gain)
{
    journal_.push_back("playEffect " + file + " loop=" + (loop ? "1" : "0") + " pitch=" + number(pitch) +
                       " pan=" + number(pan) + " gain=" + number(gain));
    // Ids count up from 1, and clearing the journal does not restart them.
    return nextId_++;
}

void NullAudioBackend::pauseAllEffects() { journal_.push_back("pauseAllEffects"); }
void NullAudioBackend::resumeAllEffects() { journal_.push_back("resumeAllEffects"); }
void NullAudioBackend::stopAllEffects() { journal_.push_back("stopAllEffects"); }
void NullAudioBackend::preloadEffect(const std::string& file) { journal_.push_back("preloadEffect " + file); }
void NullAudioBackend::unloadEffect(const std::string& file) { journal_.push_back("unloadEffect " + file); }

AudioPlayer::AudioPlayer() : backend_(std::make_unique<NullAudioBackend>()) {}

AudioPlayer& AudioPlayer::getInstance()
{
    static AudioPlayer instance;
    return instance;
}

void AudioPlayer::setBackend(std::unique_ptr<AudioBackend> backend)
{
    // A null argument is replaced here because the forwarding methods dereference backend_ without
    // a check. Assigning destroys the previous backend, so references obtained from getBackend
    // dangle afterwards.
    backend_ = backend ? std::move(backend) : std::make_unique<NullAudioBackend>();
}

std::vector<std::string> AudioPlayer::getJournal() const
{
    // The cast yields null for a backend of another type, which has no journal to read.
    if (auto* null = dynamic_cast<NullAudioBackend*>(backend_.get()))
        return null->journal();
    return {};
}

void AudioPlayer::clearJournal()
{
    if (auto* null = dynamic_cast<NullAudioBackend*>(backend_.get()))
        null->clearJournal();
}

void AudioPlayer::playMusic(const std::string& file, bool loop)
{
    musicFile_ = file;
    playing_ = true;
    // New music starts unpaused even if the previous track was paused.
    paused_ = false;
    backend_->playMusic(file, loop);
}

void AudioPlayer::stopMusic()
{
    playing_ = false;
    paused_ = false;
    backend_->stopMusic();
}

void AudioPlayer::pauseMusic()
{
    // Pausing while nothing plays leaves the flag clear, but the backend still receives the call.
    if (playing_)
        paused_ = true;
    backend_->pauseMusic();
}

void AudioPlayer::resumeMusic()
{
    paused_ = false;
    backend_->resumeMusic();
}

void AudioPlayer::setMusicVolume(float volume)
{
    // NaN is handled first because clamp's comparisons are false for it and would let it through.
    // Otherwise 1.7 becomes 1 and -0.2 becomes 0, and the backend gets the limited value.
    volume_ = std::isnan(volume) ? 0.0f : std::clamp(volume, 0.0f, 1.0f);
    backend_->setMusicVolume(volume_);
}

unsigned AudioPlayer::playEffect(const std::string& file, bool loop, float pitch, float pan, float gain)
{
    return backend_->playEffect(file, loop, pitch, pan, gain);
}

void AudioPlayer::pauseAllEffects() { backend_->pauseAllEffects(); }
void AudioPlayer::resumeAllEffects() { backend_->resumeAllEffects(); }
void AudioPlayer::stopAllEffects() { backend_->stopAllEffects(); }
void AudioPlayer::preloadEffect(const std::string& file) { backend_->preloadEffect(file); }
void AudioPlayer::unloadEffect(const std::string& file) { backend_->unloadEffect(file); }

void AudioPlayer::reset()
{
    backend_ = std::make_unique<NullAudioBackend>();
    musicFile_.clear();
    playing_ = false;
    paused_ = false;
    volume_ = 1.0f;
}

} // namespace stage
