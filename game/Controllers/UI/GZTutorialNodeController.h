// A speech bubble with the gate character saying one tutorial text. The bubble lives from create
// until its hide sequence has removed it; the shared controller may outlive it.
#pragma once

#include "platform/stage/Counted.h"

#include <functional>
#include <memory>
#include <string>

namespace stage {
class Node;
}

namespace skeleton {
class SkeletonAnimation;
}

namespace korvane::glazons {

enum TutorialNodeType
{
    TutorialNodeTypeLayout2 = 0,
    TutorialNodeTypeLayout1 = 1,
    TutorialNodeTypeLayout3 = 2,
    TutorialNodeTypeLayout3Mirrored = 3,
    TutorialNodeTypeLayout4 = 4,
};

class TutorialNodeController : public std::enable_shared_from_this<TutorialNodeController>
{
public:
    using Completion = std::function<void()>;

    static constexpr const char* kCharacterSkeleton = "spine/world/gate.json";
    static constexpr const char* kCharacterAtlas = "Glazons/world/common/gate/spine/gate.atlas";

    // The flag is kept for the callers' signature; nothing reads it.
    static std::shared_ptr<TutorialNodeController> create(int type, const std::string& text, stage::Node* parent,
                                                          bool flag);
    // The layout a bubble type loads, and whether it is mirrored; an unknown type is the plain
    // third layout.
    static std::string layoutForType(int type, bool* mirrored);

    // Only the first call plays the hide sequence and calls its completion.
    void hide(Completion done);
    void updateTutorialText(const std::string& text);
    void animationComplete(int, int) {}

    stage::Node* getBubbleNode() const { return m_bubbleNode.get(); }
    skeleton::SkeletonAnimation* getCharacter() const { return m_character; }
    int getAnimationNumber() const { return m_animationNumber; }
    bool isHiding() const { return m_hiding; }

private:
    void init(int type, const std::string& text, stage::Node* parent);
    stage::Node* child(const std::string& name) const;

    int m_animationNumber = 1;
    bool m_hiding = false;
    stage::Node* m_parent = nullptr;
    stage::Handle<stage::Node> m_bubbleNode;
    skeleton::SkeletonAnimation* m_character = nullptr;
};

} // namespace korvane::glazons
