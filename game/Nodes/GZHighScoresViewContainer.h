// The friends' high-score panel of the level-end dialogs: three rows, a connect button or a spinner.
#pragma once

#include "platform/stage/Node.h"
#include "userinterface/Utility/KVHighScoreViewController.h"
#include "utility/KVCallbackList.h"

#include <functional>
#include <memory>

namespace stage {
class Button;
class ClippingNode;
}

namespace korvane::native {
class SocialUserImageData;
}

namespace korvane::glazons {

// One row: a friend's name, score and picture, or the connect button.
class HighScoresViewController : public userinterface::HighScoreViewController
{
public:
    static constexpr const char* kPhotoMaskFrame = "modal_v2_friend-icon-mask.png";
    static constexpr const char* kPhotoMaskSheet = "Glazons/modalsv2/friends/friendIcon.plist";

    ~HighScoresViewController() override;
    void nodeChanged() override;
    void refreshUI() override;
    void setEnabled(bool enabled) override;

    // Shows the connect button in place of a friend.
    void showNotConnected();
    void facebookButtonPressed();
    void setFacebookCallback(std::function<void()> callback) { m_facebookCallback = std::move(callback); }

    stage::Node* getNameText() const { return m_nameText; }
    stage::Node* getScoreText() const { return m_scoreText; }
    stage::ClippingNode* getPhotoClipper() const { return m_photoClipper; }
    stage::Button* getFacebookButton() const { return m_facebookButton; }

private:
    void pictureArrived(const std::shared_ptr<native::SocialUserImageData>& picture);

    stage::Node* m_nameText = nullptr;
    stage::Node* m_scoreText = nullptr;
    stage::Button* m_facebookButton = nullptr;
    stage::ClippingNode* m_photoClipper = nullptr;
    std::function<void()> m_facebookCallback;
    utility::CallbackList m_callbacks;
};

class HighScoresViewContainer : public userinterface::HighScoreViewContainer
{
public:
    static constexpr const char* kMessageFont = "fonts/HirukoBlack.ttf";
    static constexpr float kMessageFontSize = 24.0f;
    static constexpr const char* kNoScoresText = "No scores at this time!";

    HighScoresViewContainer();

    void setNode(stage::Node* node) override;
    // A list of score records, shown in its order (the first three).
    void setInfo(const data::Value& info) override;
    void showNotConnected() override;
    void showWaitingNode() override;
    // The connect button's action.
    void setFacebookCallback(std::function<void()> callback);

    // The text or spinner shown in place of the rows, or null.
    stage::Node* getMessageNode() const { return m_messageNode.get(); }
    HighScoresViewController* getRow(size_t index) const;

private:
    void removeMessageNode();
    void setRowsVisible(bool first, bool second, bool third);

    // Held, so that a panel node freed first leaves no dangling pointer here.
    stage::Handle<stage::Node> m_messageNode;
};

} // namespace korvane::glazons
