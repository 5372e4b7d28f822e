// The world book: pages kept around the focus (the focus page first, unused textures dropped, the
// book ending before a world that is not live), centring with its clamps and directions, step
// clicks that walk the character and open the level, automatic advancing, enabling, resizing.
#include "data/KVDataManager.h"
#include "native/KVSocialUser.h"
#include "platform/stage/Sprite.h"
#include "tests/userinterface/Nodes/World/KVWorldBookTestSupport.h"
#include "userinterface/Scenes/Base/KVWorldLevelLoaded.h"
#include "utility/KVEventDispatcher.h"
#include "utility/KVEventListenerList.h"

#include <algorithm>

namespace korvane::test {
namespace {

using level::LevelId;
using userinterface::WorldBook;

// Opens the picture hand-over that the social manager's answer reaches.
class PictureBook : public WorldBook
{
public:
    // Creates in two steps: if init fails the book is deleted and null returned, otherwise
    // autorelease leaves its lifetime to whoever retains it, such as the parent it is added to.
    // The inherited create would not build this derived class.
    static PictureBook* create(const stage::Size& size, const std::string& config)
    {
        auto* book = new PictureBook();
        if (!book->init(size, config))
        {
            delete book;
            return nullptr;
        }
        book->autorelease();
        return book;
    }
    using WorldBook::imageLoaded;
};

// Keeps the friend picture it is given.
class PictureStep : public TestLevelStep
{
public:
    // Records the icon instead of showing it. The handles keep the pictures alive, so a test can
    // still inspect them after the call that delivered them has returned.
    void setFriendIcon(stage::Node* icon) override { pictures.push_back(icon); }
    std::vector<stage::Handle<stage::Node>> pictures;
};

// Shows a world book built from a configuration written by the test and follows it through a
// journal of text lines. The book's click and auto-advance events are added to that journal beside
// the fixture's own lines, such as those starting with "enter", "in" and "open", so the order of
// events can be checked as text.
class WorldBookTest : public WorldFixture
{
protected:
    void SetUp() override
    {
        WorldFixture::SetUp();
        // Both events are written as the event name, a space and the payload, for example
        // "kEventStepButtonClicked level_0_5". The listeners are made through the list so that
        // TearDown can drop them together.
        for (const std::string& name : {WorldBook::kEventStepButtonClicked, WorldBook::kEventAutoAdvanceNext})
            utility::EventDispatcher::getInstance()->addListener(
                listeners.create([this](const std::string& key, const data::Value& payload) {
                    journal.add(key + " " + payload.asString());
                }),
                name);
    }
    void TearDown() override
    {
        // The listeners capture this fixture and write to its journal, so they must be gone before
        // the base class takes its part down.
        listeners.clear();
        WorldFixture::TearDown();
    }
    std::vector<std::string> entered() const
    {
        std::vector<std::string> out;
        // Keeps the lines that start with "enter " and cuts off those 6 characters, leaving the
        // step names in the order in which they entered.
        for (const std::string& line : journal.lines)
            if (line.rfind("enter ", 0) == 0)
                out.push_back(line.substr(6));
        return out;
    }
    // Scrolls the book's container as a drag would, one step per frame.
    void scrollTo(WorldBook* book, float target, float perFrame, std::size_t* mostPages = nullptr)
    {
        float offset = book->getScrollOffset();
        while (offset != target)
        {
            // The move is clamped to the target, so the last one lands exactly on it. The loop
            // compares floats for equality and would never end if a move could overshoot. The
            // distance per frame must be above zero for the same reason.
            offset = offset > target ? std::max(target, offset - perFrame) : std::min(target, offset + perFrame);
            book->getScrollView()->setInnerContainerPosition(stage::Vector2(offset, 0.0f));
            host().step();
            // Sampled after every frame, so a page kept too long in the middle of the scroll shows
            // up even if it is gone by the end.
            if (mostPages != nullptr)
                *mostPages = std::max(*mostPages, book->getLoadedPages().size());
        }
    }

    utility::EventListenerList listeners;
};

TEST_F(WorldBookTest, keepsThePagesAroundTheFocusAndDropsTheTexturesOfThoseItUnloads)
{
    WorldBook* book = showBook(writeSimpleBook(8));
    ASSERT_NE(book, nullptr);
    EXPECT_EQ(book->getPageCount(), 8);
    // At the start the focus is page 0, which has no page before it, so only one neighbour is
    // loaded.
    EXPECT_EQ(loadedIndexes(book), (std::vector<int>{0, 1}));
    host().step();
    EXPECT_TRUE(hasTexture("pages/p0.png"));

    // Five pages of 640 points put page 5 in focus and pages 4 to 6 in memory. The jump skips the
    // pages between, and the textures of pages 0 and 1 must be dropped within the call, since no
    // frame runs before the check.
    book->centerAtPos(-5 * 640.0f, false);
    EXPECT_EQ(book->getFocusPage(), 5);
    EXPECT_EQ(loadedIndexes(book), (std::vector<int>{4, 5, 6}));
    EXPECT_FALSE(hasTexture("pages/p0.png"));
    EXPECT_FALSE(hasTexture("pages/p1.png"));
    EXPECT_TRUE(hasTexture("pages/p5.png"));
    // Pages sit side by side, each drawn below the one before it.
    for (const userinterface::WorldPage* page : book->getLoadedPages())
    {
        EXPECT_FLOAT_EQ(page->getPosition().x, page->getPageIndex() * 640.0f);
        EXPECT_EQ(page->getLocalZOrder(), 1000 - page->getPageIndex());
    }
}

TEST_F(WorldBookTest, withNothingLoadedTheFocusPageLoadsBeforeThePagesAroundIt)
{
    const std::string config = writeSimpleBook(6);
    std::string text = stage::FileUtilities::getInstance().getStringFromFile(config);
    // Inserts the extra setting just before the last character, which has to be the closing brace
    // of the configuration.
    text.insert(text.size() - 1, R"(, "loadAtStart": false)");
    assets.writeAsset(config, text);
    WorldBook* book = showBook(config);
    ASSERT_NE(book, nullptr);
    EXPECT_TRUE(book->getLoadedPages().empty());
    book->centerAtPos(-3 * 640.0f, false);
    // The journal shows the loading order: the focus page 3 first, then page 2 before it and page
    // 4 after it.
    EXPECT_EQ(entered(), (std::vector<std::string>{"level_0_3", "level_0_2", "level_0_4"}));
}

TEST_F(WorldBookTest, aPageOfAWorldThatIsNotLiveEndsTheBook)
{
    // The second page lists no levels and does not end the book, but the fourth belongs to world
    // 5, which is not live. The book therefore stops after three pages, even though the fifth page
    // is of world 0 again.
    WorldBook* book = showBook(writeBook(
        {{{{0, 0}}, {"level_0_0"}}, {{}, {}}, {{{0, 2}}, {"level_0_2"}}, {{{5, 0}}, {"level_5_0"}}, {{{0, 4}}, {"level_0_4"}}}));
    ASSERT_NE(book, nullptr);
    EXPECT_EQ(book->getPageCount(), 3);
    EXPECT_FLOAT_EQ(book->getScrollView()->getInnerContainerSize().width, 3 * 640.0f);
    book->centerAtPos(-100000.0f, false);
    // The far position is clamped to the last page, 2, which has only page 1 as a neighbour.
    EXPECT_EQ(loadedIndexes(book), (std::vector<int>{1, 2}));
    EXPECT_FALSE(book->isLevelAvailable(LevelId(7, 0)));
    // The lookup still finds a level on a page that lies behind the end of the book.
    EXPECT_EQ(book->getPageIndexForLevel(LevelId(0, 4)), 4);
}

TEST_F(WorldBookTest, scrollingALongBookEndToEndKeepsAtMostThreePagesAndComesBackToItsBaseline)
{
    WorldBook* book = showBook(writeSimpleBook(20));
    ASSERT_NE(book, nullptr);
    host().step();
    // The node and texture counts are taken once the first pages are up. The same pages are loaded
    // again at the end, so a larger count there would mean that something from the pages passed on
    // the way had stayed behind.
    const std::size_t baseNodes = book->getScrollView()->getInnerContainer()->getChildrenCount();
    const std::size_t baseTextures = stage::TextureCache::getInstance().getKeys().size();
    std::size_t most = 0;
    // The target is -18 x 640 = -11520, one page short of the end, so page 18 is in focus with a
    // neighbour on both sides.
    scrollTo(book, -19 * 640.0f + 640.0f, 30.0f, &most);
    EXPECT_EQ(loadedIndexes(book), (std::vector<int>{17, 18, 19}));
    scrollTo(book, 0.0f, 30.0f, &most);
    host().step();
    EXPECT_LE(most, 3u);
    EXPECT_EQ(loadedIndexes(book), (std::vector<int>{0, 1}));
    EXPECT_EQ(book->getScrollView()->getInnerContainer()->getChildrenCount(), baseNodes);
    EXPECT_EQ(stage::TextureCache::getInstance().getKeys().size(), baseTextures);
}

TEST_F(WorldBookTest, centringPutsAStep150PointsFromTheStartClampedToTheEnds)
{
    WorldBook* book = showBook(writeSimpleBook(4));
    ASSERT_NE(book, nullptr);
    struct Case
    {
        LevelId level;
        float offset;
    };
    // Steps sit at 100 points into their page.
    const Case cases[] = {
        {LevelId(0, 0), 0.0f},      // 100 - 150 clamps to 0
        {LevelId(0, 2), -1230.0f},  // 1380 - 150
        {LevelId(0, 3), -1870.0f},  // 2020 - 150
    };
    for (const Case& c : cases)
    {
        // The character is placed and the view moved without animation, so both can be checked
        // straight after the call.
        book->centerAtButton(c.level, false, userinterface::kCharacterMovementPlace);
        EXPECT_FLOAT_EQ(book->getScrollOffset(), c.offset) << c.level.getLevelNumber();
        EXPECT_EQ(book->getCharacter()->getLastStepName(), "level_0_" + std::to_string(c.level.getLevelNumber()));
    }
    // A level no page lists changes nothing.
    book->centerAtButton(LevelId(3, 3), false, userinterface::kCharacterMovementPlace);
    EXPECT_FLOAT_EQ(book->getScrollOffset(), -1870.0f);
    // Beyond the end: 4 x 640 - 640.
    book->centerAtPos(-5000.0f, false);
    EXPECT_FLOAT_EQ(book->getScrollOffset(), -1920.0f);
}

TEST_F(WorldBookTest, anUnscrollableBookAlwaysCentresAtTheStart)
{
    const std::string config = writeBook({{{{0, 0}}, {"level_0_0"}}, {{{0, 1}}, {"level_0_1"}}, {{{0, 2}}, {"level_0_2"}}},
                                         R"("scrollable": false)");
    WorldBook* book = showBook(config);
    ASSERT_NE(book, nullptr);
    // In a scrollable book this step would centre at 2 x 640 + 100 - 150 = 1230 points. Here even
    // the animated call must leave the offset at 0, and the 1.5 seconds that follow would give any
    // movement time to show.
    book->centerAtButton(LevelId(0, 2), true, userinterface::kCharacterMovementNone);
    host().advance(1.5);
    EXPECT_FLOAT_EQ(book->getScrollOffset(), 0.0f);
    EXPECT_FALSE(book->getScrollView()->isTouchEnabled());
}

TEST_F(WorldBookTest, aBookGoingUpScrollsVerticallyAndAnimatesToTheMirroredPercentage)
{
    const std::string config = writeBook({{{{0, 0}}, {"level_0_0"}}, {{{0, 1}}, {"level_0_1"}}, {{{0, 2}}, {"level_0_2"}},
                                          {{{0, 3}}, {"level_0_3"}}},
                                         R"("scrollable": true, "direction": "up")");
    WorldBook* book = showBook(config);
    ASSERT_NE(book, nullptr);
    EXPECT_FALSE(book->isHorizontal());
    EXPECT_EQ(book->getScrollView()->getDirection(), stage::ScrollView::Direction::Vertical);
    // Puts the book at a known offset first, so the animated call has a real distance to cover.
    // The result passes through a percentage of the scrollable length, hence the small tolerance.
    book->centerAtPos(0.0f, false);
    book->centerAtPos(-1000.0f, true);
    host().advance(1.1);
    EXPECT_NEAR(book->getScrollOffset(), -1000.0f, 0.01f);
    // The pages are stacked along y with the first at 0, so a higher page index lies further up.
    for (const userinterface::WorldPage* page : book->getLoadedPages())
        EXPECT_FLOAT_EQ(page->getPosition().y, page->getPageIndex() * 640.0f);
}

TEST_F(WorldBookTest, clickingAStepWalksThereCentresOnItAndOpensTheLevel)
{
    give(collapse::Resources::s_lives, 1);
    unlockUpTo(LevelId(0, 5));
    std::vector<std::string> steps;
    for (int i = 0; i <= 5; ++i)
        steps.push_back("level_0_" + std::to_string(i));
    // The two further pages carry no steps but make the book 3 x 640 points wide. With the first
    // page alone there would be nothing to scroll, and the offset checked at the end would be
    // clamped to 0.
    WorldBook* book =
        showBook(writeBook({{{{0, 0}, {0, 1}, {0, 2}, {0, 3}, {0, 4}, {0, 5}}, steps}, {{{0, 6}}, {}}, {{{0, 7}}, {}}}));
    ASSERT_NE(book, nullptr);
    // Starts the character at step 2, with the view at 100 + 2 x 60 - 150 = 70 points, so both the
    // walk and the later centring have a visible effect.
    book->centerAtButton(LevelId(0, 2), false, userinterface::kCharacterMovementPlace);
    journal.clear();

    book->getCharacterStep("level_0_5")->onStepClicked(nullptr);
    // The click is announced before the walk begins: it is the first line, and no frame has run
    // yet.
    EXPECT_EQ(journal.lines.front(), "kEventStepButtonClicked level_0_5");
    ASSERT_TRUE(stepUntil([&] { return !linesWith("open").empty(); }));
    // From step 2 to step 5 the character goes into steps 3, 4 and 5, hence three lines.
    EXPECT_EQ(linesWith("in ").size(), 3u) << journal.text();
    EXPECT_EQ(userinterface::getLastLevelLoaded(), LevelId(0, 5));
    host().advance(1.5);
    // 0.3 s after the click the view centred on the step: 100 + 5 x 60 - 150.
    EXPECT_FLOAT_EQ(book->getScrollOffset(), -250.0f);
}

TEST_F(WorldBookTest, aSecondClickOnTheStepTheCharacterHeadsForArrivesAtOnce)
{
    give(collapse::Resources::s_lives, 1);
    unlockUpTo(LevelId(0, 5));
    WorldBook* book = showBook(writeBook({{{{0, 0}}, {"level_0_0", "level_0_1", "level_0_2", "level_0_3"}}}));
    ASSERT_NE(book, nullptr);
    book->centerAtButton(LevelId(0, 0), false, userinterface::kCharacterMovementPlace);
    userinterface::WorldCharacterStep* target = book->getCharacterStep("level_0_3");
    target->onStepClicked(nullptr);
    // One frame is enough to start the walk but not to finish it, so the level must not be open
    // yet when the second click comes.
    host().step();
    EXPECT_TRUE(linesWith("open").empty());
    // The second click ends the walk inside the call itself, with no further frame, and opens the
    // level once. It is not announced as a click again.
    target->onStepClicked(nullptr);
    EXPECT_EQ(linesWith("open").size(), 1u);
    EXPECT_EQ(linesWith("kEventStepButtonClicked").size(), 1u);
}

TEST_F(WorldBookTest, withoutALifeTheArrivalShowsTheCannotAffordDialogAndRecordsNothing)
{
    // The levels are unlocked but no life is given, so the missing life is what stops the level
    // from opening. The dialog is awaited because the character walks to the step first.
    unlockUpTo(LevelId(0, 5));
    WorldBook* book = showBook(writeBook({{{{0, 0}}, {"level_0_0", "level_0_1", "level_0_2"}}}));
    ASSERT_NE(book, nullptr);
    book->centerAtButton(LevelId(0, 0), false, userinterface::kCharacterMovementPlace);
    book->getCharacterStep("level_0_2")->onStepClicked(nullptr);
    ASSERT_TRUE(stepUntil([&] { return !queue().getShownModals(scene).empty(); }));
    EXPECT_EQ(queue().getShownModals(scene)[0]->getContextName(), "CannotAffordToPlayModal");
    EXPECT_TRUE(linesWith("open").empty());
    EXPECT_TRUE(userinterface::getLastLevelLoaded().isNull());
}

TEST_F(WorldBookTest, advancingToTheNextStepOfAKindSkipsOtherKindsAndClicksItAfterItsHighlight)
{
    give(collapse::Resources::s_lives, 1);
    unlockUpTo(LevelId(1, 0));
    // World 1 is made playable so that its level can be the target. The gate lies between the two
    // levels, which shows whether the search by kind passes over it.
    levels()->setWorldStatus(1, level::WorldStatus::Playable);
    WorldBook* book = showBook(writeBook({{{{0, 0}}, {"level_0_0", "gate_1", "level_1_0"}}}));
    ASSERT_NE(book, nullptr);
    book->centerAtButton(LevelId(0, 0), false, userinterface::kCharacterMovementPlace);
    journal.clear();
    book->moveCharacterToNextStep(userinterface::kCharacterStepTypeLevel);
    host().step();
    host().step();
    EXPECT_EQ(journal.text(), "kEventAutoAdvanceNext level_1_0");
    // The highlight lasts about a second: 0.9 seconds after the announcement the step is not yet
    // clicked, and 0.2 seconds later it has been clicked once. The walk and the opening of the
    // level follow from that click.
    host().advance(0.9);
    EXPECT_TRUE(linesWith("kEventStepButtonClicked").empty());
    host().advance(0.2);
    EXPECT_EQ(linesWith("kEventStepButtonClicked level_1_0").size(), 1u);
    ASSERT_TRUE(stepUntil([&] { return !linesWith("open level_1_0").empty(); }));

    // Any kind: the gate comes next.
    book->centerAtButton(LevelId(0, 0), false, userinterface::kCharacterMovementPlace);
    journal.clear();
    book->moveCharacterToNextStep(userinterface::kCharacterStepTypeAny);
    host().step();
    host().step();
    EXPECT_EQ(journal.text(), "kEventAutoAdvanceNext gate_1");
}

TEST_F(WorldBookTest, disablingTheBookTurnsOffItsStepsAndScrollingAlsoOnPagesLoadedLater)
{
    WorldBook* book = showBook(writeSimpleBook(5));
    ASSERT_NE(book, nullptr);
    book->setEnabled(false);
    EXPECT_FALSE(book->getScrollView()->isTouchEnabled());
    // Page 4 was not loaded when the book was disabled, so its steps are created afterwards and
    // have to take over the disabled state.
    book->centerAtPos(-4 * 640.0f, false);
    for (userinterface::WorldCharacterStep* step : book->getLoadedCharacterSteps())
        EXPECT_FALSE(step->isEnabled()) << step->getName();
    book->setEnabled(true);
    for (userinterface::WorldCharacterStep* step : book->getLoadedCharacterSteps())
        EXPECT_TRUE(step->isEnabled()) << step->getName();
    // Switching off one step by name must leave the book itself enabled, so scrolling still works.
    book->setEnabled("level_0_4", false);
    EXPECT_FALSE(book->getCharacterStep("level_0_4")->isEnabled());
    EXPECT_TRUE(book->getScrollView()->isTouchEnabled());
}

TEST_F(WorldBookTest, resizingKeepsTheScrollAndLaysThePagesOutAgain)
{
    WorldBook* book = showBook(writeSimpleBook(5));
    ASSERT_NE(book, nullptr);
    book->centerAtPos(-700.0f, false);
    // Only the height changes. The offset of -700 must survive the new layout, although it does
    // not lie on a page boundary.
    book->updateSize(stage::Size(640, 900));
    EXPECT_FLOAT_EQ(book->getScrollOffset(), -700.0f);
    for (const userinterface::WorldPage* page : book->getLoadedPages())
        EXPECT_FLOAT_EQ(page->getContentSize().height, 900.0f);
    book->setZoomPosition(stage::Vector2(100, 200));
    EXPECT_EQ(book->getZoomNode()->getPosition(), stage::Vector2(100, 200));
    // The content inside the zoom node is shifted by the opposite of the zoom position. At normal
    // scale the two cancel out, so moving the point that is zoomed around does not move the book.
    EXPECT_EQ(book->getZoomNode()->getChildren()[0]->getPosition(), stage::Vector2(-100, -200));
    book->setZoomPosition(stage::Vector2(30, 300), false);
    EXPECT_EQ(book->getZoomNode()->getChildren()[0]->getPosition(), stage::Vector2(-30, -300));
}

TEST_F(WorldBookTest, aConfigurationWithoutPagesFailsItsCheckWhenTheFirstLevelIsAsked)
{
    assets.writeAsset("map/empty.json", R"({"pagesWidth": 640, "worldPagesConfig": []})");
    WorldBook* book = showBook("map/empty.json");
    ASSERT_NE(book, nullptr);
    // Without pages there is no first level and no character. The two calls at the end must return
    // quietly in that state, the first of them even without a step.
    EXPECT_TRUE(book->getBookFirstLevel().isNull());
    EXPECT_EQ(book->getCharacter(), nullptr);
    book->onStepButtonClicked(nullptr);
    book->moveCharacterToNextStep(0);
}

TEST_F(WorldBookTest, aConfigurationThatIsNotJsonOrHasNoPageSizeGivesAnEmptyBookThatScrollsSafely)
{
    // The three texts fail in different ways: not JSON at all, a page width of zero, and a width
    // that is a string. All of them must fall back to 640 points and a single page, so that later
    // divisions and clamps have a usable size.
    for (const char* text : {"not json {", R"({"pagesWidth": 0, "scrollable": true, "worldPagesConfig": [{"levels": []}]})",
                             R"({"pagesWidth": "wide", "scrollable": true})"})
    {
        assets.writeAsset("map/bad.json", text);
        WorldBook* book = showBook("map/bad.json");
        ASSERT_NE(book, nullptr) << text;
        EXPECT_FLOAT_EQ(book->getPageSize(), 640.0f) << text;
        EXPECT_EQ(book->getPageCount(), 1) << text;
        // One page as wide as the view leaves no distance to scroll. Even an animated move far
        // past the end must keep page 0 loaded.
        book->centerAtPos(-5000.0f, true);
        host().advance(1.5);
        EXPECT_EQ(loadedIndexes(book), std::vector<int>{0}) << text;
        // Replaces the host so that the next text starts on a new stage, without the book just
        // shown.
        hostSlot = std::make_unique<stage::HeadlessHost>();
    }
}

} // namespace
} // namespace korvane::test

namespace korvane::test {
namespace {

TEST_F(WorldBookTest, aFriendsPictureBecomesASpriteOnTheStepOfTheirLevelAndEmptyAnswersAreIgnored)
{
    // The reader is registered before the book is created, because the steps are built while its
    // pages load. The cast below confirms that the step really is the recording kind.
    registerReader<PictureStep>("WorldLevelStepNodeReader");
    scene = runScene();
    PictureBook* book = PictureBook::create(stage::Director::getInstance().getWinSize(),
                                            writeBook({{{{0, 0}, {0, 1}}, {"level_0_0", "level_0_1"}}}));
    ASSERT_NE(book, nullptr);
    scene->addChild(book);
    auto* step = dynamic_cast<PictureStep*>(book->getCharacterStep("level_0_1"));
    ASSERT_NE(step, nullptr);

    const std::string png = stage::test::TempAssets::png(50, 40);
    // Three answers that must leave no picture: no data, data without bytes, and a valid picture
    // for a level that has no step here. The last uses the same bytes as the accepted call below,
    // so only the level can be the reason it is ignored.
    book->imageLoaded(LevelId(0, 1), nullptr);
    book->imageLoaded(LevelId(0, 1), std::make_shared<native::SocialUserImageData>(std::vector<char>()));
    book->imageLoaded(LevelId(3, 3), std::make_shared<native::SocialUserImageData>(std::vector<char>(png.begin(), png.end())));
    EXPECT_TRUE(step->pictures.empty());
    book->imageLoaded(LevelId(0, 1), std::make_shared<native::SocialUserImageData>(std::vector<char>(png.begin(), png.end())));
    ASSERT_EQ(step->pictures.size(), 1u);
    auto* sprite = dynamic_cast<stage::Sprite*>(step->pictures[0].get());
    ASSERT_NE(sprite, nullptr);
    // The sprite takes the size of the decoded picture, 50 by 40, which shows that the bytes
    // themselves were read and not replaced by a default image.
    EXPECT_EQ(sprite->getContentSize(), stage::Size(50, 40));
}

} // namespace
} // namespace korvane::test
