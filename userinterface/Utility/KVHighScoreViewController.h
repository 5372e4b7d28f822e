// The bases of the friends' high-score panel: a controller draws one record into its node, the
// container owns the controllers and hands them the panel's state.
#pragma once

#include "data/KVValue.h"

#include <vector>

namespace stage {
class Node;
}

namespace korvane::userinterface {

class HighScoreViewController
{
public:
    virtual ~HighScoreViewController() = default;
    virtual void nodeChanged() = 0;
    virtual void refreshUI() = 0;
    virtual void setEnabled(bool enabled) = 0;

    // Stores the node, then nodeChanged() and refreshUI().
    void setNode(stage::Node* node);
    void hideNode();
    // A null record hides the node; any other is kept and shown.
    void setInfo(const data::Value& record);

    stage::Node* getNode() const { return m_node; }
    const data::Value& getInfo() const { return m_info; }

private:
    stage::Node* m_node = nullptr;
    data::Value m_info;
};

class HighScoreViewContainer
{
public:
    HighScoreViewContainer() = default;
    HighScoreViewContainer(const HighScoreViewContainer&) = delete;
    HighScoreViewContainer& operator=(const HighScoreViewContainer&) = delete;
    // Deletes its controllers.
    virtual ~HighScoreViewContainer();
    virtual void setNode(stage::Node* node) { m_node = node; }
    virtual void setInfo(const data::Value& info) = 0;
    virtual void setEnabled(bool enabled);
    virtual void showNotConnected() = 0;
    virtual void showWaitingNode() = 0;

    // Takes ownership; null is ignored.
    void addController(HighScoreViewController* controller);
    const std::vector<HighScoreViewController*>& getControllers() const { return m_controllers; }
    stage::Node* getNode() const { return m_node; }

private:
    std::vector<HighScoreViewController*> m_controllers;
    stage::Node* m_node = nullptr;
};

} // namespace korvane::userinterface
