// The game's layout readers: after init every button of a layout is the game's button and every
// sprite an asynchronous one, the custom nodes come by their reader names, the world sheets are
// left to asynchronous loading, and a second init adds nothing.
#include "game/GZButton.h"
#include "game/GZNodeReaders.h"
#include "platform/layout/Loader.h"
#include "platform/layout/ObjectFactory.h"
#include "platform/stage/AudioPlayer.h"
#include "platform/stage/Director.h"
#include "tests/userinterface/KVRecordingScenes.h"
#include "userinterface/Modals/Base/KVDummyModalBuilder.h"
#include "userinterface/Nodes/Base/KVAsyncNode.h"
#include "userinterface/Nodes/Base/KVAsyncSprite.h"
#include "userinterface/Utility/KVNodeUtils.h"

#include <algorithm>
#include <typeinfo>

namespace korvane::test {
namespace {

using glazons::NodeReaders;

// The two sprites differ only in their customProperty, so any difference the tests see between
// "banner" and "later" comes from that mark alone. The last two children carry a reader and a name
// but no properties.
const char* const kLayout = R"({
  "name": "root",
  "children": [
    {"reader": "ButtonReader", "name": "playButton", "properties": {"size": [100, 100], "position": [320, 568], "title": "Play"}},
    {"reader": "SpriteReader", "name": "banner", "properties": {"sheet": "ui/sheet.plist", "frame": "star.png"}},
    {"reader": "SpriteReader", "name": "later", "properties": {"customProperty": "async", "sheet": "ui/sheet.plist", "frame": "star.png"}},
    {"reader": "AsyncNodeReader", "name": "autoload=ui/other"},
    {"reader": "WidgetNodeReader", "name": "panel"}
  ]
})";

// The object factory and the loader are singletons, so what one test registers would still be
// there for the next. Both are therefore emptied before and after each test, around the base
// fixture's own set-up and tear-down.
class NodeReadersTest : public FreshUserInterface
{
protected:
    void SetUp() override
    {
        FreshUserInterface::SetUp();
        layout::ObjectFactory::getInstance().reset();
        layout::Loader::getInstance().clearAsyncSheets();
        // One frame of 8 by 8 pixels covers the whole 8 by 8 picture written next to it, so the
        // sheet and its texture agree.
        assets.writeAsset("ui/sheet.plist", R"({"frames": {"star.png": {"x": 0, "y": 0, "w": 8, "h": 8}}})");
        assets.writeAsset("ui/sheet.png", stage::test::TempAssets::png(8, 8));
        assets.writeAsset("sounds.csv",
                          "name,duration,interruptible,preload\nbutton_press,0.01,true,0\nbutton_released,0.01,true,0\n");
        userinterface::AudioManager::getInstance()->configure("sounds.csv", "ogg", "ogg");
        // Cleared as the last step of the set-up, so the sound test reads only what its own taps
        // have caused.
        stage::AudioPlayer::getInstance().clearJournal();
    }
    void TearDown() override
    {
        layout::ObjectFactory::getInstance().reset();
        layout::Loader::getInstance().clearAsyncSheets();
        FreshUserInterface::TearDown();
    }
    // Hands back a raw pointer: the caller either keeps it in a Handle or adds it to a scene. The
    // check is an EXPECT because a fatal ASSERT can only be used in a function that returns void.
    stage::Node* load()
    {
        stage::Node* root = layout::Loader::getInstance().createNodeFromText(kLayout);
        EXPECT_NE(root, nullptr);
        return root;
    }
};

// The baseline for the next test: the same layout with no game readers registered. The typeid
// comparison demands the exact engine class, where a dynamic_cast would also accept a class
// derived from it.
TEST_F(NodeReadersTest, withoutInitTheEngineClassesAreBuilt)
{
    stage::Handle<stage::Node> root(load());
    auto* button = userinterface::findChild<stage::Button>("playButton", root.get());
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(typeid(*button), typeid(stage::Button));
    EXPECT_EQ(dynamic_cast<userinterface::AsyncSprite*>(root->getChildByName("banner")), nullptr);
}

TEST_F(NodeReadersTest, afterInitButtonsAreTheGamesAndSpritesWaitOnlyWhenMarked)
{
    // Has to come before the layout is loaded: the same text loaded without it gives the engine's
    // own classes, as the test above shows.
    NodeReaders::init();
    stage::Handle<stage::Node> root(load());
    auto* button = userinterface::findChild<glazons::Button>("playButton", root.get());
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->getTitleText(), "Play") << "the engine reader still applies the layout";
    EXPECT_EQ(button->getPosition(), stage::Vector2(320, 568));

    auto* banner = dynamic_cast<userinterface::AsyncSprite*>(root->getChildByName("banner"));
    ASSERT_NE(banner, nullptr);
    EXPECT_TRUE(banner->isVisible());
    EXPECT_EQ(banner->getSpriteFrameName(), "star.png");
    auto* later = dynamic_cast<userinterface::AsyncSprite*>(root->getChildByName("later"));
    ASSERT_NE(later, nullptr);
    // The marked sprite stays hidden with an empty frame name, and the frame it was asked to show
    // is kept as the pending one. The unmarked banner got the same frame at once and is visible.
    EXPECT_FALSE(later->isVisible());
    EXPECT_EQ(later->getSpriteFrameName(), "");
    EXPECT_EQ(later->getPendingFrameName(), "star.png");

    EXPECT_NE(dynamic_cast<userinterface::AsyncNode*>(root->getChildByName("autoload=ui/other")), nullptr);
    stage::Node* panel = root->getChildByName("panel");
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(typeid(*panel), typeid(stage::Widget));

    // Built in code and not from a layout, so this covers a second way by which init makes buttons
    // the game's own.
    userinterface::DummyModalBuilder builder({300, 500});
    stage::Handle<stage::Button> placeholder(builder.createButton());
    EXPECT_NE(dynamic_cast<glazons::Button*>(placeholder.get()), nullptr) << "placeholders use the game's button";
}

// The second tap comes 0.2 seconds after the first and must neither count as a click nor make a
// sound.
TEST_F(NodeReadersTest, aLayoutButtonTakesOneOfTwoQuickTapsWithOnePressSound)
{
    NodeReaders::init();
    stage::Scene* scene = stage::Scene::create();
    stage::Director::getInstance().runWithScene(scene);
    stage::Node* root = load();
    scene->addChild(root);
    auto* button = userinterface::findChild<glazons::Button>("playButton", root);
    ASSERT_NE(button, nullptr);
    int clicks = 0;
    button->setClickListener([&](stage::Widget*) { ++clicks; });
    host().advance(1.0);
    // The layout gives the button a size of 100 by 100, so (50, 50) is its middle in its own
    // coordinates. The tap needs the same point in world coordinates.
    const stage::Vector2 centre = button->convertToWorld({50, 50});
    host().tap(centre);
    host().advance(0.2);
    host().tap(centre);
    EXPECT_EQ(clicks, 1);
    std::vector<std::string> effects;
    // "playEffect " is eleven characters long, so the search for a space from index 11 starts at
    // the path and finds the end of it. What follows the path is cut off; with no further space,
    // find gives npos and the whole line is kept.
    for (const std::string& line : stage::AudioPlayer::getInstance().getJournal())
        if (line.rfind("playEffect", 0) == 0)
            effects.push_back(line.substr(0, line.find(' ', 11)));
    EXPECT_EQ(effects, (std::vector<std::string>{"playEffect audio_android/button_press.ogg",
                                                 "playEffect audio_android/button_released.ogg"}));
}

TEST_F(NodeReadersTest, aSecondInitRegistersNothingTwice)
{
    NodeReaders::init();
    layout::ObjectFactory& factory = layout::ObjectFactory::getInstance();
    layout::NodeReader* button = factory.findReader("ButtonReader");
    layout::NodeReader* sprite = factory.findReader("SpriteReader");
    // Taken as a copy, not a reference, so that the second init cannot change the list it is
    // compared with.
    const std::vector<std::string> sheets = layout::Loader::getInstance().getAsyncSheets();
    NodeReaders::init();
    EXPECT_EQ(factory.findReader("ButtonReader"), button);
    EXPECT_EQ(factory.findReader("SpriteReader"), sprite);
    EXPECT_EQ(layout::Loader::getInstance().getAsyncSheets(), sheets);
    // Fatal on purpose, since front and back of an empty vector are undefined. Worlds 0 to 11
    // would give twelve sheets; world 10 has none, which leaves eleven.
    ASSERT_EQ(sheets.size(), 11u);
    EXPECT_EQ(sheets.front(), "Glazons/world/pages/world0/farm_background.plist");
    EXPECT_EQ(sheets.back(), "Glazons/world/pages/world11/beach_background.plist");
    EXPECT_EQ(std::count_if(sheets.begin(), sheets.end(),
                            [](const std::string& s) { return s.find("/world10/") != std::string::npos; }),
              0);
    for (const char* name : {"WidgetNodeReader", "AsyncNodeReader"})
        EXPECT_TRUE(factory.hasType(name)) << name;
}

} // namespace
} // namespace korvane::test
