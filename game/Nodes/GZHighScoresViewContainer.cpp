#include "game/Nodes/GZHighScoresViewContainer.h"

namespace korvane::glazons {

void HighScoresViewContainer::setNode(stage::Node* node) { userinterface::HighScoreViewContainer::setNode(node); }

void HighScoresViewContainer::setInfo(const data::Value& info) { (void)info; }

void HighScoresViewContainer::showNotConnected() {}

void HighScoresViewContainer::showWaitingNode() {}

void HighScoresViewContainer::setFacebookCallback(std::function<void()> callback) { (void)callback; }

} // namespace korvane::glazons
