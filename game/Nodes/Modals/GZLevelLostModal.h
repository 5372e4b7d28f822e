// The level-lost dialog: a character falls, then cries; the friends' high scores of the level;
// retry, home or back.
#pragma once

#include "game/Nodes/GZHighScoresViewContainer.h"
#include "level/KVLevelId.h"
#include "native/KVSocialManager.h"
#include "userinterface/Modals/Base/KVLevelLostModal.h"
#include "utility/KVCallbackList.h"

#include <string>

namespace skeleton {
// Forward declarations are enough here because the header handles these types only through
// pointers; a source file that calls into them needs their full headers.
class SkeletonAnimation;
}

namespace korvane::userinterface {
class Button;
}

namespace korvane::glazons {

// The base class has the same short name, so it must be written with its namespace; inside this
// class the bare name means this one.
class LevelLostModal : public userinterface::LevelLostModal
{
public:
    static constexpr const char* kLayoutFile = "modals/LevelGoalLostModal.csb";
    static constexpr const char* kCharacterSkeleton = "spine/modals/modal_fail.json";
    static constexpr const char* kCharacterAtlas = "Glazons/level/end_screen/spine/modal_fail.atlas";
    static constexpr const char* kFallAnimation = "01_fall";
    static constexpr const char* kCryAnimation = "02_cry_loop";

    static LevelLostModal* create(levelnodes::LevelController* levelController);

    explicit LevelLostModal(levelnodes::LevelController* levelController);
    ~LevelLostModal() override;

    std::string getContextName() const override { return "LevelLostModal"; }
    void onApplicationSizeChanged() override;
    void onEnabledChanged() override;
    void onEnter() override;

    // Null until a character has been assigned, so callers must check it.
    skeleton::SkeletonAnimation* getCharacter() const { return m_character; }
    // Refers to a member of this dialog, so the reference must not be kept beyond the dialog's
    // life.
    HighScoresViewContainer& getHighScores() { return m_highScores; }

    // Carries the namespace, unlike getContextName(), so the two strings are not interchangeable.
    const char* className() const override { return "glazons::LevelLostModal"; }

protected:
    // The platform's social network, one call each.
    virtual bool isConnectedToFacebook();
    virtual void getFriendsHighScores(const level::LevelId& levelId, native::SocialManager::ListCallback callback);
    virtual void connectToFacebook(native::SocialManager::ConnectCallback callback);

private:
    void requestHighScores();
    void onConnectClicked();

    stage::Node* m_root = nullptr;
    skeleton::SkeletonAnimation* m_character = nullptr;
    userinterface::Button* m_retryButton = nullptr;
    userinterface::Button* m_homeButton = nullptr;
    userinterface::Button* m_backButton = nullptr;
    HighScoresViewContainer m_highScores;
    // Declared last and therefore destroyed first, before m_highScores. Keep that order in mind
    // when adding members that callbacks use.
    utility::CallbackList m_callbacks;
};

} // namespace korvane::glazons
