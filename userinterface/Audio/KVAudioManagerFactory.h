// Makes the audio manager singleton; the game could install its own kind.
#pragma once

#include <functional>

namespace korvane::userinterface {

class AudioManager;

class AudioManagerFactory
{
public:
    using CreateFunc = std::function<AudioManager*()>;

    // The default makes a plain AudioManager.
    static CreateFunc s_createFunc;

    static AudioManager* createInstance();
    // An empty function fails the check "Invalid createFunc"; without throwing it is installed.
    static void setCreateFunc(const CreateFunc& createFunc);
    // Back to the default.
    static void reset();

private:
    static AudioManager* createDefault();
};

} // namespace korvane::userinterface
