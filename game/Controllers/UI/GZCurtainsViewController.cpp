/*
 * Loads a two-part curtain layout onto a parent and slides its left and right anchors apart or
 * back together, at once or as a timed action. addCurtainsAt comes first, since it sets the
 * anchors and the open size the other calls use. Opening adds an offset to where the anchors
 * stand, while closing returns them to zero from anywhere, so opening expects closed curtains.
 */
#include "game/Controllers/UI/GZCurtainsViewController.h"

#include "platform/layout/Loader.h"
#include "platform/stage/Actions.h"
#include "platform/stage/Director.h"
#include "platform/stage/Node.h"

namespace korvane::glazons {

namespace {

// The design resolution of the view; the window's size without a view.
stage::Size designSize()
{
    stage::View* view = stage::Director::getInstance().getView();
    return view != nullptr ? view->getDesignResolutionSize() : stage::Director::getInstance().getWinSize();
}

// Scales the anchor so that its sprite spans the design height.
void fitToHeight(stage::Node* anchor, const char* spriteName, float height)
{
    stage::Node* sprite = anchor != nullptr ? anchor->getChildByName(spriteName) : nullptr;
    // A missing sprite or a zero height leaves the scale alone, which also keeps the division
    // below valid.
    if (sprite == nullptr || sprite->getContentSize().height <= 0.0f)
        return;
    // A design height of 768 over a sprite 512 high gives a scale of 1.5.
    anchor->setScale(height / sprite->getContentSize().height);
}

} // namespace

void CurtainsViewController::addCurtainsAt(stage::Node* parent, int zOrder)
{
    if (parent == nullptr)
        return;
    stage::Node* curtains = layout::Loader::getInstance().createNode(kLayout);
    if (curtains == nullptr)
        return;
    const stage::Size design = designSize();
    curtains->setPositionX(design.width / 2.0f);
    m_curtains = curtains;
    m_left = curtains->getChildByName("leftCurtainAnchor");
    m_right = curtains->getChildByName("rightCurtainAnchor");
    fitToHeight(m_left, "leftCurtainSprite", design.height);
    fitToHeight(m_right, "rightCurtainSprite", design.height);
    parent->addChild(curtains, zOrder);
    // Overwrites an earlier setOpenSize, so a custom size has to be set after this call. A design
    // width of 1024 gives 512.
    m_openSize = design.width / 2.0f;
}

void CurtainsViewController::setPosition(const stage::Vector2& position)
{
    if (m_curtains != nullptr)
        m_curtains->setPosition(position);
}

void CurtainsViewController::openCurtains(bool immediate)
{
    // With an open size of 512 the left anchor moves by -512 and the right one by +512.
    const stage::Vector2 offsets[] = {{-m_openSize, 0.0f}, {m_openSize, 0.0f}};
    stage::Node* anchors[] = {m_left, m_right};
    for (int i = 0; i < 2; ++i)
    {
        if (anchors[i] == nullptr)
            continue;
        if (immediate)
            anchors[i]->setPosition(anchors[i]->getPosition() + offsets[i]);
        else
            anchors[i]->runAction(stage::MoveBy::create(kMoveDuration, offsets[i]));
    }
}

void CurtainsViewController::closeCurtains(bool immediate)
{
    for (stage::Node* anchor : {m_left, m_right})
    {
        if (anchor == nullptr)
            continue;
        if (immediate)
            anchor->setPosition(0.0f, 0.0f);
        else
            anchor->runAction(stage::MoveTo::create(kMoveDuration, stage::Vector2(0.0f, 0.0f)));
    }
}

} // namespace korvane::glazons
