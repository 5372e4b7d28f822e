// The HUD's counters and buttons on the headless stage: the counters' background rule, the lives
// clock and its blink on the virtual clock, the social button's click guard, message and badge,
// the game-services buttons, the sale button's visibility and the dialogs each button asks for.
#include "game/Controllers/UI/GZCharactersViewController.h"
#include "game/Controllers/UI/GZFacebookViewController.h"
#include "game/Controllers/UI/GZGoldenGlazonsViewController.h"
#include "game/Controllers/UI/GZGooglePlayViewController.h"
#include "game/Controllers/UI/GZHudSupport.h"
#include "game/Controllers/UI/GZLivesViewController.h"
#include "game/Controllers/UI/GZSalesViewController.h"
#include "game/Controllers/UI/GZSettingsViewController.h"
#include "game/Controllers/UI/GZTicketsViewController.h"
#include "game/Nodes/GZModalFactory.h"
#include "economy/KVEconomy.h"
#include "native/KVSocialManager.h"
#include "platform/layout/Loader.h"
#include "platform/stage/Button.h"
#include "platform/stage/Director.h"
#include "platform/stage/Widgets.h"
#include "tests/game/Nodes/Modals/GZGameModalFixture.h"
#include "userinterface/Character/KVCharactersManager.h"
#include "userinterface/KVUserInterfaceServiceLocator.h"
#include "utility/KVLocalize.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using namespace korvane;

namespace {

// Notes the dialogs asked of it and gives none, so that no dialog needs a screen.
class RecordingFactory : public glazons::ModalFactory
{
public:
    // Title, text and button are joined into one entry, so a single comparison checks all three.
    userinterface::Modal* createGenericMessageModal(const std::string& title, const std::string& text,
                                                    const std::string& button) override
    {
        made.push_back("message " + title + " / " + text + " / " + button);
        return nullptr;
    }
    userinterface::Modal* createSettingsModal() override
    {
        made.push_back("settings");
        return nullptr;
    }
    userinterface::Modal* createCannotAffordToPlayModal() override
    {
        made.push_back("out of lives");
        return nullptr;
    }

    // Kept in the order of the calls. The fixture's dialog hooks add to the same list, so one
    // comparison covers dialogs from the factory and from the hooks.
    std::vector<std::string> made;
};

// A scene standing for the world map: it counts the sync checks asked of it.
class MapLikeScene : public test::RecordingScene, public glazons::FacebookSyncTarget
{
public:
    using RecordingScene::RecordingScene;
    void checkFacebookSync() override { ++syncChecks; }
    int syncChecks = 0;
};

// Puts a settable amount under any counter class, so the counter's own refresh code runs on a
// number the test chooses. It starts at 0.
template <class Base> class WithAmount : public Base
{
public:
    using Base::Base;
    uint64_t getAmount() const override { return amount; }
    uint64_t amount = 0;
};

// Replaces only the questions about lives and time. The choice between clock and number, the
// digits and the blink remain the controller's own work. The times are in microseconds.
class TestLives : public WithAmount<glazons::LivesViewController>
{
public:
    bool unlimited = false;
    garden::Duration nextLife = 0;
    garden::Duration unlimitedLeft = 0;

protected:
    bool isUnlimitedLives() const override { return unlimited; }
    garden::Duration getTimeForNextLife() const override { return nextLife; }
    garden::Duration getTimeForUnlimitedLives() const override { return unlimitedLeft; }
};

// The network answer can be changed between two clicks, which lets a test tell whether a click
// looked at the network at all.
class TestFacebook : public glazons::FacebookViewController
{
public:
    using FacebookViewController::FacebookViewController;
    bool network = true;

protected:
    bool isNetworkAvailable() const override { return network; }
};

class TestGooglePlay : public glazons::GooglePlayViewController
{
public:
    using GooglePlayViewController::GooglePlayViewController;
    bool network = true;

protected:
    bool isNetworkAvailable() const override { return network; }
};

// A default event is a null value and stands for no sale. The time left is the same whatever event
// is asked about, so the three conditions can be varied one by one.
class TestSales : public glazons::SalesViewController
{
public:
    data::Value event;
    garden::Duration left = 0;
    bool refreshed = false;

protected:
    data::Value getLastEvent() const override { return event; }
    garden::Duration getTimeLeft(const data::Value&) const override { return left; }
    bool productsRefreshed() const override { return refreshed; }
};

// Durations count microseconds; 125 * kSecond is a little over two minutes.
constexpr garden::Duration kSecond = garden::kMicrosPerSecond;

// The names minutesLabel and secondsLabel occur in both clock forms, so tests reach them by a path
// through hourMinuteSecond or minuteSecond and not by the bare name.
const char* const kLivesLayout = R"({"name": "lives", "children": [
  {"name": "timerClipping", "children": [
    {"name": "redBackground"}, {"name": "greenBackground"},
    {"name": "hourMinuteSecond", "children": [
      {"reader": "TextReader", "name": "hourLabel"}, {"reader": "TextReader", "name": "minutesLabel"},
      {"reader": "TextReader", "name": "secondsLabel"}, {"reader": "TextReader", "name": "hourSeparator"},
      {"reader": "TextReader", "name": "minuteSeparator"}]},
    {"name": "minuteSecond", "children": [
      {"reader": "TextReader", "name": "minutesLabel"}, {"reader": "TextReader", "name": "separatorLabel"},
      {"reader": "TextReader", "name": "secondsLabel"}]}]},
  {"name": "livesClipping", "children": [{"reader": "TextReader", "name": "livesLabel"}]},
  {"reader": "ButtonReader", "name": "livesButton", "properties": {"size": [80, 80], "position": [100, 100]}},
  {"reader": "TextReader", "name": "nextLifeText"}
]})";

// The buttons are 80 wide and at least 100 apart in one direction, so they don't overlap and a tap
// meets just the button it is meant for. The characters and sale buttons lie deeper than the
// others, which makes their controllers search below the first level.
const char* const kButtonsLayout = R"({"name": "buttons", "children": [
  {"name": "characters", "children": [
    {"reader": "ButtonReader", "name": "characterSelection", "properties": {"size": [80, 80], "position": [100, 800]}}]},
  {"name": "notificationNode", "children": [{"reader": "TextReader", "name": "unlockedLabel"}]},
  {"reader": "ButtonReader", "name": "facebookButton", "properties": {"size": [80, 80], "position": [100, 300]}},
  {"reader": "ButtonReader", "name": "facebookOverlay", "properties": {"size": [80, 80], "position": [200, 300]}},
  {"reader": "ButtonReader", "name": "googlePlayButton", "properties": {"size": [80, 80], "position": [100, 400]}},
  {"reader": "ButtonReader", "name": "googleAchievementButton", "properties": {"size": [80, 80], "position": [200, 400]}},
  {"reader": "ButtonReader", "name": "googleQuestButton", "properties": {"size": [80, 80], "position": [300, 400]}},
  {"reader": "ButtonReader", "name": "googlePlayOverlay", "properties": {"size": [80, 80], "position": [400, 400]}},
  {"reader": "ButtonReader", "name": "settingsButton", "properties": {"size": [80, 80], "position": [100, 500]}},
  {"reader": "ButtonReader", "name": "settingsOverlay", "properties": {"size": [80, 80], "position": [200, 500]}},
  {"name": "node", "children": [
    {"reader": "ButtonReader", "name": "salesButton", "properties": {"size": [80, 80], "position": [100, 600]}},
    {"name": "timeNode", "children": [
      {"reader": "TextReader", "name": "hourLabel"}, {"reader": "TextReader", "name": "minuteLabel"},
      {"reader": "TextReader", "name": "secondLabel"}]}]}
]})";

// A counter's nodes: the background as wide as the level's and the map's stand-ins.
std::string counterLayout(const std::string& button, const std::string& text)
{
    // Counters keep the first background width seen for their class, even across tests. Each
    // layout therefore has to start at 120, or the expected widths would depend on which test ran
    // first.
    return R"({"name": "counter", "children": [
      {"name": "background", "properties": {"size": [120, 40]}},
      {"reader": "ButtonReader", "name": ")" +
           button + R"(", "properties": {"size": [80, 80], "position": [100, 700]}},
      {"reader": "TextReader", "name": ")" +
           text + R"("}]})";
}

class HudControllersTest : public test::GameModalFixture
{
protected:
    HudControllersTest()
    {
        // The base fixture's scene is replaced by one that can be asked to check the sync, as the
        // running scene is where the social button's request has to arrive.
        scene = stage::create<MapLikeScene>("Map", journal);
        stage::Director::getInstance().runWithScene(scene.get());
        host.step();
        // Services set up earlier are ended before the recording ones go in. The fixture never
        // deletes the factory itself and may use its pointer only until the locator is destroyed.
        userinterface::UserInterfaceServiceLocator::destroy();
        factory = new RecordingFactory();
        userinterface::UserInterfaceServiceLocator::init(factory, nullptr, nullptr, nullptr);
        // The hooks are static but hold this fixture's address, so they must not outlive it; the
        // destructor resets them. Those for friends and requests note the size too, which shows
        // what data the controller passed on.
        glazons::HudDialogs::glazonShop = [this] { return note("gold shop"); };
        glazons::HudDialogs::ticketShop = [this] { return note("ticket shop"); };
        glazons::HudDialogs::askForLives = [this](const glazons::HudDialogs::Friends& friends) {
            return note("ask for lives " + std::to_string(friends.size()));
        };
        glazons::HudDialogs::gameRequests = [this](const data::Value& requests) {
            return note("requests " + std::to_string(requests.size()));
        };
        glazons::HudDialogs::gameRequestsIntro = [this] { return note("requests intro"); };
        glazons::HudDialogs::resourceSale = [this](const data::Value& event) {
            return note("sale " + event.at("id").asString());
        };
        glazons::HudDialogs::openCharacterSelection = [this] { note("character selection"); };
    }

    ~HudControllersTest() override
    {
        // Clears the hooks while the fixture they point to still exists.
        glazons::HudDialogs::reset();
        userinterface::UserInterfaceServiceLocator::destroy();
    }

    userinterface::Modal* note(const std::string& what)
    {
        // The null result means that no dialog was made, the same answer the recording factory
        // gives.
        factory->made.push_back(what);
        return nullptr;
    }

    stage::Node* load(const std::string& text)
    {
        stage::Node* node = layout::Loader::getInstance().createNodeFromText(text, "hud");
        // EXPECT is used because ASSERT needs a function without a result. A null node is
        // therefore checked again before it is added to the scene.
        EXPECT_NE(node, nullptr);
        if (node != nullptr)
            scene->addChild(node);
        return node;
    }

    static std::string text(stage::Node* root, const std::string& path)
    {
        stage::Node* node = root;
        std::string::size_type start = 0;
        while (node != nullptr && start <= path.size())
        {
            const auto slash = path.find('/', start);
            // For "hourMinuteSecond/hourLabel" the slash is at 16: the first turn takes the first
            // 16 characters, the next starts at 17 and takes the rest. A missing node on the way
            // ends the loop with null, which is what textOf then gets.
            node = node->getChildByName(path.substr(start, slash - start));
            if (slash == std::string::npos)
                break;
            start = slash + 1;
        }
        return textOf(node);
    }

    // A press later than the game buttons' own guard between presses, so that guard never hides a
    // fault of the controller.
    void press(stage::Node* node)
    {
        // This wait runs on the virtual clock, so actions and timers move on as well. A test that
        // measures time has to count it in.
        host.advance(0.6);
        tap(node);
    }

    // The cast holds because the constructor puts a MapLikeScene in place before a test can call
    // this.
    MapLikeScene& map() { return static_cast<MapLikeScene&>(*scene); }

    RecordingFactory* factory = nullptr;
    // Lives in this base class, so it is built before the controllers of the derived fixtures that
    // point to it, and destroyed after them.
    native::SocialManager social;
};

using Made = std::vector<std::string>;

// -- counters -----------------------------------------------------------------------------------

TEST_F(HudControllersTest, countersNarrowTheirBackgroundFromTheFirstWidthOfTheirClass)
{
    struct Case
    {
        uint64_t amount;
        float width;
    };
    // W = 120: one digit 0.55 W, two 0.7 W, three 0.85 W, four and more W - 7.
    const Case cases[] = {{5, 66.0f},     {42, 84.0f},     {999, 102.0f},
                          {1000, 113.0f}, {12345, 113.0f}, {0, 66.0f}};

    WithAmount<glazons::GoldenGlazonsViewController> golden;
    WithAmount<glazons::TicketsViewController> tickets;
    golden.setNode(load(counterLayout("goldenGlazon", "goldenGlazonText")));
    tickets.setNode(load(counterLayout("ticketButton", "ticketsLabel")));
    // The same counters go through all the amounts, so each width must come from the first width
    // and not from the last one set. Narrowing 42 from the 66 left by 5 would give 46.2 in place
    // of 84.
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.amount);
        golden.amount = c.amount;
        tickets.amount = c.amount;
        golden.refreshUI();
        tickets.refreshUI();
        EXPECT_EQ(textOf(golden.getText()), std::to_string(c.amount));
        EXPECT_EQ(textOf(tickets.getLabel()), std::to_string(c.amount));
        EXPECT_FLOAT_EQ(golden.getBackground()->getContentSize().width, c.width);
        EXPECT_FLOAT_EQ(tickets.getBackground()->getContentSize().width, c.width);
        // Only the width follows the digits; the height stays as laid out.
        EXPECT_FLOAT_EQ(tickets.getBackground()->getContentSize().height, 40.0f);
    }

    // A counter made later on a narrower background still starts from the class's first width.
    WithAmount<glazons::TicketsViewController> later;
    // Set before setNode, which refreshes the counter by itself. Five digits give 120 - 7 = 113,
    // where the node's own width of 50 would give 43.
    later.amount = 12345;
    stage::Node* node = load(counterLayout("ticketButton", "ticketsLabel"));
    node->getChildByName("background")->setContentSize(stage::Size(50.0f, 40.0f));
    later.setNode(node);
    EXPECT_FLOAT_EQ(later.getBackground()->getContentSize().width, 113.0f);
}

TEST_F(HudControllersTest, counterButtonsOpenTheirShopsAndFollowEnabling)
{
    WithAmount<glazons::GoldenGlazonsViewController> golden;
    stage::Node* goldenNode = load(counterLayout("goldenGlazon", "goldenGlazonText"));
    golden.setNode(goldenNode);
    press(golden.getButton());
    golden.setEnabled(false);
    press(golden.getButton());
    // The ticket counter takes the same place.
    golden.setNode(nullptr);
    // The counter has already let go of the node, so it keeps no pointer to a removed one. Both
    // layouts put their button at the same place, and the next taps are meant for the ticket
    // button alone.
    goldenNode->removeFromParent();

    WithAmount<glazons::TicketsViewController> tickets;
    tickets.setNode(load(counterLayout("ticketButton", "ticketsLabel")));
    press(tickets.getButton());
    tickets.setEnabled(false);
    press(tickets.getButton());
    // Four presses leave two entries: the press after each setEnabled(false) opened nothing.
    EXPECT_EQ(factory->made, (Made{"gold shop", "ticket shop"}));
}

TEST_F(HudControllersTest, anAutoRefreshedGoldenCounterFollowsTheAmountEachFrameUntilSwitchedOffOrGone)
{
    // Held by pointer so that the counter can be destroyed in the middle of the test while the
    // frames go on.
    auto golden = std::make_unique<WithAmount<glazons::GoldenGlazonsViewController>>();
    golden->setNode(load(counterLayout("goldenGlazon", "goldenGlazonText")));
    struct Step
    {
        bool autoRefreshed;
        uint64_t amount;
        std::string shown; // after the next frame
    };
    // The first step still shows the 0 from setNode, as nothing follows the 7 yet. The fifth keeps
    // 1234 although the amount is 55, and the sixth picks up 55 when following is switched on
    // again.
    const Step steps[] = {
        {false, 7, "0"}, {true, 7, "7"}, {true, 1234, "1234"}, {true, 1234, "1234"}, {false, 55, "1234"}, {true, 55, "55"},
    };
    for (const Step& s : steps)
    {
        SCOPED_TRACE(s.amount);
        // Switched before the amount changes, so a new text after the step can only come from the
        // frame's own refresh.
        golden->setAutoRefreshed(s.autoRefreshed);
        EXPECT_EQ(golden->isAutoRefreshed(), s.autoRefreshed);
        golden->amount = s.amount;
        host.step();
        EXPECT_EQ(textOf(golden->getText()), s.shown);
    }
    // Taken before the reset and used only as the scheduler's key; it is never followed once the
    // counter is gone.
    void* owner = golden.get();
    // The last step left the following on, so there is an entry here for the destructor to remove.
    EXPECT_TRUE(stage::Director::getInstance().getScheduler().isScheduled("update", owner));
    golden.reset();
    EXPECT_FALSE(stage::Director::getInstance().getScheduler().isScheduled("update", owner));
    host.step(); // a frame after the counter is gone runs nothing of it
}

// -- lives --------------------------------------------------------------------------------------

class LivesTest : public HudControllersTest
{
protected:
    // Only loads the nodes. Tests hand them to the controller themselves after setting amounts and
    // times, because setNode already shows the first state.
    LivesTest() { root = load(kLivesLayout); }

    stage::Node* timer() const { return root->getChildByName("timerClipping"); }
    stage::Node* livesClip() const { return root->getChildByName("livesClipping"); }
    stage::Node* part(const std::string& name) const { return timer()->getChildByName(name); }
    stage::Node* separator() const { return part("minuteSecond")->getChildByName("separatorLabel"); }

    size_t runningBlinks() const
    {
        // The short clock has one separator and the long one two, each with one action while
        // blinking. The sum is 3 for a proper blink and 0 for none; a second blink started on top
        // would make it 6.
        return separator()->getNumberOfRunningActions() +
               part("hourMinuteSecond")->getChildByName("hourSeparator")->getNumberOfRunningActions() +
               part("hourMinuteSecond")->getChildByName("minuteSeparator")->getNumberOfRunningActions();
    }

    stage::Node* root = nullptr;
    TestLives lives;
};

TEST_F(LivesTest, withALifeTheTimerNeverShows)
{
    lives.amount = 3;
    // A next life is on its way, so the timer has something to show and must stay hidden just
    // because a life is held.
    lives.nextLife = 125 * kSecond;
    lives.setNode(root);
    for (int frame = 0; frame < 90; ++frame)
    {
        lives.refreshUI();
        host.step();
        // Looked at after each frame, not only at the end, so that a timer flashing up for a
        // single frame is caught. ASSERT stops at the first such frame and names it.
        ASSERT_FALSE(timer()->isVisible()) << "frame " << frame;
    }
    EXPECT_TRUE(livesClip()->isVisible());
    EXPECT_EQ(text(root, "livesClipping/livesLabel"), "3");
    EXPECT_FALSE(lives.isBlinking());
    EXPECT_EQ(runningBlinks(), 0u);
}

TEST_F(LivesTest, withoutALifeTheClockShowsMinutesUnderAnHourAndHoursFromAnHour)
{
    struct Case
    {
        garden::Duration left;
        bool withHours;
        std::vector<std::string> digits;
    };
    // The switch lies exactly at 3600 seconds: 59:59 is still the short form, and one second more
    // gives 01:00:00. For the first case, 247 seconds are 4 minutes and 7 seconds, padded to two
    // digits.
    const Case cases[] = {
        {(4 * 60 + 7) * kSecond, false, {"04", "07"}},
        {(59 * 60 + 59) * kSecond, false, {"59", "59"}},
        {3600 * kSecond, true, {"01", "00", "00"}},
        {(3 * 3600 + 2 * 60 + 1) * kSecond, true, {"03", "02", "01"}},
    };
    // The amount is still 0 here, so the clock is shown in each case and only the time left
    // changes.
    lives.setNode(root);
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.left);
        lives.nextLife = c.left;
        lives.refreshUI();
        EXPECT_TRUE(timer()->isVisible());
        EXPECT_FALSE(livesClip()->isVisible());
        EXPECT_TRUE(part("redBackground")->isVisible());
        EXPECT_FALSE(part("greenBackground")->isVisible());
        EXPECT_EQ(text(root, "nextLifeText"), "NEXT LIFE IN:");
        EXPECT_EQ(part("hourMinuteSecond")->isVisible(), c.withHours);
        EXPECT_EQ(part("minuteSecond")->isVisible(), !c.withHours);
        if (c.withHours)
            EXPECT_EQ((std::vector<std::string>{text(timer(), "hourMinuteSecond/hourLabel"),
                                                text(timer(), "hourMinuteSecond/minutesLabel"),
                                                text(timer(), "hourMinuteSecond/secondsLabel")}),
                      c.digits);
        else
            EXPECT_EQ((std::vector<std::string>{text(timer(), "minuteSecond/minutesLabel"),
                                                text(timer(), "minuteSecond/secondsLabel")}),
                      c.digits);
    }
}

TEST_F(LivesTest, theBlinkStartsOnceRunsOnTheClockAndStopsWhenALifeArrives)
{
    lives.nextLife = 65 * kSecond;
    lives.setNode(root);
    for (int i = 0; i < 5; ++i)
        lives.refreshUI();
    // setNode and the five calls make six refreshes, yet each separator runs one action: a refresh
    // must not start the blink again while it runs.
    EXPECT_EQ(runningBlinks(), 3u);

    // Hidden for half a second, then shown for half a second.
    host.advance(0.25);
    // The looks come at 0.25, 0.75 and 1.25 seconds, in the middle of the half-second phases, so a
    // frame more or less can't change the answer.
    EXPECT_FALSE(separator()->isVisible());
    host.advance(0.5);
    EXPECT_TRUE(separator()->isVisible());
    host.advance(0.5);
    EXPECT_FALSE(separator()->isVisible());

    // With a life in hand the blink has to be taken off the separators, not just hidden with the
    // timer, or it would add up with the next one.
    lives.amount = 1;
    lives.refreshUI();
    EXPECT_FALSE(lives.isBlinking());
    EXPECT_EQ(runningBlinks(), 0u);
    EXPECT_FALSE(timer()->isVisible());
    EXPECT_TRUE(livesClip()->isVisible());

    // Out of lives again: one new blink, not a second one on top.
    lives.amount = 0;
    lives.refreshUI();
    lives.refreshUI();
    EXPECT_EQ(runningBlinks(), 3u);
}

TEST_F(LivesTest, unlimitedLivesShowTheirTimeLeftOnGreen)
{
    // Five lives would normally show as a number. Unlimited lives go first and bring the clock
    // back, on the green background.
    lives.amount = 5;
    lives.unlimited = true;
    lives.unlimitedLeft = (2 * 3600 + 30 * 60) * kSecond;
    lives.setNode(root);
    // No refresh is called before these checks, so the state shown comes from setNode itself. The
    // 9000 seconds left read as 02 hours and 30 minutes.
    EXPECT_EQ(text(root, "nextLifeText"), "UNLIMITED!");
    EXPECT_TRUE(timer()->isVisible());
    EXPECT_FALSE(livesClip()->isVisible());
    EXPECT_FALSE(part("redBackground")->isVisible());
    EXPECT_TRUE(part("greenBackground")->isVisible());
    EXPECT_EQ(text(timer(), "hourMinuteSecond/hourLabel"), "02");
    EXPECT_EQ(text(timer(), "hourMinuteSecond/minutesLabel"), "30");
    EXPECT_TRUE(lives.isBlinking());
}

TEST_F(LivesTest, theClocksCaptionIsInThePlayersLanguage)
{
    // The texts are shared by the whole process, so the test starts from an empty set and adds
    // just the two captions it reads.
    utility::Localize::destroy();
    utility::Localize::init({});
    for (std::string line : {std::string("\"NEXT LIFE IN:\" = \"VIE DANS :\";"),
                             std::string("\"UNLIMITED!\" = \"ILLIMITE !\";")})
        utility::Localize::getInstance()->addKeyValueLine(line);
    lives.nextLife = 90 * kSecond;
    lives.setNode(root);
    EXPECT_EQ(text(root, "nextLifeText"), "VIE DANS :");
    lives.unlimited = true;
    lives.unlimitedLeft = 600 * kSecond;
    // The caption is chosen anew at each refresh, so it follows the change from waiting to
    // unlimited without setting the node again.
    lives.refreshUI();
    EXPECT_EQ(text(root, "nextLifeText"), "ILLIMITE !");
    // Dropped again so that the French captions don't reach other tests, which expect the English
    // ones.
    utility::Localize::destroy();
}

TEST_F(LivesTest, theButtonAsksFriendsWhenConnectedAndOffersLivesWhenOut)
{
    lives.setSocialManager(&social);
    lives.amount = 2;
    lives.setNode(root);
    press(lives.getButton()); // not connected: nothing

    // From here on the player is connected and has one friend, which is the 1 in the noted "ask
    // for lives 1".
    social.connectToNetworkCompleted(native::KVSocialNetworkFacebook, true, false);
    social.setFriends(native::KVSocialNetworkFacebook,
                      {std::make_shared<native::SocialUser>(false, "7", "A", "A", "B", "", "", "", true,
                                                            native::KVSocialNetworkFacebook)});
    press(lives.getButton());

    // Still connected with a friend, but being out of lives goes before asking friends.
    lives.amount = 0;
    lives.refreshUI();
    press(lives.getButton());
    // The amount stays 0, yet unlimited lives don't count as being out, so the press asks friends
    // again.
    lives.unlimited = true;
    press(lives.getButton());
    EXPECT_EQ(factory->made, (Made{"ask for lives 1", "out of lives", "ask for lives 1"}));
}

// -- social button ------------------------------------------------------------------------------

class SocialButtonTest : public HudControllersTest
{
protected:
    SocialButtonTest()
    {
        root = load(kButtonsLayout);
        // The node is set before any news comes from the social manager, so the badge has a button
        // to hang on.
        facebook.setNode(root);
    }

    static data::Value requests(int count)
    {
        // A count of 0 gives an empty list, not a null value; the two are different things for the
        // controller's stored requests.
        data::Value list(data::Value::kVector);
        for (int i = 0; i < count; ++i)
        {
            data::Value request(data::Value::kMap);
            request["id"] = data::Value(std::to_string(i));
            list.pushBack(request);
        }
        return list;
    }

    void connectAndSync()
    {
        // Being connected is not enough to be synced: the friends and the current user have to
        // arrive as well. An empty friends list counts as an answer.
        social.connectToNetworkCompleted(native::KVSocialNetworkFacebook, true, false);
        social.setFriends(native::KVSocialNetworkFacebook, {});
        social.setCurrentUser(native::KVSocialNetworkFacebook,
                              std::make_shared<native::SocialUser>(false, "1", "Me", "M", "E", "", "", "",
                                                                   true, native::KVSocialNetworkFacebook));
    }

    stage::Node* root = nullptr;
    TestFacebook facebook{&social};
};

TEST_F(SocialButtonTest, theBadgeIsReplacedByTheNewestCountAndRemovedForAnEmptyList)
{
    social.pendingRequestsUpdated(requests(3));
    social.pendingRequestsUpdated(requests(5));
    // One child after two updates shows that the old badge was taken off before the new one was
    // added.
    ASSERT_EQ(facebook.getButton()->getChildrenCount(), 1u);
    ASSERT_NE(facebook.getBadge(), nullptr);
    EXPECT_EQ(textOf(facebook.getBadge()), "5");
    EXPECT_EQ(facebook.getStoredRequests().size(), 5u);

    // The badge pulses: larger after half a second, back after a second.
    host.advance(0.5);
    // The margin of 0.05 allows for the frame on which the half second happens to end.
    EXPECT_NEAR(facebook.getBadge()->getScale(), 1.6f, 0.05f);
    host.advance(0.5);
    EXPECT_NEAR(facebook.getBadge()->getScale(), 1.0f, 0.05f);

    // An empty list clears what was stored as well as the badge: the stored value turns null and
    // is not kept as an empty list.
    social.pendingRequestsUpdated(requests(0));
    EXPECT_EQ(facebook.getButton()->getChildrenCount(), 0u);
    EXPECT_TRUE(facebook.getStoredRequests().isNull());
}

TEST_F(SocialButtonTest, withoutNetworkEachClickTellsSoAndClicksStayAllowed)
{
    facebook.network = false;
    press(facebook.getButton());
    press(root->getChildByName("facebookOverlay"));
    // The button and its overlay lead to the same handler, so the same message is expected twice.
    const std::string oops = "message Oops! / Internet connection not available / OK";
    EXPECT_EQ(factory->made, (Made{oops, oops}));
    // No connection was begun, so no later answer would come to lift a lock; the click has to
    // leave clicks allowed.
    EXPECT_TRUE(facebook.isClickAllowed());
    EXPECT_FALSE(social.isConnectedToNetwork(native::KVSocialNetworkFacebook));
}

TEST_F(SocialButtonTest, aSecondClickWhileConnectingDoesNothingAndAFailureAllowsClicksAgain)
{
    // With the network there, the click starts connecting and locks further clicks until the
    // answer comes.
    press(facebook.getButton());
    EXPECT_FALSE(facebook.isClickAllowed());
    // Even the network going away is not looked at while connecting.
    facebook.network = false;
    press(facebook.getButton());
    press(root->getChildByName("facebookOverlay"));
    // The lock is looked at before the network. In the other order these two clicks would have
    // noted the message about the missing connection.
    EXPECT_TRUE(factory->made.empty());
    EXPECT_FALSE(facebook.isClickAllowed());

    // The refusal lifts the lock without a dialog of its own, but the map is still asked once to
    // check the sync.
    social.connectToNetworkCompleted(native::KVSocialNetworkFacebook, false, false, "refused");
    EXPECT_TRUE(facebook.isClickAllowed());
    EXPECT_TRUE(factory->made.empty());
    EXPECT_EQ(map().syncChecks, 1);
}

TEST_F(SocialButtonTest, aConnectionMadeOpensTheRequestsAndAsksTheMapToCheckTheSync)
{
    // These requests arrive before the connection and have to be kept until it is made; they are
    // the 2 in the dialog noted below.
    social.pendingRequestsUpdated(requests(2));
    press(facebook.getButton());
    connectAndSync();
    EXPECT_EQ(factory->made, (Made{"requests 2"}));
    // Three answers arrive during connectAndSync, yet the dialog opens once and the map is asked
    // once.
    EXPECT_EQ(map().syncChecks, 1);
    EXPECT_TRUE(facebook.isClickAllowed());
}

TEST_F(SocialButtonTest, connectedClicksOpenRequestsWhenSyncedAndWaitWhileSyncing)
{
    // Connected, but with neither friends nor a current user yet, so the sync is still open.
    social.connectToNetworkCompleted(native::KVSocialNetworkFacebook, true, false);
    press(facebook.getButton()); // still syncing: nothing, clicks off until enabled again
    EXPECT_FALSE(facebook.isClickAllowed());
    press(facebook.getButton());
    EXPECT_TRUE(factory->made.empty());
    // No connection answer is due that would lift this lock, so enabling the button is what lifts
    // it.
    facebook.setEnabled(true);
    EXPECT_TRUE(facebook.isClickAllowed());

    connectAndSync();
    // Synced with no requests stored, this click opens the introduction; after four requests
    // arrive the next click opens the list.
    press(facebook.getButton());
    social.pendingRequestsUpdated(requests(4));
    press(facebook.getButton());
    EXPECT_EQ(factory->made, (Made{"requests intro", "requests 4"}));
    EXPECT_TRUE(facebook.isClickAllowed());
    // The connection was not started by a click on this button, so the map has nothing to check.
    EXPECT_EQ(map().syncChecks, 0);
}

// -- game services, settings, sale ---------------------------------------------------------------

TEST_F(HudControllersTest, gameServicesButtonsFollowTheSignInState)
{
    stage::Node* root = load(kButtonsLayout);
    TestGooglePlay services(&social);
    services.setNode(root);
    services.refreshUI();
    EXPECT_TRUE(services.getSignInButton()->isVisible());
    EXPECT_FALSE(services.getAchievementsButton()->isVisible());
    EXPECT_FALSE(services.getQuestsButton()->isVisible());
    // The overlay takes clicks only while signed out, as it stands for the sign-in button.
    EXPECT_TRUE(services.getOverlay()->isEnabled());

    services.network = false;
    press(services.getSignInButton());
    EXPECT_EQ(factory->made, (Made{"message Oops! / Internet connection not available / OK"}));

    // The first press only gave the message, so with the network back a second press is needed to
    // start the sign-in.
    services.network = true;
    press(services.getSignInButton());
    social.connectToNetworkCompleted(native::KVSocialNetworkGooglePlayGames, false, false, "no");
    // The message about the missing network is still in the list, so only the newest entry is
    // compared. The network's name is built in, so the test doesn't depend on its wording.
    EXPECT_EQ(factory->made.back(), "message Oops! / Could not connect to " +
                                        native::getNameForNetwork(native::KVSocialNetworkGooglePlayGames) +
                                        " / OK");

    social.connectToNetworkCompleted(native::KVSocialNetworkGooglePlayGames, true, false);
    // The visibility of the buttons is read again by a refresh, so the test calls one after the
    // sign-in state has changed.
    services.refreshUI();
    EXPECT_FALSE(services.getSignInButton()->isVisible());
    EXPECT_TRUE(services.getAchievementsButton()->isVisible());
    EXPECT_TRUE(services.getQuestsButton()->isVisible());
    EXPECT_FALSE(services.getOverlay()->isEnabled());
}

TEST_F(HudControllersTest, bothSettingsButtonsOpenTheSettingsDialog)
{
    stage::Node* root = load(kButtonsLayout);
    glazons::SettingsViewController settings;
    settings.setNode(root);
    press(settings.getButton());
    press(settings.getOverlay());
    // The press after this must add nothing, which leaves the two entries from the button and its
    // overlay.
    settings.setEnabled(false);
    press(settings.getButton());
    EXPECT_EQ(factory->made, (Made{"settings", "settings"}));
}

TEST_F(HudControllersTest, theSaleButtonShowsOnlyWithRefreshedProductsAndAtLeastASecondLeft)
{
    stage::Node* root = load(kButtonsLayout);
    TestSales sales;
    sales.setNode(root);
    stage::Node* timeNode = sales.getTimeNode();
    // Hidden right after setNode, as there is no event and the products are not refreshed.
    EXPECT_FALSE(sales.getButton()->isVisible());

    data::Value event(data::Value::kMap);
    event["id"] = data::Value("spring");
    struct Case
    {
        bool withEvent;
        bool refreshed;
        garden::Duration left;
        bool shown;
    };
    // The first two cases each lack one condition while the time would do. The rest try the limit:
    // exactly one second still shows the button, one microsecond less hides it, and so does a time
    // already past.
    const Case cases[] = {
        {false, true, 3723 * kSecond, false}, {true, false, 3723 * kSecond, false},
        {true, true, 3723 * kSecond, true},   {true, true, kSecond, true},
        {true, true, kSecond - 1, false},     {true, true, -5 * kSecond, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.left);
        // A null value takes the place of the event, which is how the controller learns that there
        // is no sale.
        sales.event = c.withEvent ? event : data::Value();
        sales.refreshed = c.refreshed;
        sales.left = c.left;
        sales.refreshUI();
        EXPECT_EQ(sales.getButton()->isVisible(), c.shown);
        EXPECT_EQ(timeNode->isVisible(), c.shown);
    }

    // The last case left the button hidden for lack of time only, so a new time is enough to bring
    // it back. 3723 seconds are 3600 + 2 * 60 + 3, shown as 01, 02 and 03.
    sales.left = 3723 * kSecond;
    sales.refreshUI();
    EXPECT_EQ(textOf(timeNode->getChildByName("hourLabel")), "01");
    EXPECT_EQ(textOf(timeNode->getChildByName("minuteLabel")), "02");
    EXPECT_EQ(textOf(timeNode->getChildByName("secondLabel")), "03");
    press(sales.getButton());
    EXPECT_EQ(factory->made, (Made{"sale spring"}));
}

// -- character selection --------------------------------------------------------------------------

TEST_F(HudControllersTest, theCharacterBadgeCountsCharactersWonButNotYetSeenAndTheButtonOpensTheSelection)
{
    // The HUD fixture brings no economy, so this test makes one for the characters' resources and
    // ends it itself.
    economy::Economy::init();
    userinterface::CharactersManager characters;
    for (const char* name : {"sprinkles", "royal", "punk"})
        characters.addCharacter(userinterface::CharacterInfo(
            name, userinterface::CharacterUIInfo("a.atlas", "a.json", "skin", "", "", "", name)));
    // Has to run after the characters are added and before hold is used, because hold follows each
    // character's resource pointer without a check.
    characters.initCustomResources();
    // Held once: won but not yet shown; held twice: already seen on the selection screen.
    auto hold = [&](int index, uint64_t amount) {
        const economy::Resource& resource = *characters.getCharacterAtIndex(index).getCharacterResource();
        // Overwrites the amount and does not add to it, so each case states the full holding and
        // may also lower it, as from {1, 1, 1} to {2, 2, 0}.
        economy::Economy::getInstance()->getResourceStorage()->getStorage()->set(
            economy::ResourceAmount(resource, amount));
    };

    stage::Node* root = load(kButtonsLayout);
    glazons::CharactersViewController controller(&characters);
    stage::Node* badge = root->getChildByName("notificationNode");
    struct Case
    {
        std::vector<uint64_t> held;
        bool shown;
        std::string count;
    };
    // Only an amount of exactly 1 counts. {1, 2, 1} gives 2, and {2, 2, 0} gives none, so the
    // badge is hidden although two characters are held.
    const Case cases[] = {
        {{0, 0, 0}, false, ""}, {{1, 0, 0}, true, "1"}, {{1, 2, 1}, true, "2"},
        {{1, 1, 1}, true, "3"}, {{2, 2, 0}, false, ""},
    };
    bool first = true;
    for (const Case& c : cases)
    {
        // The amounts are set before the first setNode, so its own refresh already works on the
        // first case.
        SCOPED_TRACE(testing::PrintToString(c.held));
        for (int i = 0; i < 3; ++i)
            hold(i, c.held[static_cast<size_t>(i)]);
        if (first)
            controller.setNode(root); // the first refresh is setNode's own
        else
            controller.refreshNotifications();
        first = false;
        EXPECT_EQ(controller.getNotificationNode(), badge);
        EXPECT_EQ(badge->isVisible(), c.shown);
        // The label is compared only while the badge is shown; what it holds when hidden is left
        // open.
        if (c.shown)
        {
            EXPECT_EQ(text(root, "notificationNode/unlockedLabel"), c.count);
        }
    }

    // The button is found below another node, opens the selection and follows enabling.
    ASSERT_EQ(controller.getButton(), root->getChildByName("characters")->getChildByName("characterSelection"));
    press(controller.getButton());
    controller.setEnabled(false);
    press(controller.getButton());
    // One entry for two presses: the one after setEnabled(false) opened nothing.
    EXPECT_EQ(factory->made, (Made{"character selection"}));
    economy::Economy::destroy();
}

} // namespace
