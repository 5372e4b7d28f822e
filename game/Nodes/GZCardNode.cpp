/*
 * Builds a card from a loaded layout and changes it through nodes looked up by name at each call,
 * so an operation whose node is absent does nothing. createCardNode puts the parts together: the
 * figure goes on its anchor, then one side is turned up, then the background may be taken away.
 */
#include "game/Nodes/GZCardNode.h"

#include "game/GZCharacterManager.h"
#include "game/Nodes/GZCreateAndInit.h"
#include "game/Nodes/Modals/GZModalPattern.h"
#include "platform/layout/Loader.h"
#include "platform/skeleton/SkeletonAnimation.h"

namespace korvane::glazons {

namespace {
// Where the figure stands on the card, from the card's centre.
const stage::Vector2 kFigurePosition(0.0f, 57.0f);
} // namespace

CardNode* CardNode::create() { return createAndInit<CardNode>(); }

bool CardNode::init()
{
    if (!stage::Node::init())
        return false;
    m_layout = layout::Loader::getInstance().createNode(kLayout);
    if (m_layout == nullptr)
        return false;
    addChild(m_layout);
    return true;
}

stage::Node* CardNode::child(const char* name) const { return findNamedNode(m_layout, name); }

void CardNode::addFrontCardImage(stage::Node* node)
{
    if (stage::Node* anchor = child("characterAnchor"))
        anchor->addChild(node);
}

// The two sides are separate nodes with their own visibility, so both setters touch both sides;
// otherwise front and back could show together.
void CardNode::setFrontVisible()
{
    if (stage::Node* front = child("frontNode"))
        front->setVisible(true);
    if (stage::Node* back = child("backNode"))
        back->setVisible(false);
}

void CardNode::setBackVisible()
{
    if (stage::Node* front = child("frontNode"))
        front->setVisible(false);
    if (stage::Node* back = child("backNode"))
        back->setVisible(true);
}

// Takes the image out of the layout instead of hiding it, so this class has no way to bring it
// back.
void CardNode::removeBackground()
{
    if (stage::Node* background = child("backImage"))
        background->removeFromParent();
}

void CardNode::removeFrontImage()
{
    if (stage::Node* front = child("cardFront"))
        front->removeFromParent();
}

CardNode* createCardNode(const userinterface::CharacterInfo* character, bool withBackground, bool backShown)
{
    CardNode* card = CardNode::create();
    if (card == nullptr)
        return nullptr;
    if (character != nullptr)
    {
        // A figure that cannot be made is no failure: the card is still returned, without one.
        skeleton::SkeletonAnimation* figure =
            createCharacter(character, "book_in", false, true, stage::Rgb{255, 255, 255});
        if (figure != nullptr)
        {
            figure->setPosition(kFigurePosition);
            card->addFrontCardImage(figure);
        }
    }
    if (backShown)
        card->setBackVisible();
    else
        card->setFrontVisible();
    if (!withBackground)
        card->removeBackground();
    return card;
}

} // namespace korvane::glazons
