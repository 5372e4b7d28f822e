/*
 * Creates the AudioManager through one replaceable static function, so a swap affects only
 * instances made after it and leaves an existing one alone.
 */
#include "userinterface/Audio/KVAudioManagerFactory.h"

#include "userinterface/Audio/KVAudioManager.h"
#include "utility/KVAssertHandler.h"

namespace korvane::userinterface {

AudioManager* AudioManagerFactory::createDefault() { return new AudioManager(); }

AudioManagerFactory::CreateFunc AudioManagerFactory::s_createFunc = AudioManagerFactory::createDefault;

// An empty function gives null here, where calling it would throw std::bad_function_call.
AudioManager* AudioManagerFactory::createInstance() { return s_createFunc ? s_createFunc() : nullptr; }

void AudioManagerFactory::setCreateFunc(const CreateFunc& createFunc)
{
    KV_ASSERT(static_cast<bool>(createFunc), "Invalid createFunc");
    s_createFunc = createFunc;
}

void AudioManagerFactory::reset() { s_createFunc = createDefault; }

} // namespace korvane::userinterface
