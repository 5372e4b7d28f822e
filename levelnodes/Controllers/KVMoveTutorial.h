// The tutorial shown with a hint. The generic one shows nothing; clearing empties its node.
#pragma once

#include "platform/stage/Node.h"

namespace korvane::levelnodes {

class MoveChooser;

class MoveTutorial
{
public:
    explicit MoveTutorial(stage::Node* tutorialNode) : m_tutorialNode(tutorialNode) {}
    MoveTutorial(const MoveTutorial&) = delete;
    MoveTutorial& operator=(const MoveTutorial&) = delete;
    virtual ~MoveTutorial() = default;

    // Removes every child of the tutorial node.
    virtual void clearTutorial();
    virtual void showTutorial(MoveChooser* chooser) { (void)chooser; }

    // Disabling clears the tutorial; enabling waits for the next hint.
    void setEnabled(bool enabled);

    stage::Node* getTutorialNode() const { return m_tutorialNode.get(); }

protected:
    // Held: the node may be moved under another parent, which can go before this object.
    stage::Handle<stage::Node> m_tutorialNode;
};

} // namespace korvane::levelnodes
