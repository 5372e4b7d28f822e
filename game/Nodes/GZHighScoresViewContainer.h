// The friends' high-score panel of the level-end dialogs: three rows, a connect button or a spinner.
#pragma once

#include "userinterface/Utility/KVHighScoreViewController.h"

#include <functional>

namespace korvane::glazons {

class HighScoresViewContainer : public userinterface::HighScoreViewContainer
{
public:
    void setNode(stage::Node* node) override;
    // A list of score records, shown in its order (the first three).
    void setInfo(const data::Value& info) override;
    void showNotConnected() override;
    void showWaitingNode() override;
    // The connect button's action.
    void setFacebookCallback(std::function<void()> callback);
};

} // namespace korvane::glazons
