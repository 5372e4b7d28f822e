/*
 * Runs the character carousel from a loaded layout, around one shared piece of state: the index
 * and node of the centred character. The scroll asks for a node per index and reports when one
 * reaches the centre or leaves it; those reports set or clear the selection, and the matching
 * option group is then picked from the character's unlock state. The button handlers act on that
 * selection, and a successful unlock is animated on the centred node. Indices follow the manager's
 * order, so the characters are sorted before the carousel is built and again on exit. While modals
 * are up, the options are hidden and the controls disabled.
 */
#include "game/Nodes/GZCharacterSelectionScene.h"

#include "data/KVValue.h"
#include "economy/KVEconomy.h"
#include "game/GZCharacterManager.h"
#include "game/Nodes/GZCardNode.h"
#include "game/Nodes/GZCreateAndInit.h"
#include "game/Nodes/GZSceneSwitch.h"
#include "game/Nodes/Modals/GZModalPattern.h"
#include "game/Nodes/Modals/GZMysteryBoxesModal.h"
#include "game/Nodes/Modals/GZUIUtil.h"
#include "game/Nodes/World/GZSinglePlayerMapScene.h"
#include "level/KVLevelManager.h"
#include "native/KVAnalyticsManager.h"
#include "platform/layout/Loader.h"
#include "platform/skeleton/SkeletonAnimation.h"
#include "platform/stage/Actions.h"
#include "platform/stage/Director.h"
#include "platform/stage/Sprite.h"
#include "platform/stage/Widgets.h"
#include "userinterface/Character/KVCharactersManager.h"
#include "userinterface/KVUserInterfaceServiceLocator.h"
#include "userinterface/Modals/Base/KVModal.h"
#include "userinterface/Modals/Base/KVModalFactory.h"
#include "userinterface/Modals/Base/KVModalQueue.h"
#include "userinterface/Nodes/Base/KVButton.h"
#include "userinterface/Nodes/Base/KVScroll.h"
#include "userinterface/Utility/KVPerformTransaction.h"
#include "utility/KVStringUtil.h"

#include <array>

namespace korvane::glazons {

namespace {

// The design resolution of the view; the window's size without a view.
stage::Size designSize()
{
    stage::View* view = stage::Director::getInstance().getView();
    return view != nullptr ? view->getDesignResolutionSize() : stage::Director::getInstance().getWinSize();
}

const stage::Rgb kWhite{255, 255, 255};
const stage::Rgb kLockedColour{200, 200, 200};
const stage::Rgb kUnlockTint{0, 0, 0};

// The figure stands on the character node at this point; in the carousel it is lifted further.
const stage::Vector2 kFigurePosition(50.0f, 57.0f);
// Added on top of the figure's own height by getLoadedNode, so a carousel figure stands at y 57 +
// 30 = 87 in its node.
constexpr float kCarouselLift = 30.0f;
// Cancels the figure's height inside its node: 57 - 57 = 0, so the current character's figure
// stands level with its anchor.
const stage::Vector2 kCurrentCharacterPosition(0.0f, -57.0f);
constexpr float kCurrentNodeOffset = 137.0f;
constexpr float kFindCardsOffset = 103.0f;
constexpr float kCarouselHeight = 500.0f;
// A quarter turn every 2 seconds, repeated without end, makes a full turn in 8 seconds.
constexpr float kCurrentBackgroundTurn = 90.0f;
constexpr float kCurrentBackgroundTurnDuration = 2.0f;
constexpr float kCloudsScale = 0.5f;

constexpr const char* kCloudsPrefix = "clouds_";
// The clouds drift through their three passes in this order, over and over.
constexpr std::array<int, 3> kCloudsCycle = {2, 3, 1};

// The five groups the selected character's state picks one of.
constexpr std::array<const char*, 5> kOptionGroups = {"selectCharacterButton", "unlockWithCards", "unlockWithLevel",
                                                       "buyCharacterButton", "unlockWithOther"};

skeleton::SkeletonAnimation* figureOf(stage::Node* node)
{
    // Null for a null node and for a node whose figure could not be created, so callers test the
    // result instead of the node.
    return node != nullptr
               ? dynamic_cast<skeleton::SkeletonAnimation*>(node->getChildByName(CharacterSelectionScene::kCharacterSpineName))
               : nullptr;
}

void setText(stage::Node* node, const std::string& text)
{
    // A dynamic_cast of a null pointer gives null, so the result of a failed find can be passed
    // straight in and nothing is written.
    if (auto* label = dynamic_cast<stage::LabelProtocol*>(node))
        label->setString(text);
}

std::string textOf(stage::Node* node)
{
    auto* label = dynamic_cast<stage::LabelProtocol*>(node);
    return label != nullptr ? label->getString() : std::string();
}

void showGroup(stage::Node* group, bool shown)
{
    if (group == nullptr)
        return;
    group->setVisible(shown);
    // The two groups that are buttons themselves take no press while hidden.
    if (auto* button = dynamic_cast<stage::Widget*>(group))
        button->setEnabled(shown);
}

// The first amount of the cards transaction's price; null without the transaction.
std::shared_ptr<economy::Transaction> cardsTransaction()
{
    // Null until the economy is initialised, which is why onLoad tests the result before filling
    // in the price label.
    if (!economy::Economy::isInitialized())
        return nullptr;
    return economy::Economy::getInstance()->getTransactionDatabase()->getTransaction(
        CharacterSelectionScene::kCardsTransaction);
}

} // namespace

CharacterSelectionScene* CharacterSelectionScene::create() { return createAndInit<CharacterSelectionScene>(); }

bool CharacterSelectionScene::switchTo()
{
    // The scene is handed over as a factory, so it is not built, nor the characters sorted, until
    // the loading code calls it.
    return goToSceneThroughLoading([]() -> userinterface::Scene* { return CharacterSelectionScene::create(); });
}

CardNode* CharacterSelectionScene::createCardNode(const userinterface::CharacterInfo& character, bool withBackground,
                                                  bool backShown)
{
    // The qualifier is needed: inside the class the member of the same name hides the free
    // function.
    return glazons::createCardNode(&character, withBackground, backShown);
}

CharacterSelectionScene::CharacterSelectionScene()
{
    // Sorting comes before onLoad builds the scroll, because the scroll and m_selectedIndex both
    // address characters by position in this order. During construction the call runs this class's
    // characters(), not an override in a derived class.
    if (userinterface::CharactersManager* manager = characters())
        manager->sortCharacters();
}

CharacterSelectionScene::~CharacterSelectionScene() = default;

userinterface::CharactersManager* CharacterSelectionScene::characters() const
{
    if (!userinterface::UserInterfaceServiceLocator::isInitialized())
        return nullptr;
    return userinterface::UserInterfaceServiceLocator::getInstance()->getCharactersManager();
}

void CharacterSelectionScene::trackEvent(const std::string& name, const data::Value& params)
{
    native::AnalyticsManager::getInstance()->trackEvent(name, params);
}

stage::Node* CharacterSelectionScene::find(const std::string& name) const
{
    return findNamedNode(m_background, name);
}

void CharacterSelectionScene::onLoad()
{
    userinterface::Scene::onLoad();
    const stage::Size design = designSize();
    m_background = layout::Loader::getInstance().createNode(kLayout);
    // Without the layout, the scroll, the anchor and the name label stay null; the methods that
    // use them test for that.
    if (m_background == nullptr)
        return;
    m_background->setPosition(design.width / 2.0f, 0.0f);
    addChild(m_background);
    layoutBackground();

    userinterface::CharactersManager* manager = characters();
    const int count = manager != nullptr ? manager->getNumberOfCharacters() : 0;
    // Without characters there is nothing to scroll through: the scroll refuses an empty count.
    m_scroll = userinterface::Scroll::create(true, stage::Size(design.width, kCarouselHeight),
                                             stage::Size(kCharacterNodeSize, kCharacterNodeSize),
                                             userinterface::Scroll::kDirectionHorizontal, count);
    if (m_scroll != nullptr)
    {
        // The strip is 500 high and as wide as the design; with clipping off, figures may draw
        // outside it.
        m_scroll->setClippingEnabled(false);
        m_scroll->setPosition(-design.width / 2.0f, 0.0f);
        // The count given to the scroll was read once above, so the indices passed to these
        // callbacks rely on the number of characters staying the same while the scene lives.
        m_scroll->setLoadElementCallback([this](int index) { return getLoadedNode(index); });
        m_scroll->setElementCenteredCallback([this](stage::Node* node, int index) { nodeCentered(node, index); });
        m_scroll->setElementDescenteredCallback(
            [this](stage::Node* node, int index) { nodeDescentered(node, index); });
        // Without the anchor nothing takes the scroll into the scene, so the pointer is dropped
        // and later code treats the carousel as absent.
        if (stage::Node* anchor = find("scrollAnchor"))
            anchor->addChild(m_scroll);
        else
            m_scroll = nullptr;
    }
    m_characterName = dynamic_cast<stage::Text*>(find("characterName"));

    // Must be set before refreshCurrent runs below, which does nothing while the anchor is null.
    m_currentCharacterAnchor = find("currentCharacterAnchor");
    if (stage::Node* turning = find("currentCharacterBackground"))
        turning->runAction(stage::RepeatForever::create(
            stage::RotateBy::create(kCurrentBackgroundTurnDuration, kCurrentBackgroundTurn)));
    refreshCurrent();

    if (stage::Node* node = find("goldenGlazonNode"))
        m_golden.setNode(node);
    if (stage::Node* node = find("facebookNode"))
        m_social.setNode(node);
    if (stage::Node* node = find("settingsNode"))
        m_settings.setNode(node);
    if (stage::Node* node = find("ticketsNode"))
        m_tickets.setNode(node);
    if (stage::Node* lives = find("livesNode"))
        lives->setVisible(false);
    wireButton(m_background, "backButton", [this](stage::Node*) { onBackButton(); });

    wireButton(m_background, "buyCharacterButton", [this](stage::Node*) { onBuyCharacter(); });
    wireButton(m_background, "selectCharacterButton", [this](stage::Node*) { onSelectCharacter(); });
    wireButton(m_background, "unlockWithCardsButton", [this](stage::Node*) { onUnlockWithCards(); });
    wireButton(m_background, "buyCardsButton", [this](stage::Node*) { onBuyCards(); });
    // No character is selected yet, so no option applies; the first centred node brings up its
    // group.
    hideOptionGroups();
    // Only the first income entry is shown. Without the transaction, or with no income, the label
    // keeps the text from the layout.
    if (std::shared_ptr<economy::Transaction> transaction = cardsTransaction())
        if (!transaction->getIncome().empty())
            setText(find("cardsPriceText"), std::to_string(transaction->getIncome().front().getAmount()));
    // The text placed in the layout is itself the key that is looked up, here with no arguments to
    // fill in.
    if (stage::Node* buyCardsText = find("buyCardsText"))
        setText(buyCardsText, localizedWithFormat(textOf(buyCardsText), {}));

    if (stage::Node* clouds = find("cloudsAnchor"))
        startClouds(clouds);

    localizedWithNode(this);
}

void CharacterSelectionScene::layoutBackground()
{
    if (m_background == nullptr)
        return;
    const stage::Size design = designSize();
    // Each panel is stretched across the full design width: one 500 wide in a 1000 wide design
    // gets a scale of 2. The scale is set outright, so calling this again after a size change does
    // not build upon the earlier scale. The width test avoids a division by zero.
    for (const char* name : {"firstIcing", "secondIcing", "blueBackground", "whiteBackground"})
        if (stage::Node* panel = find(name))
            if (panel->getContentSize().width > 0.0f)
                panel->setScaleX(design.width / panel->getContentSize().width);
    // Positions count from the background, which sits at half the design width. At a width of 1000
    // this gives 500 - 137 = 363, which is 137 in from the right edge; the find-cards node below
    // gets 103 - 500 = -397, which is 103 in from the left edge.
    if (stage::Node* current = find("currentCharacterNode"))
        current->setPositionX(design.width / 2.0f - kCurrentNodeOffset);
    if (stage::Node* findCards = find("findCardsNode"))
        findCards->setPositionX(kFindCardsOffset - design.width / 2.0f);
}

void CharacterSelectionScene::startClouds(stage::Node* anchor)
{
    skeleton::SkeletonAnimation* clouds = skeleton::SkeletonAnimation::create(kCloudsSkeleton, kCloudsAtlas, kCloudsScale);
    if (clouds == nullptr)
        return;
    anchor->addChild(clouds);
    // The position in the cycle of the pass now playing; each completion queues the next pass.
    auto next = std::make_shared<size_t>(0);
    // Each pass is queued without looping, so its completion can queue the next one. The index
    // runs 0, 1, 2, 0, which plays clouds_2, clouds_3, clouds_1 and clouds_2 again. The counter is
    // shared because the listener outlives this method.
    clouds->addAnimation(0, kCloudsPrefix + std::to_string(kCloudsCycle[0]), false);
    clouds->setCompleteListener([clouds, next](int, int) {
        *next = (*next + 1) % kCloudsCycle.size();
        clouds->addAnimation(0, kCloudsPrefix + std::to_string(kCloudsCycle[*next]), false);
    });
}

stage::Node* CharacterSelectionScene::createCharacterNode(const userinterface::CharacterInfo& character,
                                                          bool withRibbon)
{
    // The figure and the ribbon are both optional: if either cannot be created, the node is still
    // returned without it, so the carousel keeps its slot.
    stage::Node* node = stage::Node::create();
    if (node == nullptr)
        return nullptr;
    node->setContentSize(stage::Size(kCharacterNodeSize, kCharacterNodeSize));
    if (skeleton::SkeletonAnimation* figure = createCharacter(&character, "book_out", false, false, kWhite))
    {
        figure->setName(kCharacterSpineName);
        figure->setPosition(kFigurePosition);
        // A locked figure gets the grey tint and the shader together; a usable one keeps the white
        // it was created with and no shader.
        if (!character.isUsable())
        {
            figure->setColor(kLockedColour);
            m_shader.apply(figure);
        }
        node->addChild(figure);
    }
    // There are three cases. A character that is unlocked has no ribbon; one that is usable but
    // not yet marked unlocked has the unlocked ribbon; one that is neither has the locked ribbon.
    if (withRibbon && !character.isUnlocked())
    {
        stage::Sprite* ribbon =
            stage::Sprite::createWithFrameName(character.isUsable() ? kUnlockedRibbonFrame : kLockedRibbonFrame);
        if (ribbon != nullptr)
        {
            ribbon->setName(kRibbonName);
            ribbon->setAnchorPoint(stage::Vector2(0.5f, 0.0f));
            ribbon->setPosition(node->getContentSize().width / 2.0f, 0.0f);
            node->addChild(ribbon);
        }
    }
    return node;
}

stage::Node* CharacterSelectionScene::getLoadedNode(int index)
{
    userinterface::CharactersManager* manager = characters();
    if (manager == nullptr)
        return nullptr;
    // The index goes to the manager unchecked, so it must lie below the count the scroll was
    // created with. A null node passes through figureOf and is returned as null.
    stage::Node* node = createCharacterNode(manager->getCharacterAtIndex(index), true);
    if (skeleton::SkeletonAnimation* figure = figureOf(node))
        figure->setPositionY(figure->getPosition().y + kCarouselLift);
    return node;
}

void CharacterSelectionScene::refreshCurrent()
{
    userinterface::CharactersManager* manager = characters();
    if (m_currentCharacterAnchor == nullptr || manager == nullptr)
        return;
    stage::Node* node = createCharacterNode(manager->getCurrentCharacter(), false);
    if (node == nullptr)
        return;
    // The node hangs by the middle of its bottom edge. It is 100 wide and the figure stands at x
    // 50, so the figure is centred on the anchor.
    node->setAnchorPoint(stage::Vector2(0.5f, 0.0f));
    node->setPosition(kCurrentCharacterPosition);
    if (skeleton::SkeletonAnimation* figure = figureOf(node))
        figure->setAnimation(0, "idle_01", true);
    // The old figure is removed only once the new node exists, so a failed creation leaves the
    // previous character on show.
    m_currentCharacterAnchor->removeAllChildren();
    m_currentCharacterAnchor->addChild(node);
}

const userinterface::CharacterInfo* CharacterSelectionScene::selectedCharacter() const
{
    // The index is -1 while nothing is centred. The result points at the manager's own record, so
    // fetch it anew for each use and do not keep it across a sort, which may put another character
    // at that position.
    userinterface::CharactersManager* manager = characters();
    if (manager == nullptr || m_selectedIndex < 0 || m_selectedIndex >= manager->getNumberOfCharacters())
        return nullptr;
    return &manager->getCharacterAtIndex(m_selectedIndex);
}

void CharacterSelectionScene::nodeCentered(stage::Node* node, int index)
{
    // Set first, because selectedCharacter and refreshCharacterButtons below both read it.
    m_selectedIndex = index;
    m_centeredNode = node;
    const userinterface::CharacterInfo* character = selectedCharacter();
    if (m_characterName != nullptr)
        m_characterName->setString(
            character != nullptr ? utility::StringUtil::toUpper(character->getUIInfo().getDisplayName()) : std::string());
    // Only a usable character opens its book, loses its ribbon and is recorded as shown; a locked
    // one just gets its name and its unlock option.
    if (character != nullptr && character->isUsable())
    {
        animateCentered(node);
        removeRibbon(node);
        // The state lives in the economy: a copy records it as well as the manager's record would.
        userinterface::CharacterInfo shown = *character;
        shown.characterShown();
    }
    refreshCharacterButtons();
}

void CharacterSelectionScene::nodeDescentered(stage::Node* node, int index)
{
    // Clearing the selection makes the button handlers that need a character return early until
    // another node is centred.
    m_selectedIndex = -1;
    m_centeredNode = nullptr;
    if (m_characterName != nullptr)
        m_characterName->setString(std::string());
    // Locked characters were not animated on centring, so they have no animation or draw order to
    // undo.
    userinterface::CharactersManager* manager = characters();
    if (node == nullptr || manager == nullptr || !manager->getCharacterAtIndex(index).isUsable())
        return;
    if (skeleton::SkeletonAnimation* figure = figureOf(node))
    {
        figure->setAnimation(0, "book_out", false);
        // If the node leaves the centre before "book_in" ends, the listener set by animateCentered
        // is still in place and would start "book_idle" once "book_out" completes.
        figure->setCompleteListener(nullptr);
    }
    node->setLocalZOrder(0);
}

// Plays "book_in" once and moves on to the looping "book_idle" from the completion listener. It is
// shared by centring and by unlocking the character already in the centre.
void CharacterSelectionScene::animateCentered(stage::Node* node)
{
    if (node == nullptr)
        return;
    if (skeleton::SkeletonAnimation* figure = figureOf(node))
    {
        figure->setAnimation(0, "book_in", false);
        figure->setCompleteListener([figure](int, int) {
            figure->setCompleteListener(nullptr);
            figure->setAnimation(0, "book_idle", true);
        });
    }
    // Draws the centred node over its neighbours, which have order 0; nodeDescentered puts it
    // back.
    node->setLocalZOrder(1);
}

void CharacterSelectionScene::removeRibbon(stage::Node* node)
{
    // A null node is accepted, since animateUnlock passes on m_centeredNode as it is.
    stage::Node* ribbon = node != nullptr ? node->getChildByName(kRibbonName) : nullptr;
    // A ribbon already fading is left to its removal.
    if (ribbon == nullptr || ribbon->getNumberOfRunningActions() > 0)
        return;
    ribbon->runAction(stage::Sequence::create({stage::FadeOut::create(kRibbonFadeDuration), stage::RemoveSelf::create()}));
}

void CharacterSelectionScene::hideOptionGroups()
{
    for (const char* name : kOptionGroups)
        showGroup(find(name), false);
}

// Everything is hidden first and at most one group is shown again, so the method can be called
// after any change of selection or state. With no selection, all groups stay hidden.
void CharacterSelectionScene::refreshCharacterButtons()
{
    hideOptionGroups();
    const userinterface::CharacterInfo* character = selectedCharacter();
    if (character == nullptr)
        return;
    if (character->isUsable())
    {
        showGroup(find("selectCharacterButton"), true);
        return;
    }
    switch (character->getUnlockType())
    {
    case userinterface::kCharacterUnlockWithCards:
    {
        showGroup(find("unlockWithCards"), true);
        // With 3 cards collected of 10 the label reads "3/10", and the button below stays disabled
        // until no cards remain to be collected.
        setText(find("cardsLabel"),
                std::to_string(character->getCurrentCards()) + "/" + std::to_string(character->getCardsToUnlock()));
        if (stage::Node* anchor = find("cardFrontAnchor"))
        {
            // The anchor is reused for each character, so the previous card has to go before the
            // new one is added.
            anchor->removeAllChildren();
            if (CardNode* card = createCardNode(*character, false, false))
                anchor->addChild(card);
        }
        if (auto* button = dynamic_cast<stage::Widget*>(find("unlockWithCardsButton")))
            button->setEnabled(character->getRemainingCards() <= 0);
        break;
    }
    case userinterface::kCharacterUnlockAtLevel:
    {
        showGroup(find("unlockWithLevel"), true);
        level::LevelManager* levels = level::LevelManager::getInstance();
        // The character stores a level reference, which the level manager turns into the number
        // shown to the player; without a manager the number is 0.
        const int number = levels != nullptr ? levels->getAbsoluteLevelNumber(character->getLevelToUnlock()) : 0;
        setText(find("completeWorld"), localizedWithFormat("complete level %@", {std::to_string(number)}));
        break;
    }
    case userinterface::kCharacterUnlockWithResources:
    {
        showGroup(find("buyCharacterButton"), true);
        const economy::Price& price = character->getResourcesToUnlock();
        // Only the first resource of the price is shown; an empty price leaves the label as it
        // was.
        if (!price.empty())
            setText(find("characterPrice"), std::to_string(price.front().getAmount()));
        break;
    }
    case userinterface::kCharacterUnlockNoRules:
        showGroup(find("unlockWithOther"), true);
        break;
    default:
        break;
    }
}

// Called straight after an unlock attempt. The character is read again from the manager, so if the
// attempt has not made it usable by then, nothing is animated or recorded.
void CharacterSelectionScene::animateUnlock()
{
    const userinterface::CharacterInfo* character = selectedCharacter();
    if (character == nullptr || !character->isUsable())
        return;
    animateCentered(m_centeredNode);
    removeRibbon(m_centeredNode);
    userinterface::CharacterInfo shown = *character;
    shown.characterShown();
    // The figure was built while the character was locked and still carries m_shader, which is not
    // taken off here; the tint changes its colour from the locked grey within half a second.
    if (skeleton::SkeletonAnimation* figure = figureOf(m_centeredNode))
        figure->runAction(stage::TintTo::create(kUnlockTintDuration, kUnlockTint));
}

void CharacterSelectionScene::onBuyCharacter()
{
    const userinterface::CharacterInfo* character = selectedCharacter();
    if (character == nullptr)
        return;
    // The manager's record is reached through a const pointer, so the purchase is made on a copy.
    // The callback refreshes the options for whichever character is selected when it runs.
    userinterface::CharacterInfo buying = *character;
    buying.unlocksWithResources([this] { refreshCharacterButtons(); });
    animateUnlock();
}

void CharacterSelectionScene::onUnlockWithCards()
{
    const userinterface::CharacterInfo* character = selectedCharacter();
    if (character == nullptr)
        return;
    userinterface::CharacterInfo unlocking = *character;
    // Works like onBuyCharacter, but pays with collected cards; its button is enabled only when no
    // cards remain to be collected.
    unlocking.unlockWithCards([this] { refreshCharacterButtons(); });
    animateUnlock();
}

void CharacterSelectionScene::onBuyCards()
{
    // The callback captures nothing from the scene, so it does not depend on the scene still
    // existing when the transaction completes.
    userinterface::performTransaction(cardsTransaction(), [] {
        if (!userinterface::UserInterfaceServiceLocator::isInitialized())
            return;
        userinterface::ModalFactory* factory = userinterface::UserInterfaceServiceLocator::getInstance()->getModalFactory();
        userinterface::Modal* modal = factory != nullptr ? factory->createMysteryBoxesModal() : nullptr;
        if (modal == nullptr)
            return;
        // The cards configuration is set before the modal is pushed. A modal of another type is
        // pushed with its own settings.
        if (auto* boxes = dynamic_cast<MysteryBoxesModal*>(modal))
            boxes->setConfigPath(kCardsBoxesConfig);
        userinterface::ModalQueue::getInstance()->pushModal(modal);
    });
}

void CharacterSelectionScene::onSelectCharacter()
{
    userinterface::CharactersManager* manager = characters();
    if (manager == nullptr || selectedCharacter() == nullptr)
        return;
    // A copy, not a reference, so it still holds the old character after the manager has switched.
    const userinterface::CharacterInfo previous = manager->getCurrentCharacter();
    manager->setCurrentCharacter(m_selectedIndex);
    refreshCurrent();
    const userinterface::CharacterInfo& current = manager->getCurrentCharacter();
    // The figure is refreshed in any case, but choosing the character already in use sends no
    // event.
    if (previous.getInternalName() == current.getInternalName())
        return;
    data::Value params(data::Value::kMap);
    params["old_character"] = data::Value(previous.getUIInfo().getDisplayName());
    params["new_character"] = data::Value(current.getUIInfo().getDisplayName());
    trackEvent(kEventChangeCharacter, params);
}

void CharacterSelectionScene::onBackButton()
{
    goToSceneThroughLoading([]() -> userinterface::Scene* { return SinglePlayerMapScene::create(); });
}

void CharacterSelectionScene::onDeviceBackClicked()
{
    userinterface::ModalQueue* queue = userinterface::ModalQueue::getInstance();
    userinterface::ModalContext* context = queue->getActiveContext();
    // The back key does not leave the scene while the active context has a modal on show;
    // otherwise it acts as the back button does.
    if (context != nullptr && !queue->getShownModals(context).empty())
        return;
    onBackButton();
}

void CharacterSelectionScene::onEnter()
{
    userinterface::Scene::onEnter();
    // Opens the carousel at the character in use. With no scroll or no manager there is nothing to
    // centre.
    if (m_scroll != nullptr)
        if (userinterface::CharactersManager* manager = characters())
            m_scroll->centerAtIndex(manager->getCurrentIndex());
    enableUpdate();
}

void CharacterSelectionScene::update(float dt)
{
    userinterface::Scene::update(dt);
    // These three displays are polled on every update, so changed values appear without any
    // notification; the settings display needs no refresh here.
    m_golden.refreshUI();
    m_tickets.refreshUI();
    m_social.refreshUI();
}

void CharacterSelectionScene::onExit()
{
    stage::Node::onExit();
    // Unlocks made during the visit can change the order. Sorting waits until the scene is left,
    // because a new order under a live carousel would make its indices point at other characters.
    if (userinterface::CharactersManager* manager = characters())
        manager->sortCharacters();
}

void CharacterSelectionScene::setEnabled(bool enabled)
{
    userinterface::Scene::setEnabled(enabled);
    if (m_scroll != nullptr)
        m_scroll->setEnabled(enabled);
    m_settings.setEnabled(enabled);
    m_social.setEnabled(enabled);
    m_golden.setEnabled(enabled);
    m_tickets.setEnabled(enabled);
    if (auto* button = dynamic_cast<stage::Widget*>(find("buyCardsButton")))
        button->setEnabled(enabled);
    // Enabling picks the group afresh instead of restoring the old one, so whatever changed while
    // a modal was open, such as the number of cards, shows in the options.
    if (enabled)
        refreshCharacterButtons();
    else
        hideOptionGroups();
}

std::vector<userinterface::AtlasFiles> CharacterSelectionScene::getAtlasesToPreload()
{
    // The ribbons are created by frame name, so the sheet holding those frames has to be loaded
    // before the carousel builds its nodes.
    return {userinterface::AtlasFiles(std::string(kRibbonSheet) + ".plist", std::string(kRibbonSheet) + ".png")};
}

// Paired with onAllModalsHideFinished: the scene is disabled as soon as any modal starts to show
// and enabled again only when all have finished hiding, so closing one of several does not wake it
// early.
void CharacterSelectionScene::onAnyModalShowStarted() { setEnabled(false); }

void CharacterSelectionScene::onAllModalsHideFinished() { setEnabled(true); }

void CharacterSelectionScene::onApplicationSizeChanged()
{
    userinterface::Scene::onApplicationSizeChanged();
    // The background is centred again before layoutBackground, whose positions are offsets from
    // that centre.
    if (m_background != nullptr)
        m_background->setPositionX(designSize().width / 2.0f);
    layoutBackground();
}

} // namespace korvane::glazons
