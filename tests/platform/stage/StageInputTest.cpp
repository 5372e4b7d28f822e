/*
 * Drives touches and keys through a headless host and checks which listeners of the Director's
 * dispatcher hear them, and in what order. The fixture puts a scene on stage, and its helper
 * builds named nodes whose listeners all write to one log, which each test compares with the
 * expected entries. A listener tied to a node ranks by drawing order, front first, while one with
 * a number runs before or after those. A touch goes on to its later phases only where onBegan
 * returned true; keys need no such claim.
 */
#include "platform/stage/Director.h"
#include "platform/stage/HeadlessHost.h"
#include "platform/stage/Input.h"
#include "platform/stage/Node.h"
#include "platform/stage/Scene.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace stage;

namespace {

using Log = std::vector<std::string>;

class StageInputTest : public ::testing::Test
{
protected:
    StageInputTest()
    {
        // The host member is built before this body runs, so it is up when the Director is first
        // used.
        scene = Scene::create();
        Director::getInstance().runWithScene(scene);
    }

    // A 100 x 100 node at (x, y) with a listener that claims touches inside it.
    TouchListener* area(const std::string& name, float x, float y, int z, bool swallow, Node* parent = nullptr)
    {
        Node* node = Node::create();
        node->setName(name);
        node->setContentSize(Size(100.0f, 100.0f));
        node->setPosition(x, y);
        (parent ? parent : scene)->addChild(node, z);
        TouchListener* listener = TouchListener::create();
        listener->setSwallowTouches(swallow);
        // The name is captured by value because the reference parameter may be gone when the
        // callback runs, long after area has returned.
        listener->onBegan = [this, node, name](Touch* t, TouchEvent*) {
            // In node space the hit box starts at the origin wherever the node stands: for a node
            // at x 50, a tap at 75 becomes 25 and lies within 0 to 100.
            Vector2 p = node->convertToNode(t->getLocation());
            bool inside = Rectangle(Vector2(), node->getContentSize()).containsPoint(p);
            log.push_back(name + (inside ? " claims" : " passes"));
            return inside;
        };
        listener->onMoved = [this, name](Touch* t, TouchEvent*) {
            log.push_back(name + " moved by " + std::to_string(static_cast<int>(t->getDelta().x)));
        };
        listener->onEnded = [this, name](Touch* t, TouchEvent*) {
            // The start location stays where the touch began, so a drag from 10 to 50 ends with
            // "ended from 10".
            log.push_back(name + " ended from " + std::to_string(static_cast<int>(t->getStartLocation().x)));
        };
        listener->onCancelled = [this, name](Touch*, TouchEvent*) { log.push_back(name + " cancelled"); };
        Director::getInstance().getInputDispatcher().addListener(listener, node);
        return listener;
    }

    HeadlessHost host;
    Scene* scene = nullptr;
    Log log;
};

} // namespace

TEST_F(StageInputTest, frontMostListenerSwallowsAndUnclaimedTouchesPassBelow)
{
    // The back node covers x 0 to 100 and the front one 50 to 150, so 75 lies in both, 25 in the
    // back one alone and 500 in neither.
    area("back", 0.0f, 0.0f, 0, true);
    area("front", 50.0f, 0.0f, 1, true);

    host.tap(Vector2(75.0f, 50.0f));  // both cover it: the front one takes it
    EXPECT_EQ(log, (Log{"front claims", "front ended from 75"}));

    log.clear();
    host.tap(Vector2(25.0f, 50.0f));  // only the back one covers it
    // Swallowing takes effect only with a claim: the front listener is asked first and refuses, so
    // the touch goes on to the back one.
    EXPECT_EQ(log, (Log{"front passes", "back claims", "back ended from 25"}));

    log.clear();
    host.tap(Vector2(500.0f, 500.0f));
    EXPECT_EQ(log, (Log{"front passes", "back passes"}));
}

TEST_F(StageInputTest, aClaimingListenerThatDoesNotSwallowSharesTheTouch)
{
    area("back", 0.0f, 0.0f, 0, true);
    area("front", 0.0f, 0.0f, 1, false);
    // The 40 units are split into two moves of 20, and each phase goes to the front listener
    // before the back one.
    host.drag(Vector2(10.0f, 10.0f), Vector2(50.0f, 10.0f), 2);
    EXPECT_EQ(log, (Log{"front claims", "back claims", "front moved by 20", "back moved by 20", "front moved by 20",
                        "back moved by 20", "front ended from 10", "back ended from 10"}));
}

TEST_F(StageInputTest, drawOrderDecidesPriorityAcrossTheTree)
{
    // A child of a back node drawn above z 0 is still behind a later sibling of its parent.
    Node* holder = Node::create();
    scene->addChild(holder, 0);
    // The z of 5 ranks this node only among the children of holder. Holder and sibling share z 0
    // and sibling was added later, so from the front the order is sibling, nested, below parent.
    area("nested", 0.0f, 0.0f, 5, true, holder);
    area("sibling", 0.0f, 0.0f, 0, true);
    area("below parent", 0.0f, 0.0f, -1, true, holder);
    host.tap(Vector2(10.0f, 10.0f));
    EXPECT_EQ(log.front(), "sibling claims");

    // The last child is the front-most one, here sibling. It loses its listener but stays in the
    // tree, so the next tap falls to nested.
    Director::getInstance().getInputDispatcher().removeListenersOf(scene->getChildren().back());
    log.clear();
    host.tap(Vector2(10.0f, 10.0f));
    EXPECT_EQ(log.front(), "nested claims");
}

TEST_F(StageInputTest, fixedPrioritiesDisabledListenersAndNodesOffStage)
{
    InputDispatcher& input = Director::getInstance().getInputDispatcher();
    TouchListener* graph = area("graph", 0.0f, 0.0f, 0, false);
    TouchListener* first = TouchListener::create();
    first->onBegan = [this](Touch*, TouchEvent*) { log.push_back("fixed -1"); return false; };
    TouchListener* last = TouchListener::create();
    last->onBegan = [this](Touch*, TouchEvent*) { log.push_back("fixed 1"); return false; };
    // Added in reverse on purpose: the numbers set the order, not the time of adding. The negative
    // one runs before the listeners tied to nodes, the positive one after them.
    input.addListener(last, 1);
    input.addListener(first, -1);
    host.tap(Vector2(10.0f, 10.0f));
    // The graph listener claims without swallowing, so "fixed 1" still hears the touch. Both fixed
    // ones return false and get no end phase.
    EXPECT_EQ(log, (Log{"fixed -1", "graph claims", "fixed 1", "graph ended from 10"}));

    log.clear();
    graph->setEnabled(false);
    input.removeListener(first);
    host.tap(Vector2(10.0f, 10.0f));
    EXPECT_EQ(log, (Log{"fixed 1"}));

    // A listener whose node is off stage hears nothing, and again once it is back.
    graph->setEnabled(true);
    // The handle keeps the node alive while it is out of the tree; otherwise removal could drop
    // the last reference before the node is added again.
    Handle<Node> node(graph->getNode());
    node->removeFromParent(false);
    log.clear();
    host.tap(Vector2(10.0f, 10.0f));
    EXPECT_EQ(log, (Log{"fixed 1"}));
    scene->addChild(node.get());
    log.clear();
    host.tap(Vector2(10.0f, 10.0f));
    EXPECT_EQ(log.front(), "graph claims");
}

TEST_F(StageInputTest, aListenerMayRemoveItsOwnNodeFromItsCallback)
{
    TouchListener* listener = area("doomed", 0.0f, 0.0f, 0, true);
    // Without this frame the release pool would still hold a reference, and the removal in the
    // callback would not be the one that frees the node.
    host.step();  // the tree alone holds the node now
    listener->onEnded = [this](Touch* t, TouchEvent*) {
        Node* node = scene->getChildByName("doomed");
        node->removeFromParent();
        // This runs after the node has left the tree, so the touch and the captured fixture
        // pointer must stay valid beyond the node's removal.
        log.push_back("removed at " + std::to_string(static_cast<int>(t->getLocation().x)));
    };
    host.tap(Vector2(30.0f, 30.0f));
    EXPECT_EQ(log, (Log{"doomed claims", "removed at 30"}));
    EXPECT_EQ(scene->getChildByName("doomed"), nullptr);
    log.clear();
    host.tap(Vector2(30.0f, 30.0f));
    EXPECT_TRUE(log.empty());
}

TEST_F(StageInputTest, theBackKeyReachesEveryListenerOnStage)
{
    InputDispatcher& input = Director::getInstance().getInputDispatcher();
    auto keys = [&](const std::string& name, Node* node) {
        KeyListener* listener = KeyListener::create();
        listener->onKeyReleased = [this, name](int code) {
            if (code == KeyListener::kKeyBack)
                log.push_back(name);
        };
        listener->onKeyPressed = [this, name](int code) { log.push_back(name + " pressed " + std::to_string(code)); };
        input.addListener(listener, node);
    };
    Node* dialog = Node::create();
    scene->addChild(dialog, 100);
    // No parent ever takes this node, so the handle is what keeps it alive, and its listener must
    // not show up in the log.
    Handle<Node> offStage(Node::create());
    keys("scene", scene);
    keys("dialog", dialog);
    keys("off stage", offStage.get());

    host.releaseKey(KeyListener::kKeyBack);
    // The dialog is drawn over the scene at z 100 and so hears the key first, yet it does not keep
    // the key from the scene.
    EXPECT_EQ(log, (Log{"dialog", "scene"}));

    log.clear();
    host.pressKey(KeyListener::kKeyBack);
    EXPECT_EQ(log, (Log{"dialog pressed 6", "scene pressed 6"}));

    log.clear();
    dialog->removeFromParent();
    // The log shows the back key as 6, so code 4 fails the check in onKeyReleased and adds
    // nothing. The two entries come from backKey, which sends a press and then a release.
    host.releaseKey(4);
    host.backKey();
    EXPECT_EQ(log, (Log{"scene pressed 6", "scene"}));
}

TEST_F(StageInputTest, nothingIsDeliveredDuringATransition)
{
    area("a", 0.0f, 0.0f, 0, true);
    Director::getInstance().replaceScene(CrossFade::create(0.1f, Scene::create()));
    // The switch waits for the end of a frame, so one step is needed to start the fade. At 0.1 s
    // it spans about six frames and is still running when the tap comes.
    host.step();
    host.tap(Vector2(10.0f, 10.0f));
    EXPECT_TRUE(log.empty());
}
