// The small steps every game dialog repeats: its layout under the dialog, buttons wired by name,
// a character on an anchor, panels stretched over the screen, the spinner it shows while it waits
// and the flag that keeps a button's action from starting twice.
#pragma once

#include "platform/stage/Counted.h"

#include <functional>
#include <string>
#include <vector>

namespace skeleton {
class SkeletonAnimation;
}

namespace stage {
class Node;
class Sprite;
} // namespace stage

namespace korvane::userinterface {
class Button;
}

namespace korvane::glazons {

class WaitingModal;

// Depth-first search by name for a node of any class.
stage::Node* findNamedNode(stage::Node* root, const std::string& name);

// Loads the layout file and adds its root under the dialog; a child named "layout" goes to (0, 0).
// Null when the file gives no node.
stage::Node* loadModalLayout(stage::Node* modal, const std::string& file);

// The button of that name below the root, with the handler as its click listener; null when the
// layout has none.
userinterface::Button* wireButton(stage::Node* root, const std::string& name,
                                  std::function<void(stage::Node* sender)> handler);

// A character at half scale on the anchor; with "animation_node" anchors both are centred. The
// animation, when named, loops on track 0.
skeleton::SkeletonAnimation* addModalCharacter(stage::Node* anchor, const std::string& skeletonFile,
                                               const std::string& atlasFile, const std::string& loopAnimation);
// "1st_animation" once, then "2nd_animation" once, then "loop" looping, on track 0.
void playIntroThenLoop(skeleton::SkeletonAnimation* character);

// Each named panel below the root spans the visible width of the screen (horizontal scale only).
void scaleBackgrounds(stage::Node* root, const std::vector<std::string>& panelNames);

// A sprite of encoded picture bytes (a friend's photo, a downloaded image); null when they do not
// decode. With a texture key the texture also joins the texture cache under it.
stage::Sprite* createPictureSprite(const std::vector<char>& bytes, const std::string& textureKey = std::string());
// Scales the picture in x and y so that it takes the frame's content size.
void stretchToFrame(stage::Node* picture, const stage::Node& frame);

// The spinner a dialog or controller shows while it waits for an answer. It keeps the spinner
// alive until the owner hides it, so a spinner the back key already closed is hidden harmlessly;
// a second wait hides the first spinner before it shows the next.
class WaitingModalHolder
{
public:
    WaitingModalHolder() = default;
    WaitingModalHolder(const WaitingModalHolder&) = delete;
    WaitingModalHolder& operator=(const WaitingModalHolder&) = delete;
    // An owner that goes while it waits takes its spinner with it.
    ~WaitingModalHolder();

    // Pushes a new spinner (over whatever shows); false when none could be made.
    bool show();
    void hide();
    bool isWaiting() const { return static_cast<bool>(m_modal); }
    WaitingModal* get() const { return m_modal.get(); }

private:
    stage::Handle<WaitingModal> m_modal;
};

// Set by the first guarded press; later guarded presses do nothing until it is cleared.
class BusyFlag
{
public:
    // True for the press that may act.
    bool begin()
    {
        if (m_busy)
            return false;
        m_busy = true;
        return true;
    }
    void clear() { m_busy = false; }
    bool isBusy() const { return m_busy; }

private:
    bool m_busy = false;
};

} // namespace korvane::glazons
