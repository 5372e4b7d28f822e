// The card reveal of a mystery box with character cards: three cards fly out of the box and float
// in front of the character book, each turns on a tap to show whose card it is, and a summary
// tells how many characters were unlocked and how many cards were repeats. The cards (and the
// golden currency of the repeats) are credited when the node is initialised, before any is shown.
#pragma once

#include "game/GZCardDropManager.h"
#include "platform/stage/Counted.h"
#include "platform/stage/Node.h"

#include <functional>
#include <map>
#include <string>
#include <vector>

namespace skeleton {
class SkeletonAnimation;
}

namespace korvane::glazons {

class CardNode;

class CardsRevealNode : public stage::Node
{
public:
    using FinishCallback = std::function<void()>;

    static constexpr const char* kLayout = "modals/CharacterRevealModal.csb";
    static constexpr const char* kSkeleton = "spine/modals/mystery_box.json";
    static constexpr const char* kAtlas = "Glazons/Modal/mysteryboxes/mystery_box.atlas";
    static constexpr const char* kSkin = "characterCards:3";
    // The slot attachment that shows a card's front: the card is drawn only while it shows.
    static constexpr const char* kCardFrontAttachment = "Mystery Box Numbers/card_frontbg";
    static constexpr int kNumberOfCards = 3;
    static constexpr float kFloatDistance = 25.0f;
    static constexpr float kFloatDuration = 2.0f;
    static constexpr float kFloatEaseRate = 2.1f;
    static constexpr float kFloatStagger = 0.5f;
    static constexpr float kCardShownDelay = 1.5f;
    static constexpr float kLabelFadeDuration = 1.5f;
    static constexpr float kFinishDelay = 0.2f;
    static constexpr float kFinishDelayPerLabel = 2.5f;

    static CardsRevealNode* create();

    CardsRevealNode();
    ~CardsRevealNode() override;

    // Loads the reveal layout and credits the three cards.
    bool init() override;
    // Builds the box scene beside the skeleton anchor (on the first entry).
    void onEnter() override;
    // Keeps every card on its slot's bone and the bones on the cards' floating.
    void update(float dt) override;

    // The box animation to show the cards on; the reveal's own animations go to its parent.
    void setSkeletonAnchor(skeleton::SkeletonAnimation* anchor);
    // Runs once, after the summary has been shown.
    void setFinishCallback(FinishCallback callback) { m_finishCallback = std::move(callback); }

    // The characters manager's indices of the dropped cards, in drop order (-1: no card character).
    const std::vector<int>& getDroppedCharacters() const { return m_characters; }
    int getCharactersUnlocked() const { return m_charactersUnlocked; }
    int getRepeatedCards() const { return m_repeatedCards; }
    int getCardsShown() const { return m_cardsShown; }
    skeleton::SkeletonAnimation* getSkeletonAnchor() const { return m_skeletonAnchor.get(); }
    skeleton::SkeletonAnimation* getCharacterBook() const { return m_characterBook.get(); }
    stage::Node* getLayoutNode() const { return m_layout; }
    // The card on anchor i once the cards are laid out, else null.
    CardNode* getCard(int index) const;
    bool isFloating(int index) const { return m_floatingNodes.count(index) > 0; }

    const char* className() const override { return "glazons::CardsRevealNode"; }

private:
    void giveCards();
    void creditCard(int characterIndex);
    void addBoxScene();
    void layOutCards();
    void startFloating(int index, stage::Node* anchor);
    void placeOnBone(int index);
    void applyFloating(int index);
    void turnCard(int index);
    void cardShown();
    void showSummary();
    void finish();
    stage::Node* cardAnchor(int index) const;
    stage::Node* find(const std::string& name) const;

    stage::Node* m_charactersLabel = nullptr;
    stage::Node* m_repeatedLabel = nullptr;
    int m_cardsShown = 0;
    std::vector<int> m_characters;
    stage::Handle<skeleton::SkeletonAnimation> m_characterBook;
    std::map<int, stage::Handle<stage::Node>> m_floatingNodes;
    FinishCallback m_finishCallback;
    stage::Handle<skeleton::SkeletonAnimation> m_skeletonAnchor;
    int m_charactersUnlocked = 0;
    int m_repeatedCards = 0;
    float m_layoutScale = 1.0f;
    CardDropManager m_cardDropManager;
    // A child of the node.
    stage::Node* m_layout = nullptr;
    bool m_sceneAdded = false;
    bool m_laidOut = false;
    bool m_finished = false;
};

} // namespace korvane::glazons
