/*
 * Runs one stadium slot of the tournament lobby, with the speech bubble that belongs to it.
 * setNode finds the stadium's active tournament, derives a layout state from it and from the world
 * key, and builds the matching slot and bubble beside a hidden placeholder. Later clicks,
 * scheduled updates and bubble animations work on those nodes and that state. Node callbacks hold
 * weak pointers, so the controller must be owned by a shared_ptr before setNode is called.
 * Entering sends a start request whose answer leads to the map or the ticket shop; playing goes
 * straight to the map.
 */
#include "game/Controllers/UI/GZTournamentStadiumController.h"

#include "economy/KVEconomy.h"
#include "game/Controllers/UI/GZTournamentsViewController.h"
#include "game/GZCharacterManager.h"
#include "game/GZResources.h"
#include "game/GZTournamentPrizes.h"
#include "game/GZTournaments.h"
#include "game/Nodes/GZSceneSwitch.h"
#include "game/Nodes/Modals/GZModalPattern.h"
#include "game/Nodes/Modals/GZTournamentTicketShopModal.h"
#include "game/Nodes/Modals/GZUIUtil.h"
#include "game/Nodes/Tournaments/GZTournamentMapScene.h"
#include "garden/KVDigitalTimeFormatter.h"
#include "garden/KVNaturalTimeFormatter.h"
#include "garden/KVSplitTimeFormatter.h"
#include "garden/KVTimePoint.h"
#include "level/KVLevelId.h"
#include "level/KVLevelManager.h"
#include "platform/layout/Loader.h"
#include "platform/skeleton/SkeletonAnimation.h"
#include "platform/stage/Actions.h"
#include "platform/stage/Button.h"
#include "platform/stage/Node.h"
#include "platform/stage/Sprite.h"
#include "platform/stage/SpriteFrames.h"
#include "platform/stage/Widgets.h"
#include "tournament/DataModels/KVTournament.h"
#include "tournament/KVResources.h"
#include "userinterface/Character/KVCharacterInfo.h"
#include "userinterface/Modals/Base/KVModalQueue.h"

#include <algorithm>
#include <vector>

namespace korvane::glazons {

namespace {

void setText(stage::Node* node, const std::string& text)
{
    // A null node or one that is no label fails the cast and is skipped, so lookups need no check
    // of their own.
    if (auto* label = dynamic_cast<stage::LabelProtocol*>(node))
        label->setString(text);
}

void setShown(stage::Node* node, bool shown)
{
    if (node != nullptr)
        node->setVisible(shown);
}

// The absolute level number at which the stadium opens: the first level of the world it needs;
// -1 when it needs none.
int unlockLevel(int requiredWorld)
{
    if (requiredWorld <= 0)
        return -1;
    level::LevelManager* levels = level::LevelManager::getInstance();
    const level::LevelId first = levels->getFirstLevelInWorld(requiredWorld);
    // Falls back to the world's number when that world has no first level, so the label still gets
    // a positive number.
    return first.isNull() ? requiredWorld : levels->getAbsoluteLevelNumber(first);
}

bool canAffordBuyIn(int buyIn)
{
    // A negative buy-in is a broken answer, not a gift.
    if (buyIn < 0 || !economy::Economy::isInitialized())
        return false;
    // The check above must come first: cast to uint64_t, -1 would turn into an enormous amount.
    // The balance is only read here, and no tickets are taken.
    return economy::Economy::getInstance()->getResourceStorage()->has(
        economy::ResourceAmount(tournament::Resources::s_tickets, static_cast<uint64_t>(buyIn)));
}

// Whole seconds from now until the time, never below 0.
long long secondsUntil(long long time)
{
    // An end time of 1000 gives 40 at 960 and 0 at 1010, so a countdown stops at zero instead of
    // going negative.
    return std::max(0LL, time - Tournaments::nowSeconds());
}

} // namespace

// Only stores its arguments and prepares the spinner holder; the nodes are made in setNode,
// because weak_from_this gives nothing usable inside a constructor.
TournamentStadiumController::TournamentStadiumController(const tournament::Stadium& stadium, int slotIndex,
                                                         TournamentsViewController* owner)
    : m_owner(owner), m_stadium(stadium), m_slotIndex(slotIndex), m_waiting(std::make_unique<WaitingModalHolder>())
{
}

// The callback list goes with the controller: an answer still on its way is dropped, and the
// holder hides the spinner.
TournamentStadiumController::~TournamentStadiumController() = default;

std::string TournamentStadiumController::slotLayoutFile(int slotIndex)
{
    // Slot 3 gives "tournamentLobby/Stadium3Node.csb"; the index is used as it is, without adding
    // 1.
    return "tournamentLobby/Stadium" + std::to_string(slotIndex) + "Node.csb";
}

std::string TournamentStadiumController::bubbleLayoutFile(int layoutState, bool hasNextTournament, int slotIndex)
{
    // Even slots take the Left files and odd ones the Right. Slot 3 in the played state gives
    // "tournamentLobby/RightPlayBubbleNode.csb".
    const std::string side = slotIndex % 2 == 0 ? "Left" : "Right";
    const char* kind = "NoTournamentNode.csb";
    switch (layoutState)
    {
    case kLayoutLocked:
        kind = "LockedTournamentNode.csb";
        break;
    case kLayoutPlayable:
        kind = "EnterBubbleNode.csb";
        break;
    case kLayoutPlayed:
        kind = "PlayBubbleNode.csb";
        break;
    default:
        // Only the state without a tournament looks at hasNextTournament, so the other callers can
        // pass false.
        if (hasNextTournament)
            kind = "NextTournamentNode.csb";
        break;
    }
    return "tournamentLobby/" + side + kind;
}

std::shared_ptr<tournament::Tournament> TournamentStadiumController::findActiveTournament() const
{
    // Returns the first tournament of this stadium in the manager's iteration order and steps over
    // null entries.
    for (const auto& entry : tournament::TournamentManager::getInstance()->getTournaments())
        if (entry.second && entry.second->getStadiumId() == m_stadium.getId())
            return entry.second;
    return nullptr;
}

void TournamentStadiumController::setNode(stage::Node* placeholder)
{
    m_placeholder = placeholder;
    // The placeholder stays in the tree, hidden: loadSlotNode takes the parent, position and
    // z-order from it.
    if (placeholder != nullptr)
        placeholder->setVisible(false);
    // The state is worked out once here. The later updates refresh labels but do not choose a new
    // layout.
    m_activeTournament = findActiveTournament();
    const bool opened = Resources::hasWorldKey(m_stadium.getRequiredAchievementLevel());
    // A missing world key wins over a running tournament, giving the locked layout. Once the first
    // two tests have failed, the stadium is open and m_activeTournament is not null, which the
    // remaining branches rely on.
    if (!m_activeTournament && opened)
        m_layoutState = kLayoutNoTournament;
    else if (!opened)
        m_layoutState = kLayoutLocked;
    else if (m_activeTournament->getIsBoughtIn())
        m_layoutState = kLayoutPlayed;
    else
        m_layoutState = kLayoutPlayable;

    switch (m_layoutState)
    {
    case kLayoutLocked:
        buildLockedLayout();
        break;
    case kLayoutPlayable:
        buildPlayableLayout();
        break;
    case kLayoutPlayed:
        buildPlayedLayout();
        break;
    default:
        buildNoTournamentLayout();
        break;
    }
    // The builders leave m_slotNode null when the placeholder has no parent or the layout fails to
    // load, and then there is nothing to localise or name.
    if (m_slotNode == nullptr)
        return;
    localizedWithNode(m_slotNode, std::vector<std::string>());
    // Looked up after localisation, so the stadium's own name is written last and is not replaced
    // by a localised layout text.
    m_nameLabel = dynamic_cast<stage::Text*>(findNamedNode(m_slotNode, "nameLabel"));
    if (m_layoutState != kLayoutNoTournament && m_nameLabel != nullptr)
        m_nameLabel->setString(m_stadium.getName());
}

bool TournamentStadiumController::loadSlotNode(const std::string& file)
{
    // Both are needed, since the slot is added as a sibling of the placeholder.
    if (m_placeholder == nullptr || m_placeholder->getParent() == nullptr)
        return false;
    stage::Node* slot = layout::Loader::getInstance().createNode(file);
    if (slot == nullptr)
        return false;
    m_layoutFile = file;
    // Must be set before wireSlotButton, which looks for the button under m_slotNode.
    m_slotNode = slot;
    slot->setPosition(m_placeholder->getPosition());
    m_placeholder->getParent()->addChild(slot, m_placeholder->getLocalZOrder());
    wireSlotButton();
    return true;
}

void TournamentStadiumController::wireSlotButton()
{
    // Only the slot's own button: a bubble may hold a button of the same name.
    auto* button = dynamic_cast<stage::Button*>(m_slotNode->getChildByName("playButton"));
    if (button == nullptr)
        return;
    // The button can outlive the controller, and a strong pointer held by the node would keep the
    // controller alive; the weak one turns a late click into nothing.
    std::weak_ptr<TournamentStadiumController> weak = weak_from_this();
    button->setClickListener([weak](stage::Widget* sender) {
        if (auto self = weak.lock())
            self->onStadiumClicked(sender);
    });
}

// Ties a bubble's button to a member function. m_bubble must already be loaded, and a layout
// without the named button is left unwired.
void TournamentStadiumController::wireBubbleButton(const std::string& name,
                                                   void (TournamentStadiumController::*handler)(stage::Node*))
{
    auto* button = dynamic_cast<stage::Button*>(findNamedNode(m_bubble, name));
    if (button == nullptr)
        return;
    std::weak_ptr<TournamentStadiumController> weak = weak_from_this();
    button->setClickListener([weak, handler](stage::Widget* sender) {
        if (auto self = weak.lock())
            ((*self).*handler)(sender);
    });
}

// On failure m_bubble keeps its former value, null in a first build, which is why the builders
// test it afterwards. The slot must be loaded already, as the bubble becomes its child.
void TournamentStadiumController::loadBubble(const std::string& file, bool shown, bool hideable)
{
    stage::Node* bubble = layout::Loader::getInstance().createNode(file);
    if (bubble == nullptr)
        return;
    m_bubble = bubble;
    // Bubbles loaded with false here stay open, because hideBubble returns early for them.
    m_bubbleHideable = hideable;
    bubble->setVisible(shown);
    // A hidden bubble starts at scale 0, matching the point from which showBubble lets it grow.
    bubble->setScale(shown ? 1.0f : 0.0f);
    m_slotNode->addChild(bubble);
}

void TournamentStadiumController::scheduleUpdate()
{
    if (m_slotNode == nullptr)
        return;
    std::weak_ptr<TournamentStadiumController> weak = weak_from_this();
    // The key lets hideBubble stop just this timer, and the timer sits on the slot node, so
    // without a slot there is none.
    m_slotNode->schedule(
        [weak](float dt) {
            if (auto self = weak.lock())
                self->update(dt);
        },
        kUpdateInterval, kUpdateKey);
}

void TournamentStadiumController::buildLockedLayout()
{
    if (!loadSlotNode(kLockedLayout))
        return;
    // The stadium's required achievement level is treated as a world number, as in the hasWorldKey
    // call of setNode; the bubble's text reuses the same level.
    const std::string level = std::to_string(unlockLevel(m_stadium.getRequiredAchievementLevel()));
    setText(findNamedNode(m_slotNode, "unlocksAtLabel"), localizedWithString("LEVEL") + " " + level);
    // Starts hidden and may be closed again: a click on the stadium opens it and the OK button
    // shuts it.
    loadBubble(bubbleLayoutFile(kLayoutLocked, false, m_slotIndex), false, true);
    if (m_bubble == nullptr)
        return;
    setText(findNamedNode(m_bubble, "descriptionLabel"),
            localizedWithFormat("This tournament will unlock when you reach level %@ on the map!", {level}));
    wireBubbleButton("okButton", &TournamentStadiumController::onOKButtonPressed);
}

void TournamentStadiumController::buildPlayableLayout()
{
    if (!loadSlotNode(slotLayoutFile(m_slotIndex)))
        return;
    skeleton::SkeletonAnimation* confetti = skeleton::SkeletonAnimation::create(kConfettiSkeleton, kConfettiAtlas);
    confetti->setAnimation(0, kConfettiAnimation, true);
    m_slotNode->addChild(confetti);
    // Shown from the start and not hideable, so a click on the stadium does not close it.
    loadBubble(bubbleLayoutFile(kLayoutPlayable, false, m_slotIndex), true, false);
    if (m_bubble == nullptr)
        return;
    wireBubbleButton("enterButton", &TournamentStadiumController::onEnterTournamentClicked);
    fillPrizes();
    const int buyIn = m_activeTournament->getTicketBuyIn();
    stage::Node* free = findNamedNode(m_bubble, "freeLabel");
    stage::Node* cost = findNamedNode(m_bubble, "costLabel");
    // A buy-in of 3 shows "3" in the cost label; a buy-in of 0 shows the free label and hides the
    // ticket picture along with the cost.
    if (buyIn > 0)
    {
        setShown(free, false);
        setShown(cost, true);
        setText(cost, std::to_string(buyIn));
    }
    else
    {
        setShown(cost, false);
        setShown(findNamedNode(m_bubble, "ticketSprite"), false);
        setShown(free, true);
    }
    scheduleUpdate();
}

// Previews the prizes of the first band only. The bubble has one node laid out for a single prize
// and another for several; the one not needed is hidden.
void TournamentStadiumController::fillPrizes()
{
    stage::Node* single = findNamedNode(m_bubble, "prizeNode_1");
    stage::Node* several = findNamedNode(m_bubble, "prizeNode_2");
    const std::vector<tournament::TournamentPrize>& bands = m_activeTournament->getPrizes();
    // Tests for an empty vector first, because front() on one is undefined; no bands then means no
    // amounts.
    const TournamentPrizes::PrizeAmounts amounts =
        bands.empty() ? TournamentPrizes::PrizeAmounts() : TournamentPrizes::getPrizeAmounts(bands.front());
    // A tournament without prizes shows none rather than the layout's sample.
    if (amounts.empty())
    {
        setShown(single, false);
        setShown(several, false);
        return;
    }
    stage::Node* prizeNode = amounts.size() == 1 ? single : several;
    setShown(amounts.size() == 1 ? several : single, false);
    if (prizeNode == nullptr)
        return;
    setShown(prizeNode, true);
    // The sheet's frames are registered before the loop below sets sprite frames by name.
    stage::SpriteFrameCache::getInstance().addFramesFromSheet(kPrizeSheet);
    int n = 1;
    int shortAmounts = 0;
    for (const auto& [resourceId, amount] : amounts)
    {
        const std::string suffix = std::to_string(n);
        stage::Node* icon = findNamedNode(prizeNode, "prizeIcon_" + suffix);
        if (TournamentPrizes::isCharacterPrize(resourceId))
        {
            setShown(icon, false);
            stage::Node* anchor = findNamedNode(prizeNode, "characterSpineAnchor_" + suffix);
            const userinterface::CharacterInfo* character = TournamentPrizes::getCharacterForResource(resourceId);
            if (anchor != nullptr && character != nullptr)
                if (skeleton::SkeletonAnimation* skeleton =
                        createCharacter(character, "book_in", false, true, stage::Rgb{255, 255, 255}))
                {
                    skeleton->setScale(TournamentPrizes::getBigCharacterScale());
                    anchor->addChild(skeleton);
                }
        }
        else if (auto* sprite = dynamic_cast<stage::Sprite*>(icon))
        {
            sprite->setSpriteFrame(TournamentPrizes::getBigTexturePathForResource(resourceId));
        }
        setText(findNamedNode(prizeNode, "prizeCostLabel_" + suffix), std::to_string(amount));
        // One digit counts 2 points and two digits count 1; larger amounts count none. A pair of
        // 50 and 60 makes 2 and is moved 10 units to the right, while 50 and 500 make 1 and stay
        // put. The move is relative, so running this twice on the same node would shift it twice.
        if (amount <= 9)
            shortAmounts += 2;
        else if (amount <= 99)
            shortAmounts += 1;
        ++n;
    }
    // Two short amounts leave the pair off-centre.
    if (amounts.size() == 2 && shortAmounts > 1)
        prizeNode->setPosition(prizeNode->getPosition() + stage::Vector2(10.0f, 0.0f));
}

void TournamentStadiumController::buildPlayedLayout()
{
    if (!loadSlotNode(slotLayoutFile(m_slotIndex)))
        return;
    loadBubble(bubbleLayoutFile(kLayoutPlayed, false, m_slotIndex), true, false);
    if (m_bubble == nullptr)
        return;
    wireBubbleButton("playButton", &TournamentStadiumController::onPlayTournamentClicked);
    // Fills the time and rank at once, so the layout's sample texts do not stay until the first
    // scheduled update.
    updatePlayedLayout();
    scheduleUpdate();
}

void TournamentStadiumController::buildNoTournamentLayout()
{
    if (!loadSlotNode(slotLayoutFile(m_slotIndex)))
        return;
    const std::shared_ptr<tournament::Tournament>& next = m_stadium.getNextTournament();
    const bool hasNext = static_cast<bool>(next);
    // A next tournament about to start gets no bubble: its countdown would read zero.
    if (hasNext && static_cast<long long>(next->getStartTime()) - Tournaments::nowSeconds() < 1)
        return;
    // No timer is scheduled while the bubble is hidden; showBubble starts it when the player opens
    // the bubble.
    loadBubble(bubbleLayoutFile(kLayoutNoTournament, hasNext, m_slotIndex), false, true);
    if (m_bubble == nullptr)
        return;
    wireBubbleButton("okButton", &TournamentStadiumController::onOKButtonPressed);
    if (hasNext)
        updateNextTournamentLayout();
}

void TournamentStadiumController::updatePlayedLayout()
{
    if (m_bubble == nullptr || !m_activeTournament)
        return;
    // Cast to Duration before multiplying, so the product is made in that type. Once the end time
    // has passed, this stays at 0.
    const garden::Duration left =
        static_cast<garden::Duration>(secondsUntil(m_activeTournament->getEndTime())) * garden::kMicrosPerSecond;
    // The comparison is strict: a remainder of exactly the threshold already uses the digital
    // form.
    const std::string text = left > kNaturalFormatAboveMicros ? garden::NaturalTimeFormatter().toString(left)
                                                              : garden::DigitalTimeFormatter().toString(left);
    setText(findNamedNode(m_bubble, "timeLeftLabel"), text);
    // The server counts ranks from 0; players count from 1.
    setText(findNamedNode(m_bubble, "yourRankLabel"), "#" + std::to_string(m_activeTournament->getRank() + 1));
}

void TournamentStadiumController::updateNextTournamentLayout()
{
    const std::shared_ptr<tournament::Tournament>& next = m_stadium.getNextTournament();
    if (!next || m_bubble == nullptr)
        return;
    stage::Node* textNode = findNamedNode(m_bubble, "textNode");
    if (textNode == nullptr)
        return;
    garden::SplitTimeFormatter split;
    // Works out the whole remainder afresh from the clock on each call; 3725 seconds are one hour,
    // two minutes and five seconds.
    split.parseTime(static_cast<garden::Duration>(secondsUntil(next->getStartTime())) * garden::kMicrosPerSecond);
    setText(findNamedNode(textNode, "hourLabel"), split.getHours());
    setText(findNamedNode(textNode, "minuteLabel"), split.getMinutes());
    setText(findNamedNode(textNode, "secondLabel"), split.getSeconds());
}

// Ignores the elapsed time it is given, since both countdowns are computed from the current time;
// late or dropped ticks therefore add no drift.
void TournamentStadiumController::update(float)
{
    if (m_layoutState == kLayoutPlayed)
        updatePlayedLayout();
    else if (m_layoutState == kLayoutNoTournament)
        updateNextTournamentLayout();
}

void TournamentStadiumController::setEnabled(bool enabled)
{
    if (m_slotNode == nullptr)
        return;
    // Reaches only the slot's own button, by the same direct lookup as wireSlotButton; the buttons
    // in the bubble are not changed.
    if (auto* button = dynamic_cast<stage::Button*>(m_slotNode->getChildByName("playButton")))
        button->setEnabled(enabled);
}

void TournamentStadiumController::destroy()
{
    if (m_slotNode != nullptr)
        m_slotNode->removeFromParent(true);
    // The bubble and the name label hang below the slot and go with it, so all three pointers are
    // cleared together to keep later calls from using removed nodes.
    m_slotNode = nullptr;
    m_bubble = nullptr;
    m_nameLabel = nullptr;
    // An animation cut short by the removal no longer reaches the callback that would clear this
    // flag.
    m_bubbleAnimating = false;
}

void TournamentStadiumController::onStadiumClicked(stage::Node*)
{
    // Clicks during an animation are dropped, not queued, so the bubble cannot turn round halfway.
    if (m_bubbleAnimating || m_bubble == nullptr)
        return;
    if (m_bubble->isVisible())
        hideBubble();
    else
        showBubble();
}

void TournamentStadiumController::showBubble()
{
    if (m_bubbleAnimating || m_bubble == nullptr || m_bubble->isVisible())
        return;
    if (m_owner != nullptr)
        m_owner->hideAllStadiumBubbles();
    // Starts the timer again after hideBubble has removed it, so an open countdown keeps moving.
    scheduleUpdate();
    m_bubble->setVisible(true);
    m_bubble->setScale(0.0f);
    // Stays set until the final step of the sequence, and meanwhile blocks the stadium, enter and
    // play clicks.
    m_bubbleAnimating = true;
    std::weak_ptr<TournamentStadiumController> weak = weak_from_this();
    m_bubble->runAction(stage::Sequence::create({stage::ScaleTo::create(kBubbleScaleSeconds, 1.0f),
                                                 stage::Call::create([weak]() {
                                                     if (auto self = weak.lock())
                                                         self->m_bubbleAnimating = false;
                                                 })}));
}

void TournamentStadiumController::hideBubble()
{
    // The bubbles of the playable and played layouts are not hideable and leave here, before the
    // timer is removed, so they keep updating.
    if (m_bubbleAnimating || m_bubble == nullptr || !m_bubble->isVisible() || !m_bubbleHideable)
        return;
    if (m_slotNode != nullptr)
        m_slotNode->unschedule(kUpdateKey);
    m_bubbleAnimating = true;
    std::weak_ptr<TournamentStadiumController> weak = weak_from_this();
    // The bubble shrinks first and becomes invisible only in the callback; hiding it at once would
    // lose the animation.
    m_bubble->runAction(stage::Sequence::create({stage::ScaleTo::create(kBubbleScaleSeconds, 0.0f),
                                                 stage::Call::create([weak]() {
                                                     auto self = weak.lock();
                                                     if (!self)
                                                         return;
                                                     // destroy may have cleared m_bubble while the
                                                     // controller lives on, so holding self alone is not
                                                     // enough.
                                                     if (self->m_bubble != nullptr)
                                                         self->m_bubble->setVisible(false);
                                                     self->m_bubbleAnimating = false;
                                                 })}));
}

void TournamentStadiumController::onOKButtonPressed(stage::Node*)
{
    if (m_bubble != nullptr && m_bubble->isVisible())
        hideBubble();
}

void TournamentStadiumController::onEnterTournamentClicked(stage::Node*)
{
    // m_starting stays set from the request until its answer, so repeated clicks do not send a
    // second start request.
    if (m_bubbleAnimating || m_starting || !m_activeTournament)
        return;
    // Checked locally before any request goes out. startLevelTournamentResponse opens the same
    // shop when the answer is Error1002.
    if (!canAffordBuyIn(m_activeTournament->getTicketBuyIn()))
    {
        pushTicketShop();
        return;
    }
    // Set before the request is sent: if the answer came within the call itself, setting it
    // afterwards would leave the button blocked.
    m_starting = true;
    m_waiting->show();
    // The raw this relies on m_callbacks, a member of the controller, dropping an answer that
    // arrives after the controller is gone.
    tournament::TournamentManager::StartCallback callback = m_callbacks.create<void(tournament::StartState)>(
        [this](tournament::StartState state) { startLevelTournamentResponse(state); });
    // The owner starts the tournament when there is one, otherwise the manager is asked directly;
    // just one branch runs, so the callback is moved once.
    if (m_owner != nullptr)
        m_owner->startTournament(m_activeTournament->getId(), std::move(callback));
    else
        tournament::TournamentManager::getInstance()->startTournament(m_activeTournament->getId(), std::move(callback));
}

void TournamentStadiumController::startLevelTournamentResponse(tournament::StartState state)
{
    // The flag and the spinner are reset for every state, so after a failure that opens neither
    // map nor shop the player can press the button again.
    m_starting = false;
    m_waiting->hide();
    if (state == tournament::StartState::Started)
        goToTournamentMap();
    else if (state == tournament::StartState::Error1002)
        pushTicketShop();
}

void TournamentStadiumController::onPlayTournamentClicked(stage::Node*)
{
    // Needs no ticket check or start request, as this button is wired only in the layout for a
    // tournament already bought into.
    if (m_bubbleAnimating || !m_activeTournament)
        return;
    goToTournamentMap();
}

void TournamentStadiumController::goToTournamentMap()
{
    // The lambda gets its own shared pointer, so the tournament stays alive until the scene is
    // built, even if this controller is gone by then.
    std::shared_ptr<tournament::Tournament> tournament = m_activeTournament;
    goToSceneThroughLoading([tournament]() -> userinterface::Scene* {
        TournamentMapScene* scene = TournamentMapScene::create();
        if (scene != nullptr)
            scene->setTournament(tournament);
        return scene;
    });
}

void TournamentStadiumController::pushTicketShop()
{
    if (userinterface::Modal* shop = TournamentTicketShopModal::create())
        userinterface::ModalQueue::getInstance()->pushModal(shop);
}

} // namespace korvane::glazons
