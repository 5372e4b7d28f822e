/*
 * Tests the touch widgets, scrolling containers and layouts by sending made-up touches through the
 * headless host and checking what the widgets report. Buttons and listeners write short words into
 * a journal owned by the fixture, so a test can compare the exact order of state changes and
 * events, not just the end state. Scrolling tests advance the host's time by fixed amounts, which
 * makes positions and event counts predictable. Coordinates have y pointing up, so a vertical
 * container shows its top when its inner part sits at the most negative y.
 */
#include "platform/stage/Button.h"
#include "platform/stage/Director.h"
#include "platform/stage/HeadlessHost.h"
#include "platform/stage/Scene.h"
#include "platform/stage/ScrollView.h"
#include "platform/stage/Widgets.h"

#include "tests/platform/stage/StageTestFiles.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

using namespace stage;
using stage::test::TempAssets;

namespace {

// Button that notes its press state changes in a journal and can be told to refuse touches. Each
// override calls the base class first, so the button has already changed its look by the time the
// word is written.
class RecordingButton : public Button
{
public:
    // May be null, in which case nothing is noted. addButton sets the images before the journal,
    // so state changes during that setup stay out of the record.
    std::vector<std::string>* journal = nullptr;
    bool refuseTouches = false;

    bool onTouchBegan(Touch* touch, TouchEvent* event) override
    {
        // The base class goes first: it presses the button and tells the listener. If it declines
        // the touch, there is nothing to take back.
        if (!Button::onTouchBegan(touch, event))
            return false;
        if (!refuseTouches)
            return true;
        // The base class has already highlighted the button. Returning false means no end of touch
        // will arrive to undo that, so it is undone here; without this line the button would stay
        // pressed.
        setHighlighted(false);
        return false;
    }
    void onPressStateChangedToNormal() override { Button::onPressStateChangedToNormal(); note("normal"); }
    void onPressStateChangedToPressed() override { Button::onPressStateChangedToPressed(); note("pressed"); }
    void onPressStateChangedToDisabled() override { Button::onPressStateChangedToDisabled(); note("disabled"); }

private:
    void note(const char* what)
    {
        if (journal)
            journal->push_back(what);
    }
};

// Scroll view that notes when a press and a release reach it. Unlike the button it does not check
// the journal for null, so the journal must be set before the first touch.
class RecordingScrollView : public ScrollView
{
public:
    std::vector<std::string>* journal = nullptr;
    void handlePressLogic(Touch* touch) override { ScrollView::handlePressLogic(touch); journal->push_back("press"); }
    void handleReleaseLogic(Touch* touch) override { ScrollView::handleReleaseLogic(touch); journal->push_back("release"); }
};

// Turns a touch event into the word used in the journal. The switch has no default, so a compiler
// can warn when a new event type is not handled; "?" covers a value outside the enumeration.
const char* touchName(Widget::TouchEventType type)
{
    switch (type)
    {
    case Widget::TouchEventType::Began: return "began";
    case Widget::TouchEventType::Moved: return "moved";
    case Widget::TouchEventType::Ended: return "ended";
    case Widget::TouchEventType::Canceled: return "canceled";
    }
    return "?";
}

// Fixture with a running scene, two button images and a shared journal. Widgets keep a pointer to
// `journal` and listeners capture the fixture, which works because both live until the test is
// over.
class StageWidgetTest : public ::testing::Test
{
protected:
    TempAssets files;
    HeadlessHost host;
    Scene* scene = nullptr;
    std::vector<std::string> journal;

    void SetUp() override
    {
        files.writeAsset("ui/button.png", TempAssets::png(120, 40));
        // Same size as the normal image, so the area that takes touches does not depend on which
        // image is shown.
        files.writeAsset("ui/button_on.png", TempAssets::png(120, 40));
        scene = Scene::create();
        Director::getInstance().runWithScene(scene);
    }

    // A 120 x 40 button centred on (100, 100): it covers x 40..160, y 80..120.
    RecordingButton* addButton(Node* parent = nullptr)
    {
        auto* button = stage::create<RecordingButton>();
        button->setImages("ui/button.png", "ui/button_on.png", "");
        button->setAnchorPoint({0.5f, 0.5f});
        button->setPosition(100, 100);
        button->journal = &journal;
        // Listener events and state changes go into one journal, and this is what makes their
        // relative order testable.
        button->setTouchEventListener([this](Widget*, Widget::TouchEventType t) { journal.push_back(touchName(t)); });
        button->setClickListener([this](Widget*) { journal.push_back("click"); });
        (parent ? parent : scene)->addChild(button);
        return button;
    }

    // Hands over the lines so far and leaves the journal empty, so each check sees only what
    // happened since the one before.
    std::vector<std::string> take()
    {
        std::vector<std::string> out;
        out.swap(journal);
        return out;
    }
};

using Lines = std::vector<std::string>;

} // namespace

TEST_F(StageWidgetTest, buttonClicksOnlyOnAReleaseInsideAndReportsItsPressStates)
{
    RecordingButton* button = addButton();
    EXPECT_EQ(button->getContentSize(), Size(120, 40));

    host.tap({100, 100});
    // On release the button returns to normal first, then reports "ended", and the click comes
    // last. A click listener therefore finds the button already released.
    EXPECT_EQ(take(), (Lines{"pressed", "began", "normal", "ended", "click"}));

    // (150, 110) is inside the button's area, near a corner. The moves then go out, in, and out
    // again. Each crossing of the edge changes the press state before "moved" is reported, and
    // letting go outside ends in "canceled" with no click. No further "normal" appears at the end,
    // because the last move already released the button.
    host.touchBegin({150, 110});
    EXPECT_EQ(button->getShownImage(), "ui/button_on.png");
    host.touchMove({300, 300});
    host.touchMove({101, 101});
    host.touchMove({300, 300});
    host.touchEnd({300, 300});
    EXPECT_EQ(take(), (Lines{"pressed", "began", "normal", "moved", "pressed", "moved", "normal", "moved",
                             "canceled"}));
    EXPECT_EQ(button->getShownImage(), "ui/button.png");

    // A touch that begins outside the button is not the button's, so nothing is reported at all.
    host.tap({300, 300});
    EXPECT_TRUE(take().empty());

    // Only the switching off and on leaves a trace; the tap between them reaches no listener.
    button->setEnabled(false);
    host.tap({100, 100});
    button->setEnabled(true);
    EXPECT_EQ(take(), (Lines{"disabled", "normal"}));

    // Turning brightness off shows the disabled look, too, and reports it in the same way as
    // disabling does.
    button->setBright(false);
    EXPECT_EQ(take(), (Lines{"disabled"}));
    button->setBright(true);
    // Throws away whatever turning it bright again reported, so that the check on the hidden
    // button starts from an empty journal.
    take();

    button->setVisible(false);
    host.tap({100, 100});
    EXPECT_TRUE(take().empty());
}

TEST_F(StageWidgetTest, aRefusingTouchHookLeavesTheButtonNormalAndUnclicked)
{
    RecordingButton* button = addButton();
    button->refuseTouches = true;
    host.tap({100, 100});
    // The listener hears "began" before the refusal, but after it neither "ended" nor "click"
    // follows, although the tap includes a release.
    EXPECT_EQ(take(), (Lines{"pressed", "began", "normal"}));
    EXPECT_EQ(button->getPressState(), Widget::PressState::Normal);
}

TEST_F(StageWidgetTest, aButtonMayRemoveItselfFromItsClickListener)
{
    RecordingButton* button = addButton();
    button->setTitleText("Play");
    EXPECT_EQ(button->describeContent(), "Play");
    int clicks = 0;
    // Replaces the listener set by addButton. It detaches the button while that button is still
    // handling the release, so the touch code must keep it alive until the listener has returned.
    button->setClickListener([&clicks](Widget* sender) {
        ++clicks;
        sender->removeFromParent();
    });
    host.tap({100, 100});
    host.step();
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(scene->getChildrenCount(), 0u);
    // `button` is not touched any more from here on. The second tap at the same place finds no
    // widget, so the count stays at 1.
    host.tap({100, 100});
    EXPECT_EQ(clicks, 1);
}

TEST_F(StageWidgetTest, buttonWithAMissingImageIsNotMade)
{
    // A named image that cannot be loaded makes creation fail, whereas a button made without any
    // image is valid and takes touches from the start.
    EXPECT_EQ(Button::create("ui/none.png"), nullptr);
    Button* plain = Button::create();
    ASSERT_NE(plain, nullptr);
    EXPECT_TRUE(plain->isTouchEnabled());
}

TEST_F(StageWidgetTest, scrollsToAPercentageOverTheDurationWithEvents)
{
    ScrollView* view = ScrollView::create();
    view->setContentSize(Size(200, 300));
    view->setInnerContainerSize(Size(200, 900));
    scene->addChild(view);
    // The view is 300 high and its content 900, so the inner y runs from 300 - 900 = -600 at the
    // top, which is 0 percent, to 0 at the bottom, which is 100 percent.
    EXPECT_EQ(view->getInnerContainerPosition(), Vector2(0, -600));
    EXPECT_FLOAT_EQ(view->getScrolledPercent(), 0.0f);

    std::vector<int> events;
    view->setEventListener([&](ScrollView*, ScrollView::EventType t) { events.push_back(static_cast<int>(t)); });
    // The target is 50 percent, or y = -300. Without attenuation the speed is even, so after half
    // the time the content is halfway there, at -450. The call itself moves nothing and sends no
    // event; the frames do.
    view->scrollToPercent(50, 0.5f, false);
    EXPECT_TRUE(events.empty());
    host.advance(0.25);
    EXPECT_NEAR(view->getInnerContainerPosition().y, -450.0f, 0.5f);
    EXPECT_TRUE(view->isAutoScrolling());
    host.advance(0.25);
    EXPECT_FALSE(view->isAutoScrolling());
    EXPECT_FLOAT_EQ(view->getInnerContainerPosition().y, -300.0f);
    EXPECT_NEAR(view->getScrolledPercent(), 50.0f, 0.01f);
    ASSERT_EQ(events.size(), 61u); // 30 steps of "scrolling" and "container moved", then the end
    EXPECT_EQ(events[0], 4);
    EXPECT_EQ(events[1], 9);
    EXPECT_EQ(events.back(), 12);

    events.clear();
    // 150 is limited to 100 percent, so y becomes 0. A jump reports at once, without a frame, and
    // adds event 1 for having reached the bottom end.
    view->jumpToPercent(150);
    EXPECT_EQ(events, (std::vector<int>{4, 9, 1}));
    EXPECT_FLOAT_EQ(view->getInnerContainerPosition().y, 0.0f);
    events.clear();
    view->scrollToPercent(0, 0.1f, true);
    host.advance(0.1);
    // Reaching the top end is reported as event 0, just before the closing 12. The attenuated
    // scroll must still land on exactly -600.
    EXPECT_EQ(events[events.size() - 2], 0);
    EXPECT_EQ(events.back(), 12);
    EXPECT_FLOAT_EQ(view->getInnerContainerPosition().y, -600.0f);
}

TEST_F(StageWidgetTest, horizontalScrollsRunLeftToRightAndAttenuatedOnesLead)
{
    ScrollView* linear = ScrollView::create();
    ScrollView* attenuated = ScrollView::create();
    // The horizontal range is 300 - 900 = -600, but 0 percent is at x = 0 here: the content starts
    // at its left edge and moves towards negative x.
    for (ScrollView* view : {linear, attenuated})
    {
        view->setDirection(ScrollView::Direction::Horizontal);
        view->setContentSize(Size(300, 200));
        view->setInnerContainerSize(Size(900, 200));
        scene->addChild(view);
        EXPECT_EQ(view->getInnerContainerPosition(), Vector2(0, 0));
    }
    linear->scrollToPercent(100, 0.5f, false);
    attenuated->scrollToPercent(100, 0.5f, true);
    host.advance(0.25);
    EXPECT_NEAR(linear->getInnerContainerPosition().x, -300.0f, 0.5f);
    // At half time the even scroll is at -300. The attenuated one starts fast and slows down, so
    // it must already have covered more than three quarters of the way.
    EXPECT_LT(attenuated->getInnerContainerPosition().x, -450.0f);
    host.advance(0.25);
    EXPECT_FLOAT_EQ(linear->getInnerContainerPosition().x, -600.0f);
    EXPECT_FLOAT_EQ(attenuated->getInnerContainerPosition().x, -600.0f);
    EXPECT_FLOAT_EQ(linear->getScrolledPercent(), 100.0f);
}

TEST_F(StageWidgetTest, dragsScrollTheContentWithinItsEnds)
{
    auto* view = stage::create<RecordingScrollView>();
    view->journal = &journal;
    view->setContentSize(Size(200, 300));
    view->setInnerContainerSize(Size(200, 900));
    scene->addChild(view);
    std::vector<int> events;
    view->setEventListener([&](ScrollView*, ScrollView::EventType t) { events.push_back(static_cast<int>(t)); });

    // The content follows the finger: 100 upwards takes y from -600 to -500.
    host.drag({100, 100}, {100, 200});
    EXPECT_FLOAT_EQ(view->getInnerContainerPosition().y, -500.0f);
    // The moves between press and release do not pass through either override, so a drag gives one
    // line for each end.
    EXPECT_EQ(take(), (Lines{"press", "release"}));
    EXPECT_EQ(events.front(), 10);
    EXPECT_EQ(events.back(), 11);

    // A drag of 1900 would take the content far past its end, but it stops at 0. The small drag
    // that follows cannot push it further.
    host.drag({100, 100}, {100, 2000});
    EXPECT_FLOAT_EQ(view->getInnerContainerPosition().y, 0.0f);
    host.drag({100, 100}, {100, 103});
    EXPECT_FLOAT_EQ(view->getInnerContainerPosition().y, 0.0f);
    // Outside the view nothing scrolls.
    host.drag({400, 100}, {400, -200});
    EXPECT_FLOAT_EQ(view->getInnerContainerPosition().y, 0.0f);
}

TEST_F(StageWidgetTest, listViewStacksItemsFromTheTopAndEmptiesOnRequest)
{
    ListView* list = ListView::create();
    list->setContentSize(Size(200, 300));
    list->setGravity(ListView::Gravity::CenterHorizontal);
    list->setItemsMargin(10);
    list->setBackgroundColor(Rgb{166, 166, 166});
    scene->addChild(list);
    for (int i = 0; i < 3; ++i)
    {
        Widget* item = Widget::create();
        item->setContentSize(Size(100, 50));
        item->setName("item" + std::to_string(i));
        list->addItem(item);
    }
    Widget* centred = Widget::create();
    centred->setContentSize(Size(40, 20));
    centred->setAnchorPoint({0.5f, 0.5f});
    // Inserted second, so the items added as 1 and 2 move to places 2 and 3 and have to be laid
    // out again.
    list->insertItem(centred, 1);

    ASSERT_EQ(list->getItemCount(), 4u);
    // Counted down from the top of 300: the first item, 50 high, sits at 250. After the margin of
    // 10, the next one spans 220 to 240, and as its anchor is its middle its position is (100,
    // 230). The others follow at 220 - 10 - 50 = 160 and 160 - 10 - 50 = 100. The 100-wide items
    // are centred at x = (200 - 100) / 2 = 50. No frame is run first, so positions must be right
    // without one.
    EXPECT_EQ(list->getItem(0)->getPosition(), Vector2(50, 250));
    EXPECT_EQ(list->getItem(1)->getPosition(), Vector2(100, 230));
    EXPECT_EQ(list->getItem(2)->getPosition(), Vector2(50, 160));
    EXPECT_EQ(list->getItem(3)->getPosition(), Vector2(50, 100));
    // Items and margins need only 50 + 20 + 50 + 50 + 3 * 10 = 200, less than the view, so the
    // inner container stays as high as the view.
    EXPECT_EQ(list->getInnerContainerSize(), Size(200, 300));
    // Setting a colour is enough to switch the background on; the type is not set separately.
    EXPECT_EQ(list->getBackgroundColorType(), Layout::BackgroundType::Solid);

    // An item that leaves by itself is no longer listed.
    list->getItem(0)->removeFromParent();
    EXPECT_EQ(list->getItemCount(), 3u);
    list->removeAllItems();
    EXPECT_EQ(list->getItemCount(), 0u);
    // The items must leave the inner container as well as the list's own record of them.
    EXPECT_EQ(list->getInnerContainer()->getChildrenCount(), 0u);
}

TEST_F(StageWidgetTest, aDragThatStartsOnAListButtonScrollsInsteadOfClicking)
{
    ListView* list = ListView::create();
    list->setContentSize(Size(200, 300));
    scene->addChild(list);
    std::vector<int> clicked;
    for (int i = 0; i < 10; ++i)
    {
        Button* button = Button::create();
        button->setContentSize(Size(200, 100));
        button->setClickListener([&clicked, i](Widget*) { clicked.push_back(i); });
        list->addItem(button);
    }
    // Ten buttons of 100 make 1000, so the list starts at y = 300 - 1000 = -700 with button 0 at
    // the top.
    EXPECT_EQ(list->getInnerContainerSize(), Size(200, 1000));
    EXPECT_FLOAT_EQ(list->getInnerContainerPosition().y, -700.0f);

    // A tap at 250 meets the content at 250 + 700 = 950, within button 0, which spans 900 to 1000.
    host.tap({100, 250});
    EXPECT_EQ(clicked, (std::vector<int>{0}));
    // Starts on button 0 as well (920) and moves up by 70, so the list goes from -700 to -630. The
    // list takes the touch over: no click is added, and the button must not be left looking
    // pressed.
    host.drag({100, 220}, {100, 290});
    EXPECT_EQ(clicked, (std::vector<int>{0}));
    EXPECT_FLOAT_EQ(list->getInnerContainerPosition().y, -630.0f);
    EXPECT_EQ(static_cast<Widget*>(list->getItem(0))->getPressState(), Widget::PressState::Normal);
    // The same point on the screen now meets the content at 250 + 630 = 880, which is button 1.
    // This shows that touches follow the scrolled positions.
    host.tap({100, 250});
    EXPECT_EQ(clicked, (std::vector<int>{0, 1}));
}

TEST_F(StageWidgetTest, loadingBarKeepsItsPercentInRange)
{
    LoadingBar* bar = LoadingBar::create("ui/button.png", 30);
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(bar->getContentSize(), Size(120, 40));
    // Values below 0 and above 100 are moved to the nearer limit. NaN has no nearer limit, as its
    // comparisons are false, and must become 0; if it were stored, it would also fail the
    // comparison below, since NaN equals nothing.
    struct Case
    {
        float in;
        float out;
    } cases[] = {{42.5f, 42.5f}, {-5, 0}, {150, 100}, {100, 100}, {std::numeric_limits<float>::quiet_NaN(), 0}};
    for (const auto& c : cases)
    {
        bar->setPercent(c.in);
        EXPECT_FLOAT_EQ(bar->getPercent(), c.out) << c.in;
    }
}

TEST_F(StageWidgetTest, checkBoxTogglesOnEveryClick)
{
    CheckBox* box = CheckBox::create("ui/button.png", "ui/button_on.png");
    box->setAnchorPoint({0.5f, 0.5f});
    box->setPosition(100, 100);
    scene->addChild(box);
    std::vector<bool> heard;
    box->setEventListener([&](CheckBox*, CheckBox::EventType t) { heard.push_back(t == CheckBox::EventType::Selected); });
    host.tap({100, 100});
    host.tap({100, 100});
    // Starts on the box but ends outside it. That is no click, so there is no third event and the
    // box stays unselected.
    host.drag({100, 100}, {400, 400});
    EXPECT_EQ(heard, (std::vector<bool>{true, false}));
    // Setting the state from code changes the box without telling the listener, so a listener may
    // call it without setting itself off again.
    box->setSelected(true);
    EXPECT_TRUE(box->isSelected());
    EXPECT_EQ(heard.size(), 2u);
}

TEST_F(StageWidgetTest, textFieldTakesTextOnlyWhileFocusedAndWithinItsLength)
{
    TextField* field = TextField::create("name", "Arial", 20);
    field->setPosition(0, 0);
    field->setContentSize(Size(200, 40));
    field->setMaxLength(4);
    scene->addChild(field);
    Lines events;
    field->setEventListener([&](TextField*, TextField::EventType t) {
        // Indexed by the event's numeric value, so the order of the words must match the order of
        // the enumeration.
        static const char* names[] = {"attach", "detach", "insert", "delete"};
        events.push_back(names[static_cast<int>(t)]);
    });
    // The field has no focus yet, so the text is dropped and no event is sent.
    field->insertText("ignored");
    host.tap({10, 10});
    // The limit of 4 counts characters and not bytes: g, l, the two-byte letter and z are kept, 5
    // bytes in total, and the rest is cut off. The "x" that follows finds the field full and
    // causes no event.
    field->insertText("gl\xC3\xA4zons");
    field->insertText("x");
    EXPECT_EQ(field->getString(), "gl\xC3\xA4z");
    // Each call removes one whole character. The first takes z, the second both bytes of the
    // accented letter; removing one byte would leave broken UTF-8 and not "gl".
    field->deleteBackward();
    field->deleteBackward();
    EXPECT_EQ(field->getString(), "gl");
    field->setFocused(false);
    // Comes after the focus is gone, so it neither changes the text nor adds a "delete" after
    // "detach".
    field->deleteBackward();
    EXPECT_EQ(events, (Lines{"attach", "insert", "delete", "delete", "detach"}));
    EXPECT_EQ(field->describeContent(), "gl");
}

TEST_F(StageWidgetTest, imageViewAndTextsTakeTheSizeOfWhatTheyShow)
{
    ImageView* image = ImageView::create("ui/button.png");
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->getContentSize(), Size(120, 40));
    EXPECT_EQ(ImageView::create("ui/none.png"), nullptr);

    Text* text = Text::create("Hello", "Arial", 20);
    // Text size is worked out from the font size: at 20, each character here is 10 wide and the
    // line is 25 high, so "Hello" is 50 wide. A new string changes the size at once: "Hi" gives
    // 20.
    EXPECT_EQ(text->getContentSize(), Size(50, 25));
    text->setString("Hi");
    EXPECT_EQ(text->getContentSize(), Size(20, 25));
    // Setting the string through the interface must reach the same text as setting it on the
    // widget.
    LabelProtocol* protocol = text;
    protocol->setString("Yo!");
    EXPECT_EQ(text->getString(), "Yo!");

    TextBMFont* bitmap = TextBMFont::create("12", "fonts/score.fnt");
    // The font file is not written by this test, so the size cannot come from it: two characters
    // at 16 each give 32.
    EXPECT_EQ(bitmap->getContentSize(), Size(32, 40));
    EXPECT_EQ(bitmap->getString(), "12");
}

TEST_F(StageWidgetTest, verticalLayoutPlacesChildrenByGravityAndMargins)
{
    Layout* layout = Layout::create();
    layout->setContentSize(Size(300, 400));
    layout->setLayoutType(Layout::Type::Vertical);
    // Margins are given as left, top, right, bottom, and children are stacked from the top of 400.
    // First: 400 - 5 - 50 = 345, with x = 10 from the left margin. Second: 345 - 50 = 295, centred
    // at (300 - 100) / 2 = 100. Third: the second one's bottom margin counts, so 295 - 20 - 50 =
    // 225, and x = 300 - 15 - 100 = 185.
    struct Case
    {
        LinearLayoutParameter::Gravity gravity;
        Margin margin;
        Vector2 expected;
    } cases[] = {
        {LinearLayoutParameter::Gravity::Left, {10, 5, 0, 0}, {10, 345}},
        {LinearLayoutParameter::Gravity::CenterHorizontal, {0, 0, 0, 20}, {100, 295}},
        {LinearLayoutParameter::Gravity::Right, {0, 0, 15, 0}, {185, 225}},
    };
    std::vector<Widget*> children;
    for (const auto& c : cases)
    {
        Widget* child = Widget::create();
        child->setContentSize(Size(100, 50));
        LinearLayoutParameter parameter;
        parameter.setGravity(c.gravity);
        parameter.setMargin(c.margin);
        child->setLayoutParameter(parameter);
        layout->addChild(child);
        children.push_back(child);
    }
    // Read only after the last child is in, because a child's place depends on the heights and
    // margins of those before it.
    for (std::size_t i = 0; i < children.size(); ++i)
        EXPECT_EQ(children[i]->getPosition(), cases[i].expected) << i;
}
