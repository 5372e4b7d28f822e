// Shown instead of the requests when there are none: it invites the player to invite friends.
#pragma once

#include "userinterface/Modals/Base/KVDefaultModal.h"
#include "utility/KVCallbackList.h"

namespace skeleton {
class SkeletonAnimation;
}

namespace korvane::native {
class SocialManager;
}

namespace korvane::glazons {

class GameRequestsIntroModal : public userinterface::DefaultModal
{
public:
    static constexpr const char* kLayoutFile = "modals/getLife/GameRequestsIntroModal.csb";
    static constexpr const char* kCharacterSkeleton = "spine/modalCharacters/Modal_Lovers.json";
    static constexpr const char* kCharacterAtlas = "Glazons/Modal/getLife/Modal_Lovers.atlas";

    static GameRequestsIntroModal* create();

    GameRequestsIntroModal();
    ~GameRequestsIntroModal() override;

    void onEnter() override;
    // Invites when connected to the social network; closes either way.
    void inInviteClicked(stage::Node* sender);
    void onClosedClicked(stage::Node* sender);

    stage::Node* getRoot() const { return m_root; }
    skeleton::SkeletonAnimation* getCharacter() const { return m_character; }
    std::string getContextName() const override { return "GameRequestsIntroModal"; }
    const char* className() const override { return "glazons::GameRequestsIntroModal"; }

protected:
    virtual native::SocialManager& socialManager() const;

private:
    stage::Node* m_root = nullptr;
    skeleton::SkeletonAnimation* m_character = nullptr;
    utility::CallbackList m_callbacks;
};

} // namespace korvane::glazons
