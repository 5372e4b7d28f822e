// A character card: the loaded card layout with an anchor for the character's figure, a front and
// a back side, a background image and the front's frame.
#pragma once

#include "platform/stage/Node.h"

namespace korvane::userinterface {
class CharacterInfo;
}

namespace korvane::glazons {

class CardNode : public stage::Node
{
public:
    static constexpr const char* kLayout = "characterSelection/cardNode.csb";

    static CardNode* create();

    // Loads the card layout and adds it; false when the layout gives no node.
    bool init() override;

    // The figure goes on "characterAnchor".
    void addFrontCardImage(stage::Node* node);
    void setFrontVisible();
    void setBackVisible();
    void removeBackground();
    void removeFrontImage();

    stage::Node* getLayoutNode() const { return m_layout; }
    const char* className() const override { return "glazons::CardNode"; }

private:
    stage::Node* child(const char* name) const;

    // A child of the card.
    stage::Node* m_layout = nullptr;
};

// A card showing the character's last pose of "book_in", its back or its front turned up, with or
// without the background image; null when the card layout is missing. Without a character the card
// has no figure.
CardNode* createCardNode(const userinterface::CharacterInfo* character, bool withBackground, bool backShown);

} // namespace korvane::glazons
