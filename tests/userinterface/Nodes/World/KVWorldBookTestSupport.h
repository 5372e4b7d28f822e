// The world-map tests' stage: the services fixture with a level catalogue of five live worlds (a
// sixth not live), layout readers that build journaling steps and gates (they refresh on entering,
// as the game's steps do), and small book configurations written into the test's asset folder.
#pragma once

#include "level/KVLevelManager.h"
#include "platform/layout/ObjectFactory.h"
#include "platform/layout/Readers.h"
#include "platform/stage/FileUtilities.h"
#include "tests/level/KVLevelTestSupport.h"
#include "tests/userinterface/KVServicesFixture.h"
#include "userinterface/Nodes/Base/KVNodeReader.h"
#include "userinterface/Nodes/World/Barriers/KVWorldScrollBarrierWorldStatus.h"
#include "userinterface/Nodes/World/KVWorldBook.h"
#include "userinterface/Nodes/World/KVWorldCharacter.h"
#include "userinterface/Nodes/World/KVWorldFriendIcon.h"
#include "userinterface/Nodes/World/KVWorldPage.h"
#include "userinterface/Nodes/World/KVWorldParallaxLevel.h"
#include "platform/stage/ScrollView.h"
#include "platform/stage/Texture.h"
#include "userinterface/Nodes/World/Steps/KVWorldGateStep.h"
#include "userinterface/Nodes/World/Steps/KVWorldLevelStep.h"
#include "utility/KVFileUtil.h"

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

namespace korvane::test {

// The journal the test steps write into; set by the fixture.
inline Journal*& worldJournal()
{
    // A static inside an inline function is one object for the whole program, so the test files
    // that include this header share the same pointer. It starts null.
    static Journal* journal = nullptr;
    return journal;
}

inline void worldNote(const std::string& line)
{
    // With no journal set the line is dropped, so a step that enters, leaves or is refreshed
    // before SetUp or after TearDown has cleared the pointer does no harm.
    if (worldJournal() != nullptr)
        worldJournal()->add(line);
}

inline std::string scaleText(float scale)
{
    // Only the sign is kept: -0.8 gives "-1", while 0 and 2.5 give "1". Journal lines can then be
    // compared as exact text, whatever the size of the scale.
    return scale < 0.0f ? "-1" : "1";
}

// The base class still decides what a click or an arrival does. The overrides turn the visible
// results into journal lines, so a test can read the order of a walk without a level scene being
// opened.
class TestLevelStep : public userinterface::WorldLevelStep
{
public:
    void onEnter() override
    {
        // The base class enters first, and the refresh then takes the level from the node name and
        // its state from the catalogue. Levels unlocked before the book is shown are therefore
        // playable without a further call.
        userinterface::WorldLevelStep::onEnter();
        worldNote("enter " + getName());
        refreshLayout();
    }
    void goToLevelScene() override { worldNote("open " + getName()); }
    void characterJumpedIn(bool) override
    {
        // A step made outside a book has no m_book, and its line then ends after the name.
        // Otherwise the scale is read at the landing, so "in level_0_4 sx=-1" shows that the
        // character had already turned left when it came down.
        const userinterface::WorldCharacter* character = m_book != nullptr ? m_book->getCharacter() : nullptr;
        worldNote("in " + getName() + (character != nullptr ? " sx=" + scaleText(character->getScaleX()) : ""));
    }
    void characterJumpedOut() override { worldNote("out " + getName()); }
    // Redraws are counted and not journaled, so they never mix with the "in", "out" and "open"
    // lines that tests compare.
    void refreshLayoutWithStatus() override { ++refreshes; }

    int refreshes = 0;
};

class TestGateStep : public userinterface::WorldGateStep
{
public:
    void onEnter() override
    {
        userinterface::WorldGateStep::onEnter();
        refreshLayout();
    }
    bool canMakePlayable() override { return makePlayable; }
    // The line holds the name, the status key and, only for the redraw that follows the opening, a
    // last word: "gate gate_1 30 opened" against "gate gate_1 30". Searching for the shorter text
    // finds both.
    void refreshLayoutWithStatus(const level::WorldStatus& status, bool justMadePlayable) override
    {
        worldNote("gate " + getName() + " " + std::to_string(status.getKey()) + (justMadePlayable ? " opened" : ""));
    }
    void characterJumpedIn(bool) override { worldNote("in " + getName()); }
    void characterJumpedOut() override { worldNote("out " + getName()); }

    // One switch for every gate, as the gates are built by the layout reader and not by the test.
    // It outlives a test, so SetUp turns it off again.
    static inline bool makePlayable = false;
};

class WorldFixture : public ServicesFixture
{
protected:
    // The base fixture comes first because the rest uses its assets and services. The catalogue
    // must be configured before a book is shown, since steps look up their level on entering, and
    // the readers must be registered before a layout is loaded.
    void SetUp() override
    {
        ServicesFixture::SetUp();
        worldJournal() = &journal;
        TestGateStep::makePlayable = false;
        utility::FileUtil::getInstance()->configure(assets.root() + "writable/");
        std::vector<data::Value> worlds;
        // Worlds 0 to 4 get six levels each. World 5 gets three and is marked not live, which
        // gives tests a world that can be unlocked but is not supported.
        for (int world = 0; world <= 4; ++world)
            worlds.push_back(makeWorldEntry(world, 6));
        worlds.push_back(makeWorldEntry(5, 3, false));
        source.setConfig(makeMasterJson(worlds));
        levels()->setMasterConfigSource(&source);
        ASSERT_TRUE(levels()->configureFromMasterJson(levels()->getMasterJson()));
        layout::ObjectFactory::getInstance().reset();
        registerReader<TestLevelStep>("WorldLevelStepNodeReader");
        registerReader<TestGateStep>("WorldGateStepNodeReader");
        registerReader<userinterface::WorldCharacter>("WorldCharacterNodeReader");
        registerReader<userinterface::WorldFriendIcon>("WorldFriendIconNodeReader");
        registerReader<userinterface::WorldScrollBarrierWorldStatus>("WorldScrollBarrierWorldStatusNodeReader");
        registerReader<userinterface::WorldParallaxLevel>("WorldParallaxLevelReader");
        // The configuration from writeBook names this file for every book, so it is written once
        // here.
        assets.writeAsset("map/Character.csb", R"({"reader": "WorldCharacterNodeReader", "name": "character"})");
    }
    void TearDown() override
    {
        // The journal goes first: steps that leave while the base fixture tears down then write
        // nothing. The level manager is a singleton that outlives the fixture, so its pointer to
        // the source member has to be cleared as well.
        worldJournal() = nullptr;
        layout::ObjectFactory::getInstance().reset();
        levels()->setMasterConfigSource(nullptr);
        ServicesFixture::TearDown();
    }

    static level::LevelManager* levels() { return level::LevelManager::getInstance(); }

    template <class T>
    static void registerReader(const char* name)
    {
        // The lambda captures nothing: T alone picks the reader instance. The name has to equal
        // the "reader" text in the layouts, or the node will not be built as a T.
        layout::ObjectFactory::TypeInfo info(name, [] {
            return static_cast<layout::NodeReader*>(userinterface::NodeReader<T, layout::NodeReader>::getInstance());
        });
        layout::ObjectFactory::getInstance().registerType(info);
        layout::ObjectFactory::getInstance().replaceType(info);
    }

    // Pages of one level step each ("level_0_<page>"), steps across the page at x = 100 + 60 * i for
    // the page's i-th level; every page shows its own texture "pages/p<page>.png".
    static std::string pageLayout(int page, const std::vector<std::string>& stepNames)
    {
        // The background is the first child and each step adds its own leading comma, so a page
        // without steps is still valid JSON.
        std::string children = R"({"reader": "SpriteReader", "name": "bg", "properties": {"image": "pages/p)" +
                               std::to_string(page) + R"(.png"}})";
        for (std::size_t i = 0; i < stepNames.size(); ++i)
        {
            // True only when the name starts with "gate_": "gate_1" gets the gate reader, and any
            // other name the level reader.
            const bool gate = stepNames[i].rfind("gate_", 0) == 0;
            // Positions count from the middle of the 640-point page: step 2 is at -220 + 120 =
            // -100, which is 320 - 100 = 220 from the page's left edge. The index is cast to int
            // because a negative sum in std::size_t would wrap to a huge number.
            children += std::string(R"(, {"reader": ")") + (gate ? "WorldGateStepNodeReader" : "WorldLevelStepNodeReader") +
                        R"(", "name": ")" + stepNames[i] + R"(", "properties": {"position": [)" +
                        std::to_string(-220 + 60 * static_cast<int>(i)) + ", 300]}}";
        }
        return R"({"name": "page", "children": [)" + children + "]}";
    }

    // The two lists are independent. The (world, number) pairs go into the book's configuration
    // and the step names into the page's layout, so a page may list one level and hold seven
    // steps, or list a level and hold none.
    struct PageSpec
    {
        std::vector<std::pair<int, int>> levels;
        std::vector<std::string> steps;
    };

    // A horizontal book of 640-point pages; returns the configuration's path.
    std::string writeBook(const std::vector<PageSpec>& pages, const std::string& extra = R"("scrollable": true)",
                          int around = 1)
    {
        std::string list;
        for (std::size_t page = 0; page < pages.size(); ++page)
        {
            // File names depend on the page index alone, so two books written in one test share
            // their files.
            const std::string file = "map/page" + std::to_string(page) + ".csb";
            assets.writeAsset(file, pageLayout(static_cast<int>(page), pages[page].steps));
            assets.writeAsset("pages/p" + std::to_string(page) + ".png", stage::test::TempAssets::png(8, 8));
            std::string levelList;
            // The pairs (1, 0) and (1, 1) become "[1, 0], [1, 1]"; a page without levels gives an
            // empty array.
            for (const auto& [world, levelNumber] : pages[page].levels)
                levelList += (levelList.empty() ? "" : ", ") + std::string("[") + std::to_string(world) + ", " +
                             std::to_string(levelNumber) + "]";
            list += (list.empty() ? "" : ", ") + std::string(R"({"levels": [)") + levelList +
                    R"(], "pages": {"bottomKestraFile": ")" + file + R"("}})";
        }
        // The extra text is spliced in as raw JSON members after a comma, so it needs at least one
        // member and no comma at either end.
        const std::string config = R"({"pagesWidth": 640, "pagesToLoadAroundFocus": )" + std::to_string(around) +
                                   R"(, "mainCharacterConfig": {"kestraFile": "map/Character.csb"}, "worldPagesConfig": [)" +
                                   list + "], " + extra + "}";
        assets.writeAsset("map/book.json", config);
        return "map/book.json";
    }

    // Pages 0..count-1, page p holding the levels (0, p) with step "level_0_<p>".
    std::string writeSimpleBook(int count, int around = 1)
    {
        std::vector<PageSpec> pages;
        for (int page = 0; page < count; ++page)
            pages.push_back({{{0, page}}, {"level_0_" + std::to_string(page)}});
        return writeBook(pages, R"("scrollable": true)", around);
    }

    // A book put on a running scene at the design size.
    userinterface::WorldBook* showBook(const std::string& config)
    {
        scene = runScene();
        userinterface::WorldBook* book =
            userinterface::WorldBook::create(stage::Director::getInstance().getWinSize(), config);
        // ASSERT_NE returns without a value and cannot be used in a function that returns one, so
        // a failure is recorded here and callers check for null themselves.
        EXPECT_NE(book, nullptr);
        if (book != nullptr)
            scene->addChild(book);
        return book;
    }

    static std::vector<int> loadedIndexes(const userinterface::WorldBook* book)
    {
        std::vector<int> indexes;
        for (const userinterface::WorldPage* page : book->getLoadedPages())
            indexes.push_back(page->getPageIndex());
        return indexes;
    }

    // A key matches when it contains the name anywhere. Pass the extension too: "pages/p1" would
    // also match "pages/p10.png".
    static bool hasTexture(const std::string& name)
    {
        for (const std::string& key : stage::TextureCache::getInstance().getKeys())
            if (key.find(name) != std::string::npos)
                return true;
        return false;
    }

    void unlockUpTo(const level::LevelId& last)
    {
        // Goes through whole worlds and lets the comparison cut off the last one: (1, 2) unlocks
        // 0-0 to 0-5 and 1-0 to 1-2, nine levels. The 6 must agree with the level count given in
        // SetUp.
        for (int world = 0; world <= last.getWorldNumber(); ++world)
            for (int number = 0; number < 6; ++number)
                if (level::LevelId(world, number) <= last)
                    levels()->setLevelUnlocked(level::LevelId(world, number), true);
    }

    // Frames until the predicate holds, at most the seconds given.
    bool stepUntil(const std::function<bool()>& done, double seconds = 10.0)
    {
        // Ten seconds are 600 frames. The predicate is tested before each step, so one that
        // already holds costs no frame, and once more after the last step, so a result reached in
        // the final frame still counts.
        for (int frame = 0; frame < static_cast<int>(seconds * 60.0); ++frame)
        {
            if (done())
                return true;
            host().step();
        }
        return done();
    }

    FakeMasterConfigSource source;
    RecordingScene* scene = nullptr;
};

} // namespace korvane::test
