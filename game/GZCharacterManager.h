// The game's playable characters, read from "availableCharacters.json", and the skeleton of one
// character for the screens that show it.
#pragma once

#include "platform/stage/Geometry.h"
#include "userinterface/Character/KVCharactersManager.h"

#include <string>

namespace skeleton {
class SkeletonAnimation;
}

namespace korvane::glazons {

class CharacterManager : public userinterface::CharactersManager
{
public:
    static constexpr const char* kCharactersFile = "availableCharacters.json";

    // Reads the file and adds every enabled character in file order.
    CharacterManager();
    // The same from another file (tests, tools).
    explicit CharacterManager(const std::string& path);

private:
    void readCharacters(const std::string& path);
};

// The character's skeleton at half size, skinned, playing the animation on track 0, anchored at its
// feet and tinted; with skipToEnd the animation shows its last pose on the first frame. The caller
// adds the node.
skeleton::SkeletonAnimation* createCharacter(const userinterface::CharacterInfo* character,
                                             const std::string& animation, bool loop, bool skipToEnd,
                                             const stage::Rgb& colour);

} // namespace korvane::glazons
