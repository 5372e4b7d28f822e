/*
 * Deals a box's cards and credits them to the economy while the node is initialised, so the scene
 * that follows presents a result already settled. Entering the stage starts the box animation
 * beside the skeleton given to setSkeletonAnchor, which must therefore be set and have a parent by
 * then. When the box has jumped in, the cards are laid out, and from then on update ties them to
 * the skeleton's bones. A tap turns a card; after the last one the summary fades in and the finish
 * callback runs.
 */
#include "game/Nodes/GZCardsRevealNode.h"

#include "economy/KVEconomy.h"
#include "game/GZCharacterManager.h"
#include "game/GZResources.h"
#include "game/Nodes/GZCardNode.h"
#include "game/Nodes/GZCreateAndInit.h"
#include "game/Nodes/Modals/GZModalPattern.h"
#include "game/Nodes/Modals/GZUIUtil.h"
#include "platform/layout/Loader.h"
#include "platform/skeleton/SkeletonAnimation.h"
#include "platform/stage/Actions.h"
#include "platform/stage/Ease.h"
#include "platform/stage/Label.h"
#include "userinterface/Character/KVCharactersManager.h"
#include "userinterface/KVUserInterfaceServiceLocator.h"
#include "userinterface/Nodes/Base/KVButton.h"
#include "userinterface/Utility/KVPerformTransaction.h"

namespace korvane::glazons {

namespace {

const stage::Vector2 kFigurePosition(0.0f, 57.0f);
// A marker, not a real order: make() compares against it and adds the node without an explicit
// z-order.
constexpr int kKeepZOrder = -1000;

// Callers accept null: every character then counts as unknown, so its card is paid as currency and
// shown without a figure.
const userinterface::CharactersManager* charactersManager()
{
    if (!userinterface::UserInterfaceServiceLocator::isInitialized())
        return nullptr;
    return userinterface::UserInterfaceServiceLocator::getInstance()->getCharactersManager();
}

void setText(stage::Node* node, const std::string& text)
{
    if (auto* label = dynamic_cast<stage::LabelProtocol*>(node))
        label->setString(text);
}

std::string textOf(stage::Node* node)
{
    auto* label = dynamic_cast<stage::LabelProtocol*>(node);
    return label != nullptr ? label->getString() : std::string();
}

std::string indexed(const char* prefix, int index) { return prefix + std::to_string(index); }

} // namespace

CardsRevealNode* CardsRevealNode::create() { return createAndInit<CardsRevealNode>(); }

CardsRevealNode::CardsRevealNode() : m_cardDropManager(charactersManager()) {}

// The anchor carries the reveal's listener just between addBoxScene and layOutCards. Before that
// it is the skeleton handed in from outside, and afterwards the listener has already been cleared.
CardsRevealNode::~CardsRevealNode()
{
    // The box scene lives in the dialog's tree and may outlast the reveal: its listeners must not
    // call back into a reveal that has gone.
    if (m_sceneAdded && !m_laidOut && m_skeletonAnchor)
        m_skeletonAnchor->setCompleteListener({});
}

bool CardsRevealNode::init()
{
    if (!stage::Node::init())
        return false;
    m_layout = layout::Loader::getInstance().createNode(kLayout);
    if (m_layout == nullptr)
        return false;
    addChild(m_layout);
    m_charactersLabel = find("charactersLabel");
    m_repeatedLabel = find("repeatedLabel");
    // Comes after the layout check, so a failed initialisation deals and credits nothing.
    giveCards();
    return true;
}

stage::Node* CardsRevealNode::find(const std::string& name) const { return findNamedNode(m_layout, name); }

stage::Node* CardsRevealNode::cardAnchor(int index) const { return find(indexed("cardFrontAnchor_", index)); }

// The card is expected as the anchor's first child; before layOutCards has put it there the result
// is null.
CardNode* CardsRevealNode::getCard(int index) const
{
    stage::Node* anchor = cardAnchor(index);
    if (anchor == nullptr || anchor->getChildren().empty())
        return nullptr;
    return dynamic_cast<CardNode*>(anchor->getChildren().front());
}

// The loop counts the cards already held, so a second call deals nothing more. Crediting each card
// before the next draw matters for duplicates: if a character needs one more card and comes up
// twice, the first completes it and the second is counted as repeated.
void CardsRevealNode::giveCards()
{
    while (static_cast<int>(m_characters.size()) < kNumberOfCards)
    {
        const int character = m_cardDropManager.getNextCharacterDrop();
        m_characters.push_back(character);
        creditCard(character);
    }
}

void CardsRevealNode::creditCard(int characterIndex)
{
    const userinterface::CharactersManager* characters = charactersManager();
    economy::Economy* economy = economy::Economy::getInstance();
    if (economy == nullptr)
        return;
    // Keeps the index in range for the lookup. An unknown character gets an empty record, which is
    // never queried because the test below checks this flag first.
    const bool known =
        characters != nullptr && characterIndex >= 0 && characterIndex < characters->getNumberOfCharacters();
    // The character's state is held by the economy, so a copy of its record credits it as well.
    userinterface::CharacterInfo character = known ? characters->getCharacterAtIndex(characterIndex)
                                                   : userinterface::CharacterInfo();
    // Only a character still collecting cards takes one; any other card is paid as golden currency.
    if (!known || character.getUnlockType() != userinterface::kCharacterUnlockWithCards || character.isUsable() ||
        character.getRemainingCards() < 1)
    {
        ++m_repeatedCards;
        userinterface::performTransaction(
            economy->getTransactionDatabase()->makeTransaction(
                "cardNotNeeded", {}, {economy::ResourceAmount(Resources::s_goldenGlazons, 1)},
                economy::TransactionType::Gift),
            {});
        return;
    }
    // The box put its cards in the player's hand; each one dealt is taken from there. A box that
    // dealt more cards than it put there still gives every card shown.
    economy::Price income;
    if (economy->getResourceStorage()->getAmount(Resources::s_characterCards) > 0)
        income.emplace_back(Resources::s_characterCards, 1);
    character.giveCards(income, 1);
    // The unlock is counted in the callback, and layOutCards writes that count into the label, so
    // the text includes the unlocks reported by then.
    if (character.getRemainingCards() < 1)
        character.unlockWithCards([this] { ++m_charactersUnlocked; });
}

void CardsRevealNode::setSkeletonAnchor(skeleton::SkeletonAnimation* anchor) { m_skeletonAnchor = anchor; }

void CardsRevealNode::onEnter()
{
    stage::Node::onEnter();
    if (!m_sceneAdded)
        addBoxScene();
}

void CardsRevealNode::addBoxScene()
{
    // Leaves m_sceneAdded false, so a later onEnter tries again once the anchor is set and has a
    // parent.
    if (!m_skeletonAnchor || m_skeletonAnchor->getParent() == nullptr)
        return;
    m_sceneAdded = true;
    stage::Node* parent = m_skeletonAnchor->getParent();
    const stage::Vector2 position = m_skeletonAnchor->getPosition();
    // Parent and position are taken from the original anchor beforehand, because m_skeletonAnchor
    // is pointed at another skeleton below while nodes are still being made.
    auto make = [&](const char* animation, float scale, int zOrder) {
        skeleton::SkeletonAnimation* node = skeleton::SkeletonAnimation::create(kSkeleton, kAtlas, scale);
        node->setSkin(kSkin);
        node->setName(animation);
        node->setPosition(position);
        if (zOrder == kKeepZOrder)
            parent->addChild(node);
        else
            parent->addChild(node, zOrder);
        node->setAnimation(0, animation, false);
        return node;
    };

    // The original skeleton is hidden, not removed; the jump-in skeleton takes over as the anchor,
    // and its slots and bones later carry the cards.
    m_skeletonAnchor->setVisible(false);
    skeleton::SkeletonAnimation* jumpIn = make("box_cards_jump_in", 0.4f, 2);
    m_skeletonAnchor = jumpIn;
    jumpIn->setCompleteListener([this](int track, int) {
        if (track != 0 || m_laidOut)
            return;
        m_skeletonAnchor->setCompleteListener({});
        layOutCards();
    });
    // The z-orders sandwich the box: the sun at 0 lies behind, then the bottom at 1, the jump-in
    // skeleton at 2 and the top at 3.
    make("box_open_top", 0.5f, 3);
    make("box_open_bottom", 0.5f, 1);
    skeleton::SkeletonAnimation* sun = make("box_open_bg_sun_in", 0.5f, 0);
    // Captures the sun node and not the reveal, so the destructor has no need to clear this
    // listener.
    sun->setCompleteListener([sun](int track, int) {
        if (track == 0)
            sun->setAnimation(0, "box_open_bg_sun_loop", true);
    });
    m_characterBook = make("character_book_in", 0.5f, kKeepZOrder);
}

void CardsRevealNode::layOutCards()
{
    m_laidOut = true;
    // The label's own text serves as the format and is then overwritten, so this step cannot be
    // repeated; m_laidOut keeps the listener from running it twice.
    setText(m_charactersLabel, localizedWithFormat(textOf(m_charactersLabel), {std::to_string(m_charactersUnlocked)}));
    // The count fills both arguments: an unneeded card pays one unit of golden currency, so the
    // number of cards equals the amount paid.
    const std::string repeated = std::to_string(m_repeatedCards);
    setText(m_repeatedLabel, localizedWithFormat(textOf(m_repeatedLabel), {repeated, repeated}));

    const userinterface::CharactersManager* characters = charactersManager();
    for (int i = 0; i < kNumberOfCards; ++i)
    {
        stage::Node* anchor = cardAnchor(i);
        if (anchor == nullptr)
            continue;
        const int character = i < static_cast<int>(m_characters.size()) ? m_characters[i] : -1;
        const bool known =
            characters != nullptr && character >= 0 && character < characters->getNumberOfCharacters();
        CardNode* card = createCardNode(known ? &characters->getCharacterAtIndex(character) : nullptr, false, false);
        if (card == nullptr)
            continue;
        card->removeFrontImage();
        // Must be read before the anchor is scaled to zero, since placeOnBone multiplies the
        // bone's scale by it. A card whose slot is not found stays at scale zero.
        m_layoutScale = anchor->getScale();
        anchor->setScale(0.0f);
        anchor->addChild(card);
        if (stage::Node* button = find(indexed("characterButton_", i)))
        {
            button->setVisible(true);
            if (auto* widget = dynamic_cast<stage::Widget*>(button))
                widget->setClickListener([this, i](stage::Widget*) { turnCard(i); });
        }
        // Placing comes before floating because startFloating takes the anchor's current position
        // as the middle of the movement.
        placeOnBone(i);
        startFloating(i, anchor);
    }
    // Updates start here because there is no card to place on a bone before this point.
    enableUpdate();
}

// Moves an empty helper node, not the card; applyFloating copies its height to the bone. The first
// move covers kFloatDistance from the start, the later ones twice that, from one extreme to the
// other.
void CardsRevealNode::startFloating(int index, stage::Node* anchor)
{
    stage::Node* parent = anchor->getParent();
    if (parent == nullptr)
        return;
    stage::Node* floating = stage::Node::create();
    const stage::Vector2 start = anchor->getPosition();
    floating->setPosition(start);
    parent->addChild(floating);
    m_floatingNodes[index] = floating;
    auto* up = easeInOut(stage::MoveTo::create(kFloatDuration, start + stage::Vector2(0.0f, kFloatDistance)),
                         kFloatEaseRate);
    auto* down = easeInOut(stage::MoveTo::create(kFloatDuration, start - stage::Vector2(0.0f, kFloatDistance)),
                           kFloatEaseRate);
    auto* bob = stage::RepeatForever::create(stage::Sequence::create({up, down}));
    // The handle keeps the endless action alive through the delay, as nothing runs it until the
    // call. Card 0 starts at once, card 2 after two staggers.
    stage::Handle<stage::Action> held(bob);
    floating->runAction(stage::Sequence::create({stage::Delay::create(static_cast<float>(index) * kFloatStagger),
                                                 stage::Call::create([floating, held] { floating->runAction(held.get()); })}));
}

void CardsRevealNode::update(float dt)
{
    stage::Node::update(dt);
    for (int i = 0; i < kNumberOfCards; ++i)
    {
        // Reads the bone before applyFloating writes to it, so a card shows the offset of an
        // earlier frame.
        placeOnBone(i);
        applyFloating(i);
    }
}

void CardsRevealNode::placeOnBone(int index)
{
    stage::Node* anchor = cardAnchor(index);
    if (anchor == nullptr || anchor->getChildren().empty() || !m_skeletonAnchor)
        return;
    stage::Node* skeletonParent = m_skeletonAnchor->getParent();
    // Slot numbers start two above the card index: card 0 sits on "prize_item2".
    skeleton::Slot* slot = m_skeletonAnchor->findSlot(indexed("prize_item", index + 2));
    if (slot == nullptr || skeletonParent == nullptr || anchor->getParent() == nullptr)
        return;
    // The card is visible just while the slot holds the front attachment, so the skeleton's
    // animation decides when it appears.
    anchor->getChildren().front()->setVisible(slot->getAttachmentName() == kCardFrontAttachment);
    skeleton::Bone* bone = slot->getBone();
    if (bone == nullptr)
        return;
    anchor->setScale(m_layoutScale * bone->getWorldScaleX(), m_layoutScale * bone->getWorldScaleY());
    // Skeleton and stage count rotation in opposite directions, hence the minus sign.
    anchor->setRotation(-bone->getWorldRotation());
    // The bone's coordinates are relative to the skeleton, so adding its position gives a point in
    // the skeleton's parent. That point goes through world space because the anchor may hang under
    // a different parent.
    const stage::Vector2 onBone =
        stage::Vector2(bone->getWorldX(), bone->getWorldY()) + m_skeletonAnchor->getPosition();
    anchor->setPosition(anchor->getParent()->convertToNode(skeletonParent->convertToWorld(onBone)));
    if (stage::Node* button = find(indexed("characterButton_", index)))
        button->setPosition(anchor->getPosition());
}

void CardsRevealNode::applyFloating(int index)
{
    // A turned card has no entry here any more, so its bone is left to the flip animation.
    auto it = m_floatingNodes.find(index);
    if (it == m_floatingNodes.end() || !m_skeletonAnchor)
        return;
    stage::Node* floating = it->second.get();
    stage::Node* skeletonParent = m_skeletonAnchor->getParent();
    skeleton::Slot* slot = m_skeletonAnchor->findSlot(indexed("prize_item", index + 2));
    if (floating->getParent() == nullptr || skeletonParent == nullptr || slot == nullptr || slot->getBone() == nullptr)
        return;
    // The inverse of the placement on the bone, so that the card follows the floating node.
    const stage::Vector2 world = floating->getParent()->convertToWorld(floating->getPosition());
    const float y = skeletonParent->convertToNode(world).y - m_skeletonAnchor->getPosition().y;
    skeleton::Bone* bone = slot->getBone();
    // World y minus local y is taken as the parent bones' share. With world y 130 and local y 30
    // that share is 100, so a target of 140 sets the local y to 40.
    bone->setY(y - (bone->getWorldY() - bone->getY()));
}

void CardsRevealNode::turnCard(int index)
{
    if (auto* button = dynamic_cast<stage::Widget*>(find(indexed("characterButton_", index))))
    {
        if (!button->isEnabled())
            return;
        // Disabled at the first tap, so that a second one cannot count the same card twice in
        // cardShown.
        button->setEnabled(false);
    }
    // Track 0 belongs to the jump-in, so card 0 plays "box_card_flip_01" on track 1. With a track
    // per card, flips can overlap without replacing one another.
    if (m_skeletonAnchor)
        m_skeletonAnchor->setAnimation(index + 1, indexed("box_card_flip_0", index + 1), false);
    if (m_characterBook)
        m_characterBook->setAnimation(index, indexed("character_book_bounce_0", index + 1), false);
    auto it = m_floatingNodes.find(index);
    if (it != m_floatingNodes.end())
    {
        // Erasing the entry as well ends applyFloating for this card, which would otherwise keep
        // overwriting the bone's height during the flip.
        it->second->removeFromParent();
        m_floatingNodes.erase(it);
    }
    // The index in the key gives each card its own timer, so cards turned in quick succession are
    // all counted.
    scheduleOnce([this](float) { cardShown(); }, kCardShownDelay, indexed("cardShown_", index));
}

void CardsRevealNode::cardShown()
{
    ++m_cardsShown;
    if (m_cardsShown == kNumberOfCards)
        showSummary();
}

void CardsRevealNode::showSummary()
{
    if (m_characterBook)
        m_characterBook->setAnimation(0, "character_book_out", false);
    // Counts the labels that fade in, so the player gets more reading time: with both shown,
    // finish waits kFinishDelay plus twice kFinishDelayPerLabel.
    int labels = 0;
    if (m_charactersUnlocked > 0 && m_charactersLabel != nullptr)
    {
        m_charactersLabel->runAction(stage::FadeIn::create(kLabelFadeDuration));
        ++labels;
    }
    if (m_repeatedCards > 0 && m_repeatedLabel != nullptr)
    {
        m_repeatedLabel->runAction(stage::FadeIn::create(kLabelFadeDuration));
        ++labels;
    }
    scheduleOnce([this](float) { finish(); }, kFinishDelay + kFinishDelayPerLabel * static_cast<float>(labels),
                 "finish");
}

void CardsRevealNode::finish()
{
    if (m_finished)
        return;
    m_finished = true;
    // The callback may remove the reveal from the stage; this handle keeps the node alive until
    // the function returns.
    stage::Handle<stage::Node> self(this);
    // Moved to a local first, so the member is already empty while the callback runs and holds on
    // to nothing afterwards.
    FinishCallback callback = std::move(m_finishCallback);
    m_finishCallback = nullptr;
    if (callback)
        callback();
}

} // namespace korvane::glazons
