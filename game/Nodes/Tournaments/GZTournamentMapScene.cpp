/*
 * Runs the screen of one tournament from its construction to its switch to a level or back to the
 * world map. init builds the layout, content and drawers, setTournament fills them, and onEnter
 * acts on the return state, last played level and world key set beforehand. From then on update
 * drives the clock and header, while taps, the tutorial and the walk animation all end in
 * enterLevel. setTournament has to follow init, because it uses the content and drawers without a
 * null check. m_leaving is shared by the ways out: once set, update, enterLevel and
 * leaveToWorldMap return early.
 */
#include "game/Nodes/Tournaments/GZTournamentMapScene.h"

#include "data/KVDataManager.h"
#include "game/Controllers/GZTournamentPlayModeController.h"
#include "game/Controllers/UI/GZHudSupport.h"
#include "game/Controllers/UI/GZTournamentDetailContentController.h"
#include "game/Controllers/UI/GZTournamentDetailLeaderboardDrawerController.h"
#include "game/Controllers/UI/GZTournamentDetailPrizeDrawerController.h"
#include "game/Controllers/UI/GZTournamentDetailRankDrawerController.h"
#include "game/Controllers/UI/GZTutorialNodeController.h"
#include "game/GZAudioManager.h"
#include "game/GZProtoDataManager.h"
#include "game/GZResources.h"
#include "game/GZTournaments.h"
#include "game/Nodes/GZCreateAndInit.h"
#include "game/Nodes/GZSceneSwitch.h"
#include "game/Nodes/Modals/GZConnectToFacebookModal.h"
#include "game/Nodes/Modals/GZGlazonKeyRewardModal.h"
#include "game/Nodes/Modals/GZModalPattern.h"
#include "game/Nodes/Modals/GZTournamentTicketShopModal.h"
#include "game/Nodes/Modals/GZUIUtil.h"
#include "game/Nodes/Tournaments/GZTournamentMapLevelNode.h"
#include "game/Nodes/World/GZSinglePlayerMapScene.h"
#include "garden/KVDigitalTimeFormatter.h"
#include "garden/KVNaturalTimeFormatter.h"
#include "level/KVLevelId.h"
#include "native/KVAnalyticsManager.h"
#include "native/KVNative.h"
#include "native/KVSocialManager.h"
#include "platform/layout/Loader.h"
#include "platform/stage/Button.h"
#include "platform/stage/ColorLayer.h"
#include "platform/stage/Director.h"
#include "platform/stage/Input.h"
#include "platform/stage/Widgets.h"
#include "tournament/DataModels/KVTournament.h"
#include "tournament/KVTournamentManager.h"
#include "userinterface/Audio/KVAudioManager.h"
#include "userinterface/Modals/Base/KVModal.h"
#include "userinterface/Modals/Base/KVModalFactory.h"
#include "userinterface/Modals/Base/KVModalQueue.h"
#include "userinterface/Utility/KVNodeUtils.h"

#include <algorithm>

namespace korvane::glazons {

namespace {

// Keys of the delayed one-shot calls. The tutorial timer has a key of its own in the class, so
// unscheduling it leaves these pending.
constexpr const char* kLeaveKey = "leaveToWorldMap";
constexpr const char* kKeyRewardKey = "keyReward";
constexpr const char* kNoConnectionKey = "noConnection";
constexpr const char* kFacebookPromptKey = "facebookPrompt";

// Without a view the director's window size stands in, so init can still size the background and
// centre the layout.
stage::Size designSize()
{
    stage::View* view = stage::Director::getInstance().getView();
    return view != nullptr ? view->getDesignResolutionSize() : stage::Director::getInstance().getWinSize();
}

// Dialogs asked for before the scene has become the queue's active context (during the cross-fade
// into it) wait in the queue instead of failing the push.
void showModal(userinterface::Modal* modal, const userinterface::ModalContext* context)
{
    // Null is dropped here, so callers can pass on the result of a factory call that made nothing,
    // as noConnectionModal does without a factory.
    if (modal == nullptr)
        return;
    userinterface::ModalQueue* queue = userinterface::ModalQueue::getInstance();
    if (queue->getActiveContext() == context)
        queue->pushModal(modal);
    else
        queue->enqueueModal(modal);
}

userinterface::Modal* noConnectionModal()
{
    userinterface::ModalFactory* factory = hudModalFactory();
    if (factory == nullptr)
        return nullptr;
    return factory->createGenericMessageModal(TournamentMapScene::kNoConnectionTitle,
                                              TournamentMapScene::kNoConnectionText,
                                              TournamentMapScene::kNoConnectionButton);
}

// The two texts of one tutorial step: the first while level index 0 is not completed, the second
// once it is and index 1 is not.
struct TutorialLine
{
    const char* firstLevelToPlay;
    const char* secondLevelToPlay;
};

// Indexed by m_tutorialStep, so the number of rows has to stay at kTutorialLastStep + 1, here 3 +
// 1 = 4. The texts also serve as the keys given to localizedWithString, so rewording one changes
// what is looked up.
constexpr TutorialLine kTutorialLines[] = {
    {"This is a tournament. Finish all 5 levels so I can get some coffee.",
     "I\u2019d say good job but I don\u2019t want you to think we\u2019re friends."},
    {"Then I'll unlock the next world for you.", "Each level play costs 1 ticket, but you get 1 back if you win."},
    {"Your rank is your combined best score of each tournament level.",
     "Improve your score by replaying levels, but ticket costs will rise."},
    {"Play the first level and show me what you\u2019ve got.",
     "Improve your score by playing the next level and I might be impressed."},
};

} // namespace

TournamentMapScene* TournamentMapScene::create()
{
    return createAndInit<TournamentMapScene>();
}

TournamentMapScene::TournamentMapScene() = default;

TournamentMapScene::~TournamentMapScene()
{
    // The listener's callbacks capture this, so it must leave the dispatcher here too:
    // setTournament may have added it to a scene that is destroyed without having entered, and
    // then onExit has not run.
    removeTutorialListener();
}

bool TournamentMapScene::init()
{
    if (!userinterface::Scene::init())
        return false;
    const stage::Size design = designSize();
    // This white layer is added independently of the layout, so it still fills the screen when the
    // layout cannot be loaded.
    m_background = stage::ColorLayer::create(stage::Rgba{255, 255, 255, 255}, design.width, design.height);
    if (m_background != nullptr)
        addChild(m_background);
    // Without its layout the screen stays empty rather than leaving its callers without a scene.
    m_layout = layout::Loader::getInstance().createNode(kLayoutFile);
    if (m_layout != nullptr)
    {
        // The layout's origin goes to the middle of the bottom edge: a design width of 640 gives x
        // = 320, y = 0.
        m_layout->setPosition(design.width / 2.0f, 0.0f);
        addChild(m_layout);
    }

    using Handler = void (TournamentMapScene::*)(stage::Node*);
    // Pairs each button's name in the layout with its handler. A name the layout lacks is skipped
    // below, so a new button needs only a row here and a handler.
    const std::pair<const char*, Handler> buttons[] = {
        {"leaderboardButton", &TournamentMapScene::onLeaderBoardButtonClicked},
        {"playerRankButton", &TournamentMapScene::onRankButtonClicked},
        {"prizeListButton", &TournamentMapScene::onPrizeButtonClicked},
        {"ticketButton", &TournamentMapScene::onTicketShopPressed},
        {"settingsButton", &TournamentMapScene::onSettingButtonClicked},
        {"backButton", &TournamentMapScene::onBackButtonPressed},
    };
    for (const auto& [name, handler] : buttons)
    {
        auto* button = userinterface::findChild<stage::Button>(name, m_layout);
        if (button == nullptr)
            continue;
        // The handler is copied through an init-capture because C++17 does not allow a structured
        // binding to be captured directly.
        button->setClickListener([this, handler = handler](stage::Widget* sender) { (this->*handler)(sender); });
        // Only the buttons listed here are switched by setEnabled; one found elsewhere would stay
        // tappable under a dialog.
        m_buttons.push_back(button);
    }

    m_drawerNode = findNamedNode(m_layout, "drawerNode");
    // Without a drawer node in the layout the drawers hang on the scene itself, so they exist
    // either way.
    stage::Node* drawerParent = m_drawerNode != nullptr ? m_drawerNode : static_cast<stage::Node*>(this);
    // The content and the three drawers are created whatever the layout holds, because
    // setTournament, setEnabled and the button handlers use them unchecked.
    m_content = std::make_unique<TournamentDetailContentController>(this);
    m_leaderboardDrawer = std::make_unique<TournamentDetailLeaderboardDrawerController>(drawerParent, this);
    m_prizeDrawer = std::make_unique<TournamentDetailPrizeDrawerController>(drawerParent, this);
    m_rankDrawer = std::make_unique<TournamentDetailRankDrawerController>(drawerParent, this);

    m_timeLeftLabel = userinterface::findChild<stage::Text>("timeLeftLabel", m_layout);
    m_ticketLabel = userinterface::findChild<stage::Text>("ticketLabel", m_layout);
    if (stage::Node* golden = findNamedNode(m_layout, "goldenGlazonsNode"))
        m_goldenGlazons.setNode(golden);
    // Fills the counters once now, so they are not left with the layout's own texts until the
    // first update.
    updateHeader();
    if (stage::Node* layoutNode = findNamedNode(m_layout, "layoutNode"))
        layoutNode->setPosition(0.0f, 0.0f);

    localizedWithNode(this);

    // The high z-order puts the curtains over the layout. They open here and are closed again by
    // leaveToWorldMap.
    m_curtains.addCurtainsAt(this, kCurtainsZOrder);
    m_curtains.setOpenSize(kCurtainsOpenSize);
    m_curtains.openCurtains(true);
    return true;
}

// Accepts null: the stadium falls back to a default one, both names are cleared, and the content
// and drawers are given null as well.
void TournamentMapScene::setTournament(std::shared_ptr<tournament::Tournament> tournament)
{
    m_tournament = std::move(tournament);
    // Reset before the search, so a tournament whose stadium is not in the manager's list does not
    // keep the stadium or definition of the one set before.
    m_stadium = tournament::Stadium();
    m_stadiumDefinition.reset();
    if (m_tournament)
    {
        const std::vector<tournament::Stadium>& stadiums = tournament::TournamentManager::getInstance()->getStadiums();
        auto found = std::find_if(stadiums.begin(), stadiums.end(), [this](const tournament::Stadium& stadium) {
            return stadium.getId() == m_tournament->getStadiumId();
        });
        // The stadium is copied, so the scene does not depend on the manager's list staying
        // unchanged.
        if (found != stadiums.end())
            m_stadium = *found;
        if (!m_stadium.getInternalName().empty())
            m_stadiumDefinition = ProtoDataManager::instance()->getProtoStadiumByIdentifier(m_stadium.getInternalName());
    }

    // Blank until the first update with a running tournament writes the time left.
    if (m_timeLeftLabel != nullptr)
        m_timeLeftLabel->setString("");
    if (auto* name = userinterface::findChild<stage::Text>("stadiumNameLabel", m_layout))
        name->setString(m_stadium.getName());
    if (auto* name = userinterface::findChild<stage::Text>("tournamentNameLabel", m_layout))
        name->setString(m_tournament ? m_tournament->getName() : std::string());

    // Handed on only now that m_stadium and m_stadiumDefinition are settled, since these objects
    // were given the scene and can read both through its getters.
    m_content->setTournament(m_tournament);
    m_leaderboardDrawer->setTournament(m_tournament);
    m_prizeDrawer->setTournament(m_tournament);
    m_rankDrawer->setTournament(m_tournament);

    // The tutorial is set up once, and only while level index 1 is open. A player who has
    // completed index 0 but not index 1 still gets it, with the second text of each step.
    if (m_tutorialListener || !isStarterStadium() || isLevelCompleted(1))
        return;
    stage::TouchListener* listener = stage::TouchListener::create();
    if (listener == nullptr)
        return;
    // Together with the lowest possible priority value this lets the tutorial take a touch before
    // the buttons and level nodes see it, so a tap moves the text on instead.
    listener->setSwallowTouches(true);
    listener->onBegan = [this](stage::Touch* touch, stage::TouchEvent* event) { return onTouchBegan(touch, event); };
    listener->onEnded = [this](stage::Touch* touch, stage::TouchEvent* event) { onTouchEnded(touch, event); };
    // The handle keeps the listener reachable for removeTutorialListener and marks the tutorial as
    // set up for the check above.
    m_tutorialListener = stage::Handle<stage::TouchListener>(listener);
    stage::Director::getInstance().getInputDispatcher().addListener(listener, kTutorialTouchPriority);
    showNextTutorial();
    // The buttons and drawers stay off from here until something calls setEnabled(true), as
    // onAllModalsHideFinished does.
    setEnabled(false);
}

void TournamentMapScene::onEnter()
{
    userinterface::Scene::onEnter();
    enableUpdate();
    // The loading scene has preloaded the sheets of the stadium's pictures by now.
    m_content->showStadiumImages();
    if (userinterface::AudioManager* audio = userinterface::AudioManager::getInstance())
        audio->playMusicGroup(AudioManager::kAudioMusicGroupWorldMap);

    // A key won in the starter stadium is shown in a reward dialog, and closing that dialog leaves
    // for the world map through onModalHideFinished. In other stadiums the scene leaves by itself
    // after a short delay.
    if (m_worldKeyToAward >= 0)
    {
        if (isStarterStadium())
        {
            const int key = m_worldKeyToAward;
            scheduleOnce([this, key](float) { showModal(GlazonKeyRewardModal::create(key), this); }, kKeyRewardDelay,
                         kKeyRewardKey);
        }
        else
        {
            native::AnalyticsManager::getInstance()->updateUserProperty(kCompletedTournamentProperty, "1");
            // m_leaving is set at once, not after the delay, so during these 1.25 seconds no level
            // can be entered and the clock stands still.
            leaveToWorldMap(kLeaveAfterKeyDelay);
        }
    }

    // The state is used up: it goes back to ReturnStateLeft once handled, so entering the same
    // scene again does not repeat the dialog.
    if (m_returnState == levelnodes::PlayModeController::ReturnStateNotEnoughTickets)
    {
        userinterface::ModalQueue::getInstance()->enqueueModal(TournamentTicketShopModal::create());
        m_returnState = levelnodes::PlayModeController::ReturnStateLeft;
    }
    else if (m_returnState == levelnodes::PlayModeController::ReturnStateTournamentFailed)
    {
        // Keeps the buttons off during the second before the message appears.
        setEnabled(false);
        scheduleOnce([](float) { userinterface::ModalQueue::getInstance()->enqueueModal(noConnectionModal()); },
                     kNoConnectionDelay, kNoConnectionKey);
        m_returnState = levelnodes::PlayModeController::ReturnStateLeft;
    }

    runNextLevelAnimation();
    m_content->showFacebookFriends();

    data::DataManager* store = data::DataManager::getInstance();
    native::SocialManager* social = native::SocialManager::getInstance();
    // Asked only in the first stadium, when the stored flag is unset and there is no Facebook
    // connection. A missing social manager counts as not connected, while a missing store prevents
    // the prompt, as the flag could not be read or kept.
    if (m_stadium.getInternalName() == Tournaments::s_firstStadium && store != nullptr &&
        !store->getBool(Tournaments::s_firstStadiumAskForFacebookKey, false) &&
        (social == nullptr || !social->isConnectedToNetwork(native::KVSocialNetworkFacebook)))
    {
        scheduleOnce(
            [this](float) {
                showModal(ConnectToFacebookModal::create(), this);
                if (data::DataManager* data = data::DataManager::getInstance())
                {
                    // Stored as soon as the prompt has been handed over, whatever the player
                    // answers, so it is not asked a second time.
                    data->setBool(Tournaments::s_firstStadiumAskForFacebookKey, true);
                    data->flush(false);
                }
            },
            kFacebookPromptDelay, kFacebookPromptKey);
    }

    localizedWithNode(this, {});
}

void TournamentMapScene::onExit()
{
    removeTutorialListener();
    userinterface::Scene::onExit();
}

void TournamentMapScene::removeTutorialListener()
{
    if (!m_tutorialListener)
        return;
    stage::Director::getInstance().getInputDispatcher().removeListener(m_tutorialListener.get());
    // Clearing the handle makes a second call do nothing, which matters because onExit and the
    // destructor both come here.
    m_tutorialListener.reset();
}

void TournamentMapScene::update(float dt)
{
    userinterface::Scene::update(dt);
    // Once the scene is leaving, the end of the tournament must not start anything and the header
    // is no longer refreshed.
    if (!m_tournament || m_leaving)
        return;
    const long long left = static_cast<long long>(m_tournament->getEndTime()) - Tournaments::nowSeconds();
    if (left <= 0)
    {
        leaveToWorldMap(0.0f);
        return;
    }
    // The formatters take microseconds, so 90 seconds become 90,000,000. The cast comes first so
    // that the product is computed as a Duration.
    const garden::Duration duration = static_cast<garden::Duration>(left) * garden::kMicrosPerSecond;
    std::string text;
    // Exactly 24 hours (86,400 seconds) still reads as a digital clock; 86,401 is the first value
    // in the natural format.
    if (left > kNaturalFormatAboveSeconds)
        text = garden::NaturalTimeFormatter().toString(duration);
    else
        text = garden::DigitalTimeFormatter().toString(duration);
    if (m_timeLeftLabel != nullptr)
        m_timeLeftLabel->setString(text + " " + localizedWithString("Left"));
    // Called on each update because the wait for the next ticket counts down in the ticket label.
    updateHeader();
}

// The ticket label has two uses: the number of tickets, or at zero the time until the next one.
void TournamentMapScene::updateHeader()
{
    m_goldenGlazons.refreshUI();
    if (m_ticketLabel == nullptr)
        return;
    const uint64_t tickets = Resources::getTicketCount();
    if (tickets != 0)
    {
        m_ticketLabel->setString(std::to_string(tickets));
        return;
    }
    const long long refillAt = tournament::TournamentManager::getInstance()->getNextTicketRefillTime();
    // A refill time already past counts as zero: refill at 1000 with the clock at 1005 gives -5,
    // shown as 0.
    const long long wait = std::max(0LL, refillAt - Tournaments::nowSeconds());
    m_ticketLabel->setString(
        garden::DigitalTimeFormatter().toString(static_cast<garden::Duration>(wait) * garden::kMicrosPerSecond));
}

// Covers the drawers, the collected buttons and the golden counter. The content is not told, so
// level nodes are not switched here.
void TournamentMapScene::setEnabled(bool enabled)
{
    m_leaderboardDrawer->setEnabled(enabled);
    m_prizeDrawer->setEnabled(enabled);
    m_rankDrawer->setEnabled(enabled);
    for (stage::Button* button : m_buttons)
        button->setEnabled(enabled);
    m_goldenGlazons.setEnabled(enabled);
}

bool TournamentMapScene::isStarterStadium() const
{
    return m_stadium.getInternalName() == Tournaments::s_starterStadiumId;
}

bool TournamentMapScene::isLevelCompleted(int index) const
{
    // Without a tournament no level counts as completed.
    return m_tournament && m_tournament->getIsLevelCompleted(index);
}

int TournamentMapScene::levelCount() const
{
    return m_tournament ? static_cast<int>(m_tournament->getLevels().size()) : 0;
}

bool TournamentMapScene::isNetworkAvailable() const
{
    // Virtual in the class, so a subclass can replace the check enterLevel depends on.
    return native::isNetworkAvailable();
}

void TournamentMapScene::onMapNodeClicked(TournamentMapLevelNode* node)
{
    if (node != nullptr)
        enterLevel(node->getLevelIndex());
}

// The checks run in order: leaving or no tournament, connection, index, starter stadium rule,
// tickets. The first that fails ends the attempt, so a player who is offline sees the connection
// message and not the ticket shop.
void TournamentMapScene::enterLevel(int index)
{
    if (m_leaving || !m_tournament)
        return;
    if (!isNetworkAvailable())
    {
        showModal(noConnectionModal(), this);
        return;
    }
    const std::vector<tournament::TournamentLevel> levels = m_tournament->getLevels();
    // Also catches the -1 of a level node without a level number.
    if (index < 0 || index >= static_cast<int>(levels.size()))
        return;
    // The index is the position in the tournament; the id is the world and level number stored at
    // that position. The play mode needs both.
    const level::LevelId id(levels[index].getWorldNumber(), levels[index].getLevelNumber());
    // The starter stadium keeps the player on its second level until it is completed.
    if (isStarterStadium() && id.getLevelNumber() == 0 && isLevelCompleted(0) && !isLevelCompleted(1))
        return;
    // The price is asked for per level index and compared with the current count: a price of 2
    // with 1 ticket opens the shop. A negative price is raised to 0 below, since casting -1 to
    // uint64_t would give a huge number no count could reach.
    const int needed = m_tournament->getNumTicketsToStartLevel(index);
    if (tournament::TournamentManager::getInstance()->getTicketCount() < static_cast<uint64_t>(std::max(needed, 0)))
    {
        showTicketShop();
        return;
    }
    // The mode gets its level, tournament, index and stadium flag before canReset is called,
    // because canReset may already act on them and switch screens.
    auto mode = std::make_shared<TournamentPlayModeController>();
    mode->setLevelId(id);
    mode->setTournament(m_tournament);
    mode->setLevelIndex(index);
    mode->setStarterStadium(isStarterStadium());
    if (!mode->canReset())
    {
        // The play mode has sent the player to a new tournament screen itself.
        m_leaving = true;
        return;
    }
    // m_leaving is set only if the switch was started; otherwise the player can tap again.
    if (goToLevel(id, mode))
        m_leaving = true;
}

void TournamentMapScene::enterNextLevel()
{
    if (!isLevelCompleted(0))
        enterLevel(0);
    else if (!isLevelCompleted(1))
        enterLevel(1);
}

// With 5 levels, none played last and indexes 0 and 1 completed, the character is placed at 2;
// with all completed it is placed at 4. Without a tournament the count is 0, the target stays -1
// and no character is placed.
void TournamentMapScene::runNextLevelAnimation()
{
    const int count = levelCount();
    int target = m_lastPlayedLevel;
    if (target == -1)
    {
        target = count - 1;
        for (int i = 0; i < count; ++i)
            if (!isLevelCompleted(i))
            {
                target = i;
                break;
            }
    }
    if (target >= 0)
        m_content->setCharacterAtLevelNode(target);
    // Walks on only if a level follows: after index 1 of 5 the next is 2, but after index 4 the
    // sum 5 reaches the count and the walk is skipped.
    if (!m_advance || m_lastPlayedLevel < 0 || m_lastPlayedLevel + 1 >= count)
        return;
    const int next = m_lastPlayedLevel + 1;
    // When the walk ends, the starter stadium with index 1 still open goes on with the tutorial,
    // which opens the level itself after its last text. Otherwise the next level opens directly,
    // provided m_advance is still set by then.
    m_content->displayNextLevelAnimation(m_lastPlayedLevel, [this, next] {
        if (isStarterStadium() && !isLevelCompleted(1))
            showNextTutorial();
        else if (m_advance)
            enterLevel(next);
    });
}

std::string TournamentMapScene::tutorialText() const
{
    // Keeps the step inside kTutorialLines before it is used as an index.
    if (m_tutorialStep < 0 || m_tutorialStep > kTutorialLastStep)
        return std::string();
    const TutorialLine& line = kTutorialLines[m_tutorialStep];
    if (!isLevelCompleted(0))
        return line.firstLevelToPlay;
    if (!isLevelCompleted(1))
        return line.secondLevelToPlay;
    // Empty once both levels are completed, which makes showNextTutorial stop.
    return std::string();
}

// Shows the text of the current step and arranges the next. It is reached from setTournament, its
// own timer, the end of a touch and the end of the walk, so it has to work from any of them.
// Untouched, the four texts appear at 0, 5, 10 and 15 seconds and the level is entered at 20.
void TournamentMapScene::showNextTutorial()
{
    // Drops the running timer first, so a tap gives the next text its full five seconds instead of
    // what was left of the previous one.
    unschedule(kTutorialKey);
    // Switched off before the early returns, so touches are no longer taken once there is no text
    // left or the last one shows.
    if (m_tutorialListener)
        m_tutorialListener->setEnabled(false);
    const std::string key = tutorialText();
    if (key.empty())
        return;
    const std::string text = localizedWithString(key);
    // One bubble is reused for all the texts; only the first call creates it.
    if (m_tutorialBubble)
        m_tutorialBubble->updateTutorialText(text);
    else
        m_tutorialBubble = TutorialNodeController::create(TutorialNodeTypeLayout3, text, this, true);
    // The step is not raised here, so a later call shows the last text again instead of running
    // past the table.
    if (m_tutorialStep == kTutorialLastStep)
    {
        // The listener stays off: the next level opens by itself.
        scheduleOnce([this](float) { enterNextLevel(); }, kTutorialInterval, kTutorialKey);
        return;
    }
    // From here on the step names the text to come, not the one on screen.
    ++m_tutorialStep;
    schedule([this](float) { showNextTutorial(); }, kTutorialInterval, kTutorialKey);
    if (m_tutorialListener)
        m_tutorialListener->setEnabled(true);
}

bool TournamentMapScene::onTouchBegan(stage::Touch* touch, stage::TouchEvent* event)
{
    (void)touch;
    (void)event;
    // While another scene shows (the loading scene before this one) its touches are its own.
    return isRunning();
}

void TournamentMapScene::onTouchEnded(stage::Touch* touch, stage::TouchEvent* event)
{
    (void)touch;
    (void)event;
    // Lifting the finger skips to the next text without waiting for the timer.
    showNextTutorial();
}

void TournamentMapScene::onRankButtonClicked(stage::Node* sender)
{
    (void)sender;
    // While m_advance is set the player is being taken on to the next level, so none of the three
    // drawer buttons reacts.
    if (m_advance)
        return;
    // Opening one drawer hides the other two, so they do not overlap; a new drawer has to be added
    // to all three handlers.
    m_rankDrawer->showDrawer([] {});
    m_prizeDrawer->hideDrawer([] {});
    m_leaderboardDrawer->hideDrawer([] {});
}

void TournamentMapScene::onPrizeButtonClicked(stage::Node* sender)
{
    (void)sender;
    if (m_advance)
        return;
    m_prizeDrawer->showDrawer([] {});
    m_rankDrawer->hideDrawer([] {});
    m_leaderboardDrawer->hideDrawer([] {});
}

void TournamentMapScene::onLeaderBoardButtonClicked(stage::Node* sender)
{
    (void)sender;
    if (m_advance)
        return;
    m_leaderboardDrawer->showDrawer([] {});
    m_rankDrawer->hideDrawer([] {});
    m_prizeDrawer->hideDrawer([] {});
}

void TournamentMapScene::onTicketShopPressed(stage::Node* sender)
{
    (void)sender;
    showTicketShop();
}

void TournamentMapScene::showTicketShop()
{
    // Shared by the ticket button and by enterLevel when the tickets fall short.
    showModal(TournamentTicketShopModal::create(), this);
}

void TournamentMapScene::onSettingButtonClicked(stage::Node* sender)
{
    (void)sender;
    if (userinterface::ModalFactory* factory = hudModalFactory())
        showModal(factory->createSettingsModal(), this);
}

void TournamentMapScene::onBackButtonPressed(stage::Node* sender)
{
    (void)sender;
    leaveToWorldMap(0.0f);
}

// Takes the first request only: m_leaving is set before any delay, so a tap on the back button
// during a delayed exit does not start a second switch.
void TournamentMapScene::leaveToWorldMap(float delay)
{
    if (m_leaving)
        return;
    m_leaving = true;
    auto leave = [this](float) {
        m_curtains.closeCurtains(false);
        // The world map is passed as a function that creates it, so it is not built at this point
        // but left to the loading switch.
        goToSceneThroughLoading([]() -> userinterface::Scene* { return SinglePlayerMapScene::create(); });
    };
    // A delay of zero runs the switch inside this call, without going through the scheduler.
    if (delay > 0.0f)
        scheduleOnce(leave, delay, kLeaveKey);
    else
        leave(0.0f);
}

std::vector<userinterface::AtlasFiles> TournamentMapScene::getAtlasesToPreload()
{
    // Starts from the base class's list, so the sheets it asks for are still loaded along with the
    // tournament's own.
    std::vector<userinterface::AtlasFiles> atlases = userinterface::Scene::getAtlasesToPreload();
    atlases.emplace_back("Glazons/tournaments/detail/tournamentDetail.plist",
                         "Glazons/tournaments/detail/tournamentDetail.png");
    atlases.emplace_back("Glazons/tournaments/detailPaths/detailPaths.plist",
                         "Glazons/tournaments/detailPaths/detailPaths.png");
    atlases.emplace_back("Glazons/medals/medals.plist", "Glazons/medals/medals.png");
    return atlases;
}

void TournamentMapScene::onAnyModalShowStarted()
{
    setEnabled(false);
}

void TournamentMapScene::onAllModalsHideFinished()
{
    // Switches everything on without looking at why it was off, so it also ends the lock set by
    // the tutorial or by a lost connection.
    setEnabled(true);
}

void TournamentMapScene::onModalHideFinished(userinterface::Modal* modal)
{
    // Only the key reward dialog ends the visit; after any other dialog the player stays on the
    // map.
    if (dynamic_cast<GlazonKeyRewardModal*>(modal) != nullptr)
        leaveToWorldMap(0.0f);
}

} // namespace korvane::glazons
