// Shows a playable character that has just been unlocked, over whatever is up, for 2.5 seconds.
// Its creator makes it (new, init, autorelease), hands it the character and pushes it.
#pragma once

#include "userinterface/Modals/Base/KVDefaultModal.h"

#include <string>

namespace skeleton {
class SkeletonAnimation;
}

namespace korvane::userinterface {
class CharacterInfo;
}

namespace korvane::glazons {

class CharacterUnlockedModal : public userinterface::DefaultModal
{
public:
    static constexpr const char* kLayoutFile = "modals/CharacterUnlockedModal.csb";
    static constexpr float kDisplaySeconds = 2.5f;
    // Degrees per second of the background behind the character.
    static constexpr float kBackgroundTurn = 90.0f;

    CharacterUnlockedModal();

    // Loads the layout; false when it gives no node.
    bool init() override;
    // The default entry, then the timed close.
    void onEnter() override;
    // The character on its anchor and its upper-cased name in the label's own text.
    void setCharacterInfo(const userinterface::CharacterInfo& character);

    skeleton::SkeletonAnimation* getCharacter() const { return m_character; }

    const char* className() const override { return "glazons::CharacterUnlockedModal"; }

private:
    stage::Node* m_root = nullptr;
    skeleton::SkeletonAnimation* m_character = nullptr;
};

} // namespace korvane::glazons
