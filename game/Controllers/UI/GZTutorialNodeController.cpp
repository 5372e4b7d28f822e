/*
 * Shows a tutorial bubble with an animated character and takes it away again. create builds the
 * controller, and init loads the layout, places the character and fades the bubble in;
 * updateTutorialText changes the text under a fade, and hide plays the character out and removes
 * the node. Parts are looked up by name at each use through child, which gives null once
 * m_bubbleNode is gone, so late calls find nothing to act on.
 */
#include "game/Controllers/UI/GZTutorialNodeController.h"

#include "platform/layout/Loader.h"
#include "platform/skeleton/SkeletonAnimation.h"
#include "platform/stage/Actions.h"
#include "platform/stage/Director.h"
#include "platform/stage/Label.h"
#include "platform/stage/Node.h"
#include "platform/system/Random.h"

namespace korvane::glazons {

namespace {

float designWidth()
{
    stage::Director& director = stage::Director::getInstance();
    if (director.getView() != nullptr)
        return director.getView()->getDesignResolutionSize().width;
    return director.getWinSize().width;
}

// Depth first in child order, whatever the class: the layouts' anchors are plain nodes.
stage::Node* findNamed(const std::string& name, stage::Node* root)
{
    if (root == nullptr)
        return nullptr;
    // Direct children are tried before going deeper, so one of them wins over a deeper match under
    // an earlier sibling.
    if (stage::Node* found = root->getChildByName(name))
        return found;
    for (stage::Node* child : root->getChildren())
        if (stage::Node* found = findNamed(name, child))
            return found;
    return nullptr;
}

void setText(stage::Node* node, const std::string& text)
{
    // A null node or one without text is silently passed over.
    if (auto* label = dynamic_cast<stage::LabelProtocol*>(node))
        label->setString(text);
}

} // namespace

std::shared_ptr<TutorialNodeController> TutorialNodeController::create(int type, const std::string& text,
                                                                       stage::Node* parent, bool)
{
    // init can't be part of the constructor: weak_from_this works only once a shared pointer owns
    // the object. The controller is returned even if its layout failed to load.
    auto controller = std::make_shared<TutorialNodeController>();
    controller->init(type, text, parent);
    return controller;
}

std::string TutorialNodeController::layoutForType(int type, bool* mirrored)
{
    if (mirrored != nullptr)
        *mirrored = type == TutorialNodeTypeLayout3Mirrored;
    switch (type)
    {
    case TutorialNodeTypeLayout2: return "tutorials/TutorialLayout2.csb";
    case TutorialNodeTypeLayout1: return "tutorials/TutorialLayout1.csb";
    case TutorialNodeTypeLayout4: return "tutorials/TutorialLayout4.csb";
    // Covers layout 3, its mirrored form and unknown types.
    default: return "tutorials/TutorialLayout3.csb";
    }
}

stage::Node* TutorialNodeController::child(const std::string& name) const
{
    return m_bubbleNode ? findNamed(name, m_bubbleNode.get()) : nullptr;
}

void TutorialNodeController::init(int type, const std::string& text, stage::Node* parent)
{
    m_parent = parent;
    bool mirrored = false;
    m_bubbleNode = layout::Loader::getInstance().createNode(layoutForType(type, &mirrored));
    if (!m_bubbleNode)
        return;
    float width = designWidth();
    if (stage::Node* content = child("layout"))
        content->setPosition(width / 2.0f, 0.0f);

    m_character = skeleton::SkeletonAnimation::create(kCharacterSkeleton, kCharacterAtlas, 1.0f);
    // Held weakly, so the character's listener doesn't keep the controller alive.
    std::weak_ptr<TutorialNodeController> self = weak_from_this();
    m_character->setCompleteListener([self](int track, int loops) {
        if (auto controller = self.lock())
            controller->animationComplete(track, loops);
    });
    // Gives 1 to 7: a random 15 leaves 1, plus 1 is 2, so "Instruct02In" plays. The number is kept
    // so that hide plays the matching "Out".
    m_animationNumber = static_cast<int>(platform::random::lrand48() % 7 + 1);
    m_character->setAnimation(0, "Instruct0" + std::to_string(m_animationNumber) + "In", false);
    if (stage::Node* anchor = child("characterAnchor"))
        anchor->addChild(m_character);
    else
        m_character = nullptr;

    // The world origin in the parent's coordinates, so the layout starts there wherever the parent
    // is: an unscaled parent at (30, 40) gives (-30, -40).
    stage::Vector2 origin = parent != nullptr ? parent->convertToNode({0.0f, 0.0f}) : stage::Vector2();
    m_bubbleNode->setPosition(origin);
    stage::Node* info = child("infoText");
    if (!text.empty())
        setText(info, text);
    // The flip turns the content to the left of the node's origin, and the shift by the width
    // brings it back: with origin 0 and width 1000, x 200 lands at 800.
    if (mirrored)
    {
        // The layout is mirrored; the text is mirrored back so that it reads normally.
        m_bubbleNode->setPositionX(m_bubbleNode->getPosition().x + width);
        m_bubbleNode->setScaleX(-1.0f);
        if (info != nullptr)
            info->setScaleX(-1.0f);
    }
    if (parent != nullptr)
        parent->addChild(m_bubbleNode.get(), 100);
    if (stage::Node* bubble = child("bubble"))
    {
        // Made invisible first, or the bubble would show during the delay.
        bubble->setOpacity(0);
        bubble->runAction(stage::Sequence::create({stage::Delay::create(0.5f), stage::FadeIn::create(0.5f)}));
    }
}

void TutorialNodeController::hide(Completion done)
{
    // A repeated call is dropped together with its done, which is not called.
    if (m_hiding)
        return;
    m_hiding = true;
    if (!m_bubbleNode)
    {
        if (done)
            done();
        return;
    }
    if (stage::Node* bubble = child("bubble"))
    {
        // Ends a fade-in or text fade still running, which would work against the fade-out.
        bubble->stopAllActions();
        bubble->runAction(stage::FadeOut::create(0.5f));
    }
    // The steps hold the controller, so a caller may drop it as soon as hide is asked.
    std::shared_ptr<TutorialNodeController> self = shared_from_this();
    // The "Out" animation starts after 0.5 seconds, and the node is removed and done called after
    // 2.5.
    m_bubbleNode->runAction(stage::Sequence::create(
        {stage::Delay::create(0.5f), stage::Call::create([self]() {
             if (self->m_character != nullptr)
                 self->m_character->setAnimation(0, "Instruct0" + std::to_string(self->m_animationNumber) + "Out",
                                                 false);
         }),
         stage::Delay::create(2.0f), stage::Call::create([self, done]() {
             // The local handle keeps the node alive through its removal. The members are cleared
             // before done runs, so done meets a controller that no longer has a bubble.
             stage::Handle<stage::Node> bubble = self->m_bubbleNode;
             self->m_bubbleNode.reset();
             self->m_character = nullptr;
             if (bubble)
                 bubble->removeFromParent();
             if (done)
                 done();
         })}));
}

void TutorialNodeController::updateTutorialText(const std::string& text)
{
    if (stage::Node* bubble = child("bubble"))
        bubble->runAction(stage::Sequence::create({stage::FadeOut::create(0.5f), stage::FadeIn::create(0.5f)}));
    stage::Node* info = child("infoText");
    if (info == nullptr)
        return;
    // The text changes at 0.5 seconds, while it is invisible. An empty text keeps the old one,
    // though the fade still runs. The plain info pointer holds because the action runs on that
    // same node.
    info->runAction(stage::Sequence::create({stage::FadeOut::create(0.5f), stage::Call::create([info, text]() {
                                                 if (!text.empty())
                                                     setText(info, text);
                                             }),
                                             stage::FadeIn::create(0.5f)}));
}

} // namespace korvane::glazons
