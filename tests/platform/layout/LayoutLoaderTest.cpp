/*
 * Builds node trees from small fixture layouts and checks the classes, properties and child order
 * that come out, along with the messages logged for bad input. A layout entry names a reader, the
 * object factory finds that reader, and the reader creates the node and applies the entry to it.
 * The helper templates plug test classes into that path, so a test can see when the factory's
 * choice changes and in which order properties arrive. The factory, the loader, the sprite frame
 * cache and the search roots are shared by the whole process, so the fixture resets them around
 * each test. The last test writes its own files to watch the parse cache.
 */
#include "platform/files/FileLookup.h"
#include "platform/layout/Loader.h"
#include "platform/layout/ObjectFactory.h"
#include "platform/layout/Readers.h"
#include "platform/stage/Button.h"
#include "platform/stage/ColorLayer.h"
#include "platform/stage/Director.h"
#include "platform/stage/HeadlessHost.h"
#include "platform/stage/ParticleSystem.h"
#include "platform/stage/Scene.h"
#include "platform/stage/ScrollView.h"
#include "platform/stage/Sprite.h"
#include "platform/stage/SpriteFrames.h"
#include "platform/stage/Widgets.h"
#include "tests/support/KVLogCapture.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

// The app's way of making the loader create its own classes: create the node, then let the
// engine reader apply the entry.
template <class T, class EngineReader>
class OwnClassReader : public EngineReader
{
public:
    // One reader exists for each pair of T and EngineReader. It is created on first use and not
    // deleted, so a pointer handed to the factory stays valid for the rest of the process.
    static OwnClassReader* getInstance()
    {
        static OwnClassReader* instance = new OwnClassReader();
        return instance;
    }
    // Replaces only the creation step. The properties still go through the engine reader's
    // setPropsWithEntry, so T has to be a class which that reader can fill in.
    stage::Node* createNodeWithEntry(const layout::Entry& entry) override
    {
        T* node = stage::create<T>();
        // A class whose init fails gives null here. The null is passed on as the result, and the
        // loader then leaves the entry out.
        if (node != nullptr)
            EngineReader::setPropsWithEntry(node, entry);
        return node;
    }
};

class GameButton : public stage::Button
{
public:
    const char* className() const override { return "GameButton"; }
};

// Holds its frame back while its custom property says "async", as the game's sprite does.
class DeferringSprite : public stage::Sprite
{
public:
    // Stores the name and hides the sprite instead of showing the frame. This works only if the
    // custom property is already on the node when the frame is set, which is the order one of the
    // tests below checks.
    void setSpriteFrame(const std::string& name) override
    {
        // A node without extension data gives null here and takes the ordinary path.
        auto* data = dynamic_cast<stage::ExtensionData*>(getComponent(stage::ExtensionData::kName));
        // The check on pending_ limits the deferral to the first name: once one is held, a later
        // call sets its frame normally.
        if (data != nullptr && data->getCustomProperty() == "async" && pending_.empty())
        {
            pending_ = name;
            setVisible(false);
            return;
        }
        stage::Sprite::setSpriteFrame(name);
    }
    const char* className() const override { return "DeferringSprite"; }
    std::string pending_;
};

// Stands for a class that cannot be set up: with init returning false, creating it yields no node.
class FailingNode : public stage::Node
{
public:
    bool init() override { return false; }
};

// Pairs a reader name with a function that fetches the matching OwnClassReader. T is the node
// class to create and E the engine reader that fills it in.
template <class T, class E>
layout::ObjectFactory::TypeInfo typeInfo(const char* name)
{
    // The cast makes the lambda return the NodeReader base pointer, whichever instantiation lies
    // behind it.
    return {name, [] { return static_cast<layout::NodeReader*>(OwnClassReader<T, E>::getInstance()); }};
}

// Gives each test a running scene on the headless host and the shared singletons in a known state.
// The host is a member, so it is constructed before SetUp runs and destroyed after TearDown.
class LayoutLoaderTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Kept so that TearDown can put back the roots that were in force before this test.
        savedRoots_ = platform::files::searchRoots();
        platform::files::setSearchRoots({std::string(KV_TEST_SOURCE_DIR) + "/tests/fixtures/platform/layout"});
        stage::SpriteFrameCache::getInstance().removeAll();
        // Drops readers that an earlier test put in and leaves the engine's own ones registered,
        // which the tests that replace "ButtonReader" or "SpriteReader" start from.
        layout::ObjectFactory::getInstance().reset();
        layout::Loader::getInstance().clearAsyncSheets();
        scene_ = stage::Scene::create();
        stage::Director::getInstance().runWithScene(scene_);
    }
    void TearDown() override
    {
        // The same resets as in SetUp, so that replaced readers, listed sheets and cached frames
        // don't leak into other suites of the process.
        layout::ObjectFactory::getInstance().reset();
        layout::Loader::getInstance().clearAsyncSheets();
        stage::SpriteFrameCache::getInstance().removeAll();
        platform::files::setSearchRoots(savedRoots_);
    }
    // Returns a plain pointer and takes no reference. A test that must hold on to the tree wraps
    // it in a stage::Handle.
    stage::Node* load(const char* path) { return layout::Loader::getInstance().createNode(path); }

    korvane::test::LogCapture log_;
    stage::HeadlessHost host_;
    stage::Scene* scene_ = nullptr;
    std::vector<std::string> savedRoots_;
};

// Lists the direct children in the order the node keeps them, so one comparison checks which
// children exist, how many there are and how they are ordered.
std::vector<std::string> childNames(const stage::Node* node)
{
    std::vector<std::string> names;
    for (const stage::Node* child : node->getChildren())
        names.push_back(child->getName());
    return names;
}

} // namespace

// Walks one layout that uses many readers. Each node is fetched by name and cast to its expected
// class, so a null cast means either that the entry is absent or that the wrong class was built.
TEST_F(LayoutLoaderTest, buildsEveryReadersClassWithItsPropertiesAndChildrenInOrder)
{
    stage::Node* root = load("layouts/Everything.csb");
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(root->getName(), "root");
    EXPECT_EQ(root->getTag(), 7);
    EXPECT_EQ(root->getContentSize().width, 640.0f);
    // Drawing order: the negative z-order first, the z-order 2 last, the others as in the file.
    EXPECT_EQ(childNames(root), (std::vector<std::string>{"z_back", "playButton", "titleLabel", "layout", "scroll",
                                                          "list", "shade", "sparkles", "star"}));

    auto* star = dynamic_cast<stage::Sprite*>(root->getChildByName("star"));
    // ASSERT rather than EXPECT, since the lines below dereference the pointer and a null would
    // crash the run instead of failing this test.
    ASSERT_NE(star, nullptr);
    EXPECT_EQ(star->getSpriteFrameName(), "star.png");
    EXPECT_EQ(star->getContentSize().width, 40.0f);
    EXPECT_EQ(star->getPosition().x, 10.0f);
    EXPECT_EQ(star->getPosition().y, 20.0f);
    EXPECT_EQ(star->getAnchorPoint().x, 0.5f);
    EXPECT_EQ(star->getScaleX(), 2.0f);
    EXPECT_EQ(star->getScaleY(), 3.0f);
    EXPECT_EQ(star->getRotation(), 45.0f);
    EXPECT_EQ(star->getLocalZOrder(), 2);
    EXPECT_EQ(star->getOpacity(), 128);
    EXPECT_EQ(star->getColor(), (stage::Rgb{255, 0, 10}));
    // An entry can be invisible and still have all its other properties applied, as the checks
    // above show.
    EXPECT_FALSE(star->isVisible());

    auto* button = dynamic_cast<stage::Button*>(root->getChildByName("playButton"));
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->getNormalImage(), "button.png");
    EXPECT_EQ(button->getPressedImage(), "button_down.png");
    EXPECT_EQ(button->getTitleText(), "Play");
    EXPECT_EQ(button->getTitleFontSize(), 30.0f);
    EXPECT_EQ(button->getContentSize().width, 120.0f);
    // Looks the component up by its literal name, which pins the string itself; DeferringSprite
    // goes through the kName constant instead.
    auto* data = dynamic_cast<stage::ExtensionData*>(button->getComponent("ComExtensionData"));
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(data->getCustomProperty(), "pulse");

    auto* title = dynamic_cast<stage::Text*>(root->getChildByName("titleLabel"));
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(title->getString(), "Hello");
    EXPECT_EQ(title->getFontSize(), 20.0f);
    EXPECT_EQ(title->getFontName(), "fonts/HirukoBlack.ttf");
    EXPECT_EQ(title->getTextColor(), (stage::Rgba{1, 2, 3, 4}));

    stage::Node* box = root->getChildByName("layout");
    ASSERT_NE(dynamic_cast<stage::Layout*>(box), nullptr);
    // The static_cast is valid because the dynamic_cast in the assertion above has already proved
    // the class.
    EXPECT_TRUE(static_cast<stage::Layout*>(box)->isClippingEnabled());
    EXPECT_EQ(childNames(box), (std::vector<std::string>{"picture", "bar", "check", "field", "score"}));
    EXPECT_EQ(dynamic_cast<stage::ImageView*>(box->getChildByName("picture"))->getImage(), "star.png");
    auto* bar = dynamic_cast<stage::LoadingBar*>(box->getChildByName("bar"));
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(bar->getPercent(), 40.0f);
    EXPECT_EQ(bar->getDirection(), stage::LoadingBar::Direction::Right);
    EXPECT_TRUE(dynamic_cast<stage::CheckBox*>(box->getChildByName("check"))->isSelected());
    auto* field = dynamic_cast<stage::TextField*>(box->getChildByName("field"));
    ASSERT_NE(field, nullptr);
    EXPECT_EQ(field->getPlaceholder(), "name");
    EXPECT_EQ(field->getMaxLength(), 8u);
    EXPECT_EQ(dynamic_cast<stage::TextBMFont*>(box->getChildByName("score"))->getString(), "1200");

    auto* scroll = dynamic_cast<stage::ScrollView*>(root->getChildByName("scroll"));
    ASSERT_NE(scroll, nullptr);
    EXPECT_EQ(scroll->getDirection(), stage::ScrollView::Direction::Horizontal);
    EXPECT_EQ(scroll->getInnerContainerSize().width, 600.0f);
    EXPECT_TRUE(scroll->isBounceEnabled());
    EXPECT_FALSE(scroll->isScrollBarEnabled());
    // Children of a scroll view are found under its inner container, so the lookup has to go
    // through getInnerContainer.
    EXPECT_NE(scroll->getInnerContainer()->getChildByName("inScroll"), nullptr);

    auto* list = dynamic_cast<stage::ListView*>(root->getChildByName("list"));
    ASSERT_NE(list, nullptr);
    // Must stop the test when the count differs, because item 1 is fetched next and indices start
    // at 0.
    ASSERT_EQ(list->getItemCount(), 2u);
    EXPECT_EQ(list->getItem(1)->getName(), "item1");
    EXPECT_EQ(list->getItemsMargin(), 10.0f);

    auto* shade = dynamic_cast<stage::ColorLayer*>(root->getChildByName("shade"));
    ASSERT_NE(shade, nullptr);
    EXPECT_EQ(shade->getFillColor().a, 150);
    auto* sparkles = dynamic_cast<stage::ParticleSystem*>(root->getChildByName("sparkles"));
    ASSERT_NE(sparkles, nullptr);
    EXPECT_EQ(sparkles->getTotalParticles(), 20);
}

TEST_F(LayoutLoaderTest, addingKeepsARegisteredReaderAndReplacingMakesTheLayoutsButtonsTheRegisteredClass)
{
    auto& factory = layout::ObjectFactory::getInstance();
    // After the reset the name "ButtonReader" is taken by the engine's reader. registerType
    // refuses a taken name, returns false and leaves the existing reader in place.
    EXPECT_FALSE(factory.registerType(typeInfo<GameButton, layout::ButtonReader>("ButtonReader")));
    stage::Node* before = load("layouts/Everything.csb");
    ASSERT_NE(before, nullptr);
    EXPECT_EQ(dynamic_cast<GameButton*>(before->getChildByName("playButton")), nullptr);

    factory.replaceType(typeInfo<GameButton, layout::ButtonReader>("ButtonReader"));
    // The same file now gives the other class, so the reader is looked up for each build and not
    // remembered from the first one.
    stage::Node* after = load("layouts/Everything.csb");
    ASSERT_NE(after, nullptr);
    auto* button = dynamic_cast<GameButton*>(after->getChildByName("playButton"));
    ASSERT_NE(button, nullptr);
    // The engine reader still applied the entry to the app's class.
    EXPECT_EQ(button->getNormalImage(), "button.png");
    EXPECT_EQ(button->getTitleText(), "Play");
    EXPECT_EQ(button->getPosition().x, 320.0f);

    // A name not yet in use is accepted, and the result is true.
    EXPECT_TRUE(factory.registerType(typeInfo<stage::Node, layout::NodeReader>("MyNodeReader")));
    EXPECT_TRUE(factory.hasType("MyNodeReader"));
    // An unknown name gives null rather than a default reader, so callers have to check.
    EXPECT_EQ(factory.findReader("NoSuchReader"), nullptr);
}

// A null from one reader costs only that entry: its siblings are still built and the log names the
// entry left out.
TEST_F(LayoutLoaderTest, aReaderWhoseNodeFailsToInitialiseLeavesThatEntryOut)
{
    layout::ObjectFactory::getInstance().replaceType(typeInfo<FailingNode, layout::ButtonReader>("ButtonReader"));
    stage::Node* root = load("layouts/Everything.csb");
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(root->getChildByName("playButton"), nullptr);
    EXPECT_NE(root->getChildByName("titleLabel"), nullptr);
    EXPECT_TRUE(log_.contains("gave no node for \"playButton\""));
}

// If the reader set the frame first, DeferringSprite would find no custom property yet, show the
// frame at once and leave pending_ empty.
TEST_F(LayoutLoaderTest, theCustomPropertyIsSetBeforeTheFrameSoASpriteCanDeferIt)
{
    layout::ObjectFactory::getInstance().replaceType(typeInfo<DeferringSprite, layout::SpriteReader>("SpriteReader"));
    stage::Node* root = load("layouts/Sheets.csb");
    ASSERT_NE(root, nullptr);
    auto* hill = dynamic_cast<DeferringSprite*>(root->getChildByName("hill"));
    ASSERT_NE(hill, nullptr);
    EXPECT_EQ(hill->pending_, "far_hill.png");
    // Checked after the whole entry has been applied, so nothing that the reader sets after the
    // frame may make the sprite visible again.
    EXPECT_FALSE(hill->isVisible());
    EXPECT_EQ(hill->getSpriteFrameName(), "");
}

TEST_F(LayoutLoaderTest, sheetsOnTheAsynchronousListAreLeftToLoadLaterAndOthersLoadAtOnce)
{
    auto& loader = layout::Loader::getInstance();
    auto& frames = stage::SpriteFrameCache::getInstance();
    loader.addAsyncSheet("sheets/far.plist");
    // Adding the same sheet twice keeps one entry, as the comparison below expects.
    loader.addAsyncSheet("sheets/far.plist");
    EXPECT_EQ(loader.getAsyncSheets(), (std::vector<std::string>{"sheets/far.plist"}));
    EXPECT_TRUE(loader.isAsyncSheet("sheets/far.plist"));

    stage::Node* root = load("layouts/Sheets.csb");
    ASSERT_NE(root, nullptr);
    // The layout refers to both sheets, but the one on the list is skipped while the other loads
    // during the build.
    EXPECT_FALSE(frames.isSheetLoaded("sheets/far.plist"));
    EXPECT_TRUE(frames.isSheetLoaded("sheets/ui.plist"));
    // The sprite is still created. Its frame is not in the cache yet, so its frame name stays
    // empty.
    EXPECT_EQ(dynamic_cast<stage::Sprite*>(root->getChildByName("hill"))->getSpriteFrameName(), "");

    // With the list empty, the next build loads the far sheet itself and the same entry gets its
    // frame.
    loader.clearAsyncSheets();
    stage::Node* again = load("layouts/Sheets.csb");
    ASSERT_NE(again, nullptr);
    EXPECT_TRUE(frames.isSheetLoaded("sheets/far.plist"));
    EXPECT_EQ(dynamic_cast<stage::Sprite*>(again->getChildByName("hill"))->getSpriteFrameName(), "far_hill.png");
}

// Runs four bad paths through the loader: an absent file, a file whose content is no layout, one
// that is cut short and an empty path. Each must give null and its own warning.
TEST_F(LayoutLoaderTest, filesThatAreMissingOrNoLayoutGiveNoNodeAndAddingThatNodeIsIgnored)
{
    const struct
    {
        const char* path;
        const char* warning;
    } cases[] = {
        {"layouts/Missing.csb", "file not found: layouts/Missing.csb"},
        {"layouts/Array.csb", "layouts/Array.csb is not a layout"},
        {"layouts/Truncated.csb", "layouts/Truncated.csb is not a layout"},
        {"", "file not found"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.path);
        // Without this, a message from an earlier case could satisfy the check of a later one.
        log_.clear();
        stage::Node* node = load(c.path);
        EXPECT_EQ(node, nullptr);
        EXPECT_TRUE(log_.contains(c.warning));
        // Adding null has to be harmless, so that a caller may pass on the loader's result
        // unchecked. The count of 0 shows that no child was added.
        scene_->addChild(node);
        EXPECT_EQ(scene_->getChildrenCount(), 0u);
    }
}

// Damage stays local to an entry. One with an unknown reader is dropped, and so is a particle
// entry whose file is missing, while values of the wrong type fall back to defaults.
TEST_F(LayoutLoaderTest, badEntriesAreLeftOutOrFallBackAndTheRestIsKept)
{
    stage::Node* root = load("layouts/Broken.csb");
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(childNames(root), (std::vector<std::string>{"wrongTypes", "kept"}));
    EXPECT_TRUE(log_.contains("unknown reader \"NoSuchReader\" for \"ghost\""));
    EXPECT_TRUE(log_.contains("particle file \"effects/missing.plist\""));
    auto* text = dynamic_cast<stage::Text*>(root->getChildByName("wrongTypes"));
    ASSERT_NE(text, nullptr);
    // The defaults for unusable values are an empty string, position 0 and full opacity, 255.
    EXPECT_EQ(text->getString(), "");
    EXPECT_EQ(text->getPosition().x, 0.0f);
    EXPECT_EQ(text->getOpacity(), 255);
}

// Feeds the loader 100000 nested entries. A parser or builder that recursed once per level without
// a limit could overflow the stack and take the whole test run down.
TEST_F(LayoutLoaderTest, nestingBeyondTheLimitIsCutOffWithoutExhaustingTheStack)
{
    std::string text;
    const int depth = 100000;
    // Each round opens one object and its list of children; the second loop closes them all again,
    // so the text is well formed and only its depth is unusual.
    for (int i = 0; i < depth; ++i)
        text += "{\"name\": \"n" + std::to_string(i) + "\", \"children\": [";
    for (int i = 0; i < depth; ++i)
        text += "]}";
    stage::Node* root = layout::Loader::getInstance().createNodeFromText(text, "deep");
    ASSERT_NE(root, nullptr);
    // Counting starts at 1 for the root and follows the only child downwards, so the result is the
    // number of nodes in the chain and must equal kMaxDepth exactly.
    int levels = 1;
    for (stage::Node* n = root; !n->getChildren().empty(); n = n->getChildren().front())
        ++levels;
    EXPECT_EQ(levels, layout::Loader::kMaxDepth);
    EXPECT_TRUE(log_.contains("nested deeper than"));

    // A non-object root entry builds nothing; an inner wrong-typed "children" is no children.
    EXPECT_EQ(layout::Loader::getInstance().createNodeFromText("\"text\"", "string"), nullptr);
    stage::Node* flat = layout::Loader::getInstance().createNodeFromText("{\"children\": 3}", "flat");
    ASSERT_NE(flat, nullptr);
    EXPECT_EQ(flat->getChildrenCount(), 0u);
}

// Follows the parse count through the changes a file can undergo: built twice, rewritten in place,
// replaced, damaged and removed.
TEST_F(LayoutLoaderTest, aFileBuiltManyTimesIsParsedOnceUntilItChangesAndEachBuildIsItsOwnTree)
{
    // The process id keeps test runs that go on at the same time out of each other's folder.
    const std::string folder = std::string(::testing::TempDir()) + "layout-cache-" + std::to_string(::getpid());
    std::filesystem::create_directories(folder + "/layouts");
    platform::files::setSearchRoots({folder + "/"});
    // Overwrites the file in place with a root and one named child. The stream closes when the
    // lambda returns, so the text is complete on disk before the next load.
    auto write = [&](const std::string& name, const std::string& child) {
        std::ofstream out(folder + "/layouts/" + name, std::ios::trunc);
        out << R"({"reader": "NodeReader", "name": "root", "children": [{"reader": "NodeReader", "name": ")" << child
            << R"("}]})";
    };
    layout::Loader& loader = layout::Loader::getInstance();
    // The counts below are measured from here; entries kept from earlier tests must not play a
    // part.
    loader.clearCache();
    write("Tile.csb", "first");
    // The handles keep both trees alive together, so the differing addresses further down really
    // mean two trees.
    stage::Handle<stage::Node> a(load("layouts/Tile.csb"));
    stage::Handle<stage::Node> b(load("layouts/Tile.csb"));
    ASSERT_TRUE(a && b);
    EXPECT_NE(a.get(), b.get());
    EXPECT_EQ(childNames(a.get()), (std::vector<std::string>{"first"}));
    EXPECT_EQ(childNames(b.get()), (std::vector<std::string>{"first"}));
    // Two builds, one parse: what is kept is the parsed file, not the nodes.
    EXPECT_EQ(loader.getParseCount(), 1u);

    // Rewritten in place (same size, same inode) and replaced by another file: both are read anew.
    write("Tile.csb", "again");
    // "first" and "again" have the same length, so the size can't reveal the change. The time is
    // moved by two seconds because both writes may fall within one tick of the file system's
    // clock.
    std::filesystem::last_write_time(folder + "/layouts/Tile.csb",
                                     std::filesystem::last_write_time(folder + "/layouts/Tile.csb") +
                                         std::chrono::seconds(2));
    EXPECT_EQ(childNames(stage::Handle<stage::Node>(load("layouts/Tile.csb")).get()), (std::vector<std::string>{"again"}));
    write("Other.csb", "other one");
    // The rename puts a different file under the same path, as a tool does that writes a new file
    // and then swaps it in.
    std::filesystem::rename(folder + "/layouts/Other.csb", folder + "/layouts/Tile.csb");
    EXPECT_EQ(childNames(stage::Handle<stage::Node>(load("layouts/Tile.csb")).get()),
              (std::vector<std::string>{"other one"}));
    // One parse each for "first", "again" and "other one".
    EXPECT_EQ(loader.getParseCount(), 3u);

    // A file that went bad is refused every time, and a missing one is not served from the cache.
    {
        // The inner scope closes the stream, so the unfinished text has reached the file before it
        // is loaded.
        std::ofstream out(folder + "/layouts/Tile.csb", std::ios::trunc);
        out << "{\"reader\": ";
    }
    log_.clear();
    EXPECT_EQ(load("layouts/Tile.csb"), nullptr);
    EXPECT_TRUE(log_.contains("layouts/Tile.csb is not a layout"));
    std::filesystem::remove(folder + "/layouts/Tile.csb");
    EXPECT_EQ(load("layouts/Tile.csb"), nullptr);
    EXPECT_TRUE(log_.contains("file not found: layouts/Tile.csb"));
    // Drops what was read from the temporary folder before the folder itself goes.
    loader.clearCache();
    std::filesystem::remove_all(folder);
}
