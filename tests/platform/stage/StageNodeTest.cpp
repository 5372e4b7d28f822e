/*
 * Exercises the node tree: child order and lookup, lifetime, coordinates, bounds, opacity, stage
 * hooks and components. New objects are held by a release pool until the end of the frame, so
 * tests step the host when a handle or the tree alone should own a node. Where lifetime or hooks
 * matter, probe nodes write to a log that the test compares as a whole, which pins the order as
 * well as the entries.
 */
#include "platform/stage/Director.h"
#include "platform/stage/HeadlessHost.h"
#include "platform/stage/Node.h"
#include "platform/stage/Scene.h"
#include "tests/support/KVLogCapture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace stage;

namespace {

// A node that records its hooks and its destruction.
class Probe : public Node
{
public:
    // The log is borrowed and the destructor still writes to it, so a probe has to be freed before
    // its test returns; the fixture's host outlives the test's local log.
    Probe(std::vector<std::string>* log, std::string id) : log_(log), id_(std::move(id)) {}
    ~Probe() override { log_->push_back(id_ + ".deleted"); }
    // The base hook runs first and passes the call on to the children, so a child's entry lands in
    // the log before its parent's. onExit works the same way.
    void onEnter() override { Node::onEnter(); log_->push_back(id_ + ".enter"); }
    void onExit() override { Node::onExit(); log_->push_back(id_ + ".exit"); }

private:
    std::vector<std::string>* log_;
    std::string id_;
};

// The names come in the order of getChildren, which is the drawing order, so one comparison checks
// both content and order.
std::vector<std::string> names(const Node* parent)
{
    std::vector<std::string> out;
    for (const Node* child : parent->getChildren())
        out.push_back(child->getName());
    return out;
}

void expectNear(const Vector2& actual, const Vector2& expected)
{
    // Rotation leaves small rounding errors in the floats, so a thousandth of a unit is allowed
    // instead of exact equality.
    EXPECT_NEAR(actual.x, expected.x, 1e-3f);
    EXPECT_NEAR(actual.y, expected.y, 1e-3f);
}

class StageNodeTest : public ::testing::Test
{
protected:
    HeadlessHost host;
};

} // namespace

TEST_F(StageNodeTest, keepsChildrenInZOrderAndStableForEqualZOrders)
{
    Node* root = Node::create();
    root->addChild(Node::create(), 0, "a");
    root->addChild(Node::create(), -1, "back");
    root->addChild(Node::create(), 0, "b");
    root->addChild(Node::create(), 5, "front");
    root->addChild(Node::create(), 0, "c");
    // A new child goes after those with the same z, so a, b and c keep their order of adding
    // although "front" came in between.
    EXPECT_EQ(names(root), (std::vector<std::string>{"back", "a", "b", "c", "front"}));

    // Reordering moves a node behind the others of its new z-order.
    root->getChildByName("a")->setLocalZOrder(0);
    // The value was already 0, yet setting it counts as a reorder: a, b, c becomes b, c, a.
    EXPECT_EQ(names(root), (std::vector<std::string>{"back", "b", "c", "a", "front"}));

    std::vector<std::string> drawn;
    root->setName("root");
    root->visitInDrawOrder([&](Node* n) { drawn.push_back(n->getName()); });
    // Children with a negative z are visited before the node itself and the others after it, which
    // puts root between "back" and "b".
    EXPECT_EQ(drawn, (std::vector<std::string>{"back", "root", "b", "c", "a", "front"}));
}

TEST_F(StageNodeTest, findsAndRemovesChildrenByNameAndTag)
{
    Node* root = Node::create();
    Node* tagged = Node::create();
    root->addChild(Node::create(), 0, "x");
    // The type of the third argument picks the overload: an integer sets the tag, a string the
    // name.
    root->addChild(tagged, 0, 42);
    EXPECT_EQ(root->getChildByTag(42), tagged);
    EXPECT_EQ(tagged->getParent(), root);
    EXPECT_EQ(root->getChildByName("missing"), nullptr);
    EXPECT_EQ(root->getChildByTag(7), nullptr);

    root->removeChildByName("x");
    EXPECT_EQ(root->getChildByName("x"), nullptr);
    EXPECT_EQ(root->getChildrenCount(), 1u);
    root->removeAllChildren();
    EXPECT_EQ(root->getChildrenCount(), 0u);
    // The pointer is still valid here because no frame has ended, so the pool keeps its reference
    // after the tree has let go.
    EXPECT_EQ(tagged->getParent(), nullptr);
}

TEST_F(StageNodeTest, ignoresANullChildAndASecondParentWithALogLine)
{
    // The capture has to exist before the call that logs, or the line would be missed.
    korvane::test::LogCapture capture;
    Node* root = Node::create();
    Node* other = Node::create();
    Node* child = Node::create();
    root->addChild(nullptr);
    EXPECT_TRUE(capture.contains("null child"));
    root->addChild(child);
    // The second parent is refused and not swapped in: the child stays under root and other stays
    // empty.
    other->addChild(child);
    EXPECT_EQ(child->getParent(), root);
    EXPECT_EQ(other->getChildrenCount(), 0u);
}

TEST_F(StageNodeTest, releasePoolFreesWhatNobodyHoldsAtTheEndOfTheFrame)
{
    std::vector<std::string> log;
    Node* kept = create<Probe>(&log, "kept");
    create<Probe>(&log, "loose");
    // The handle adds a reference of its own. When the pool drops its share at the end of the
    // frame, a count of 1 is left for "kept" and none for "loose".
    Handle<Node> holder(kept);
    EXPECT_TRUE(log.empty());
    host.step();
    EXPECT_EQ(log, (std::vector<std::string>{"loose.deleted"}));
    EXPECT_EQ(kept->referenceCount(), 1u);
    holder.reset();
    // Dropping the last reference deletes the node at once; no further frame is needed.
    EXPECT_EQ(log.back(), "kept.deleted");
}

TEST_F(StageNodeTest, theLiveCountFollowsEveryObjectMadeAndFreed)
{
    // Other counted objects may already be alive, so the checks compare with this start value and
    // not with zero.
    const size_t before = Counted::liveCount();
    Node* kept = create<Node>();
    // The child is held by both the pool and its parent, so it goes only when the parent has been
    // freed too.
    create<Node>()->addChild(create<Node>());
    Handle<Node> holder(kept);
    EXPECT_EQ(Counted::liveCount(), before + 3);
    host.step();
    EXPECT_EQ(Counted::liveCount(), before + 1) << "the loose parent and its child are freed with the frame";
    holder.reset();
    EXPECT_EQ(Counted::liveCount(), before);
}

TEST_F(StageNodeTest, convertsBetweenNodeAndWorldCoordinates)
{
    Scene* scene = Scene::create();
    Node* parent = Node::create();
    parent->setPosition(100.0f, 50.0f);
    parent->setScale(2.0f);
    scene->addChild(parent);

    Node* child = Node::create();
    child->setContentSize(Size(10.0f, 20.0f));
    child->setAnchorPoint(Vector2(0.5f, 0.5f));
    child->setPosition(10.0f, 0.0f);
    child->setRotation(90.0f);  // clockwise: local +x points down in the parent
    parent->addChild(child);

    // The anchor (5, 10) sits at the child's position, in the parent at (10, 0), in the world at
    // (100 + 2 * 10, 50).
    expectNear(child->convertToWorld(Vector2(5.0f, 10.0f)), Vector2(120.0f, 50.0f));
    // One unit along local +x is one unit down in the parent, two in the world.
    expectNear(child->convertToWorld(Vector2(6.0f, 10.0f)), Vector2(120.0f, 48.0f));
    // The way back undoes each step: 48 is 2 below the parent's 50, the scale of 2 makes that 1
    // unit down, and the quarter turn makes it one unit along local +x, from 5 to 6.
    expectNear(child->convertToNode(Vector2(120.0f, 48.0f)), Vector2(6.0f, 10.0f));
    expectNear(parent->convertToNode(Vector2(100.0f, 50.0f)), Vector2(0.0f, 0.0f));

    // Turned a quarter, the 10 x 20 box is 20 wide and 10 high around the anchor.
    Rectangle box = child->boundingBox();
    // The box is in the parent's coordinates, so the parent's scale of 2 does not show. Around the
    // anchor at (10, 0) it reaches 10 to each side and 5 up and down.
    EXPECT_NEAR(box.minX(), 0.0f, 1e-3f);
    EXPECT_NEAR(box.maxX(), 20.0f, 1e-3f);
    EXPECT_NEAR(box.minY(), -5.0f, 1e-3f);
    EXPECT_NEAR(box.maxY(), 5.0f, 1e-3f);
}

TEST_F(StageNodeTest, ignoringTheAnchorPlacesTheBottomLeftCornerAtThePosition)
{
    Node* node = Node::create();
    node->setContentSize(Size(40.0f, 20.0f));
    node->setAnchorPoint(Vector2(0.5f, 0.5f));
    node->setPosition(100.0f, 100.0f);
    // Half of 40 x 20 is (20, 10), so the corner lies at 100 - 20 = 80 and 100 - 10 = 90. Ignoring
    // the anchor drops that shift and leaves the size alone.
    EXPECT_EQ(node->boundingBox(), Rectangle(80.0f, 90.0f, 40.0f, 20.0f));
    node->setIgnoreAnchorForPosition(true);
    EXPECT_EQ(node->boundingBox(), Rectangle(100.0f, 100.0f, 40.0f, 20.0f));
}

TEST_F(StageNodeTest, cascadeBoundingBoxCoversVisibleDescendants)
{
    Node* root = Node::create();
    root->setPosition(10.0f, 10.0f);
    Node* a = Node::create();
    a->setContentSize(Size(10.0f, 10.0f));
    Node* holder = Node::create();  // no size of its own
    holder->setPosition(50.0f, 0.0f);
    Node* b = Node::create();
    b->setContentSize(Size(5.0f, 30.0f));
    holder->addChild(b);
    Node* hidden = Node::create();
    hidden->setContentSize(Size(500.0f, 500.0f));
    // If hidden nodes counted, this one would stretch the box to 500 x 500.
    hidden->setVisible(false);
    root->addChild(a);
    root->addChild(holder);
    root->addChild(hidden);
    // With root's offset, a covers 10 to 20 on both axes, and b covers x 60 to 65 and y 10 to 40.
    // Together that is x 10 to 65 and y 10 to 40, so 55 x 30.
    EXPECT_EQ(root->cascadeBoundingBox(), Rectangle(10.0f, 10.0f, 55.0f, 30.0f));
    // Nothing with a size: a point at the node's origin.
    EXPECT_EQ(Node::create()->cascadeBoundingBox(), Rectangle(0.0f, 0.0f, 0.0f, 0.0f));
}

TEST_F(StageNodeTest, cascadingOpacityMultipliesDownTheTree)
{
    Node* root = Node::create();
    Node* child = Node::create();
    Node* grandchild = Node::create();
    root->addChild(child);
    child->addChild(grandchild);
    root->setOpacity(128);
    child->setOpacity(255);
    grandchild->setOpacity(128);
    // Opacity passes down only from a node that has cascading switched on, so root's 128 has no
    // effect yet.
    EXPECT_EQ(child->getDisplayedOpacity(), 255);
    root->setCascadeOpacityEnabled(true);
    EXPECT_EQ(child->getDisplayedOpacity(), 128);
    // The child does not cascade, so the grandchild keeps its own.
    EXPECT_EQ(grandchild->getDisplayedOpacity(), 128);
    child->setCascadeOpacityEnabled(true);
    // Now both levels pass it on: the child shows 128, and 128 * 128 / 255 is 64.25, cut to 64.
    EXPECT_EQ(grandchild->getDisplayedOpacity(), 64);
}

TEST_F(StageNodeTest, childrenEnterAndExitWithTheirParentAndSelfRemovalIsSafe)
{
    std::vector<std::string> log;
    Scene* scene = Scene::create();
    Director::getInstance().runWithScene(scene);
    Node* parent = create<Probe>(&log, "parent");
    parent->addChild(create<Probe>(&log, "child"));
    scene->addChild(parent);
    EXPECT_EQ(log, (std::vector<std::string>{"child.enter", "parent.enter"}));
    EXPECT_TRUE(parent->isRunning());

    host.step();  // the release pool lets go; the tree alone holds them now
    log.clear();
    parent->removeFromParent();
    // The parent goes with its last reference; its child follows.
    EXPECT_EQ(log, (std::vector<std::string>{"child.exit", "parent.exit", "parent.deleted", "child.deleted"}));
}

TEST_F(StageNodeTest, carriesTheExtensionDataComponentWithItsCustomProperty)
{
    Node* node = Node::create();
    ExtensionData* data = ExtensionData::create();
    data->setCustomProperty("async");
    EXPECT_TRUE(node->addComponent(data));
    EXPECT_FALSE(node->addComponent(ExtensionData::create()));  // one per name
    // The lookup goes by name, so the cast checks that the component really has the expected type;
    // the assertion then stops the test before a null pointer is used.
    auto* found = dynamic_cast<ExtensionData*>(node->getComponent("ComExtensionData"));
    ASSERT_NE(found, nullptr);
    EXPECT_EQ(found->getCustomProperty(), "async");
    EXPECT_EQ(found->getOwner(), node);
    EXPECT_TRUE(node->removeComponent("ComExtensionData"));
    EXPECT_EQ(node->getComponent("ComExtensionData"), nullptr);
}
