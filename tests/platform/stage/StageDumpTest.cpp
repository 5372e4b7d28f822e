/*
 * Pins the exact text of the headless host's tree dump. A small tree with differing positions,
 * scales, names and actions is built under a scene and compared with the whole expected string; a
 * cross-fade then shows what the dump looks like while two scenes are present.
 */
#include "platform/stage/Actions.h"
#include "platform/stage/Director.h"
#include "platform/stage/HeadlessHost.h"
#include "platform/stage/Node.h"
#include "platform/stage/Scene.h"

#include <gtest/gtest.h>

#include <string>

using namespace stage;

namespace {

// A node that shows a text, as labels will.
class Caption : public Node
{
public:
    explicit Caption(std::string text) : text_(std::move(text)) {}
    const char* className() const override { return "Caption"; }
    // The dump writes this as the quoted text= field.
    std::string describeContent() const override { return text_; }

private:
    std::string text_;
};

} // namespace

TEST(StageDumpTest, writesOneLinePerNodeDepthFirstInChildOrder)
{
    HeadlessHost host;
    Scene* scene = Scene::create();
    scene->setName("root");
    Director::getInstance().runWithScene(scene);

    Node* panel = Node::create();
    panel->setPosition(10.5f, 20.0f);
    panel->setScale(0.5f, 2.0f);
    panel->setRotation(-45.0f);
    panel->setOpacity(128);
    scene->addChild(panel, 2, "panel");
    Node* title = create<Caption>("Level 1");
    title->setVisible(false);
    panel->addChild(title, 0, "title");
    // Added after the panel yet dumped before it, because children are listed by z order and -1 is
    // below 2. The empty name is printed as a dash.
    scene->addChild(Node::create(), -1, "");
    panel->runAction(Sequence::create({Delay::create(1.0f), FadeOut::create(1.0f)}));
    panel->runAction(MoveBy::create(1.0f, Vector2(1.0f, 0.0f)));

    EXPECT_EQ(host.dumpTree(),
              "root [Scene] pos=(0,0) z=0 visible=1 opacity=255 scale=(1,1) rot=0\n"
              "  - [Node] pos=(0,0) z=-1 visible=1 opacity=255 scale=(1,1) rot=0\n"
              "  panel [Node] pos=(10.5,20) z=2 visible=1 opacity=128 scale=(0.5,2) rot=-45 actions=Sequence,MoveBy\n"
              "    title [Caption] pos=(0,0) z=0 visible=0 opacity=255 scale=(1,1) rot=0 text=\"Level 1\"\n");

    // During a cross-fade the transition lists both scenes below itself.
    Scene* next = Scene::create();
    next->setName("next");
    Director::getInstance().replaceScene(CrossFade::create(0.5f, next));
    host.step();
    std::string dump = host.dumpTree();
    // rfind with position 0 tests for a prefix: the transition itself is the root while it lasts.
    EXPECT_EQ(dump.rfind("- [CrossFade]", 0), 0u) << dump;
    EXPECT_NE(dump.find("\n  root [Scene]"), std::string::npos) << dump;
    EXPECT_NE(dump.find("\n  next [Scene]"), std::string::npos) << dump;
    // The step and these 0.5 s together cover the whole fade, after which the new scene stands
    // alone.
    host.advance(0.5);
    EXPECT_EQ(host.dumpTree(), "next [Scene] pos=(0,0) z=0 visible=1 opacity=255 scale=(1,1) rot=0\n");
}
