// The layout loader, the skeleton stand-in and the stage together: a dialog and the curtains from
// the stand-in layouts, skeletons on their anchors, a few simulated seconds on the headless host
// with touches, and the tree that results.
#include "platform/files/FileLookup.h"
#include "platform/layout/Loader.h"
#include "platform/layout/ObjectFactory.h"
#include "platform/skeleton/SkeletonAnimation.h"
#include "platform/stage/Button.h"
#include "platform/stage/Director.h"
#include "platform/stage/HeadlessHost.h"
#include "platform/stage/Scene.h"
#include "platform/stage/Widgets.h"
#include "tests/support/KVLogCapture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Searches below root and returns null when nothing matches; root's own name is not considered.
// Direct children are tried before any deeper level, so a direct child wins over a node of the
// same name inside an earlier sibling. After that the search goes depth first, in child order.
stage::Node* findChild(const std::string& name, stage::Node* root)
{
    // Lets a caller pass on the result of a lookup that failed.
    if (root == nullptr)
        return nullptr;
    if (stage::Node* direct = root->getChildByName(name))
        return direct;
    for (stage::Node* child : root->getChildren())
        if (stage::Node* found = findChild(name, child))
            return found;
    return nullptr;
}

// Gives the point to tap for a node. Half the content size is its middle in local coordinates,
// (60, 30) for a node of 120 by 60, and the conversion takes the positions of its parents into
// account.
stage::Vector2 centreOf(stage::Node* node)
{
    const stage::Size& size = node->getContentSize();
    return node->convertToWorld(stage::Vector2(size.width / 2, size.height / 2));
}

// Runs on the application's own asset folder rather than on test fixtures, so a change to those
// layouts or skeletons can change the results below.
class LayoutSmokeTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        savedRoots_ = platform::files::searchRoots();
        platform::files::setSearchRoots({std::string(KV_TEST_SOURCE_DIR) + "/assets/files"});
        // Readers replaced by other suites in this process would otherwise build different classes
        // here.
        layout::ObjectFactory::getInstance().reset();
    }
    void TearDown() override { platform::files::setSearchRoots(savedRoots_); }

    korvane::test::LogCapture log_;
    stage::HeadlessHost host_;
    std::vector<std::string> savedRoots_;
};

} // namespace

TEST_F(LayoutSmokeTest, aDialogWithCurtainsAndSkeletonsRunsAndAnswersTouchesOnTheHeadlessHost)
{
    stage::Scene* scene = stage::Scene::create();
    stage::Director::getInstance().runWithScene(scene);

    stage::Node* curtains = layout::Loader::getInstance().createNode("modals/curtains/curtainsNode.csb");
    ASSERT_NE(curtains, nullptr);
    curtains->setPositionX(320);
    // The high z-order keeps the curtains above the dialog although they are added first; in the
    // dump below the dialog is therefore listed before them.
    scene->addChild(curtains, 1000);
    // The offsets are relative to the curtains node at x 320, so the anchors end up at -106 and
    // 746 in the scene.
    curtains->getChildByName("leftCurtainAnchor")->setPositionX(-426);
    curtains->getChildByName("rightCurtainAnchor")->setPositionX(426);
    auto* loading = skeleton::SkeletonAnimation::create("spine/Loading.json", "Glazons/effects/Loading.atlas", 0.5f);
    loading->setAnimation(0, "LoopFast", true);
    curtains->addChild(loading);

    stage::Node* dialog = layout::Loader::getInstance().createNode("modals/GenericModal.csb");
    ASSERT_NE(dialog, nullptr);
    dialog->setPosition(320, 568);
    scene->addChild(dialog);
    // The labels and buttons sit inside the dialog's "layout" child, so getChildByName on the
    // dialog itself would not find them.
    auto* title = dynamic_cast<stage::Text*>(findChild("titleLabel", dialog));
    auto* submit = dynamic_cast<stage::Button*>(findChild("submitButton", dialog));
    auto* close = dynamic_cast<stage::Button*>(findChild("closeButton", dialog));
    ASSERT_NE(title, nullptr);
    ASSERT_NE(submit, nullptr);
    ASSERT_NE(close, nullptr);
    title->setString("Hold On!");

    // The listener below holds a reference to this vector, so it has to outlive all the frames
    // that are run.
    std::vector<std::string> events;
    auto* nerd = skeleton::SkeletonAnimation::create("spine/modalCharacters/modal_nerd.json",
                                                     "Glazons/Modal/settings/modal_nerd.atlas", 0.5f);
    // Plays the first animation at once and queues the other two behind it on the same track; the
    // last one loops and so keeps the track busy.
    nerd->setAnimation(0, "1st_animation", false);
    nerd->addAnimation(0, "2nd_animation", false, 0.0f);
    nerd->addAnimation(0, "loop", true, 0.0f);
    // The finished entry is still the track's current one when the listener runs, which is why its
    // name can be read from getCurrent.
    nerd->setCompleteListener([&events, nerd](int track, int loops) {
        events.push_back(nerd->getCurrent(track)->getAnimationName() + " " + std::to_string(loops));
    });
    findChild("spineAnchor", dialog)->addChild(nerd);

    int submits = 0;
    submit->setClickListener([&submits](stage::Widget*) { ++submits; });
    // The two parent steps lead from the button to "layout" and from there to the dialog root. A
    // layout with another nesting would remove the wrong node.
    close->setClickListener([](stage::Widget* sender) {
        // The dialog closes itself from its own button, as dialogs do.
        sender->getParent()->getParent()->removeFromParent();
    });

    // Simulated time, not real time: the three advances add up to 3.5 seconds, enough for both
    // single plays and one round of the loop.
    host_.advance(0.5);
    host_.tap(centreOf(submit));
    host_.advance(1.0);
    host_.tap(centreOf(submit));
    host_.tap({5, 5}); // on nothing
    host_.advance(2.0);
    // The third tap hits no button, so two clicks are counted.
    EXPECT_EQ(submits, 2);
    EXPECT_EQ(events, (std::vector<std::string>{"1st_animation 1", "2nd_animation 1", "loop 1"}));

    // Compares the whole tree at once: drawing order, the new title and the animation on each
    // skeleton's track. A node without a name is shown as "-".
    EXPECT_EQ(host_.dumpTree(), R"(- [Scene] pos=(0,0) z=0 visible=1 opacity=255 scale=(1,1) rot=0
  GenericModal [Node] pos=(320,568) z=0 visible=1 opacity=255 scale=(1,1) rot=0
    layout [Node] pos=(0,0) z=0 visible=1 opacity=255 scale=(1,1) rot=0
      titleLabel [Text] pos=(0,0) z=0 visible=1 opacity=255 scale=(1,1) rot=0 text="Hold On!"
      bodyLabel [Text] pos=(0,0) z=0 visible=1 opacity=255 scale=(1,1) rot=0
      spineAnchor [Node] pos=(0,0) z=0 visible=1 opacity=255 scale=(1,1) rot=0
        - [SkeletonAnimation] pos=(0,0) z=0 visible=1 opacity=255 scale=(1,1) rot=0 text="0:loop"
      submitButton [Button] pos=(0,-200) z=0 visible=1 opacity=255 scale=(1,1) rot=0
        buttonLabel [Text] pos=(0,0) z=0 visible=1 opacity=255 scale=(1,1) rot=0
      closeButton [Button] pos=(220,300) z=0 visible=1 opacity=255 scale=(1,1) rot=0
  curtainsNode [Node] pos=(320,0) z=1000 visible=1 opacity=255 scale=(1,1) rot=0
    leftCurtainAnchor [Node] pos=(-426,0) z=0 visible=1 opacity=255 scale=(1,1) rot=0
      leftCurtainSprite [Sprite] pos=(0,0) z=0 visible=1 opacity=255 scale=(1,1) rot=0
    rightCurtainAnchor [Node] pos=(426,0) z=0 visible=1 opacity=255 scale=(1,1) rot=0
      rightCurtainSprite [Sprite] pos=(0,0) z=0 visible=1 opacity=255 scale=(1,1) rot=0
    - [SkeletonAnimation] pos=(0,0) z=0 visible=1 opacity=255 scale=(1,1) rot=0 text="0:LoopFast"
)");

    // The tree may hold the last reference to the dialog. The handle keeps the node alive after it
    // removes itself, so its parent can still be checked.
    stage::Handle<stage::Node> closed(dialog);
    host_.tap(centreOf(close));
    host_.advance(0.5);
    EXPECT_EQ(closed->getParent(), nullptr);
    // Nothing of the dialog remains, while the curtains and their looping skeleton are untouched.
    EXPECT_EQ(host_.dumpTree(), R"(- [Scene] pos=(0,0) z=0 visible=1 opacity=255 scale=(1,1) rot=0
  curtainsNode [Node] pos=(320,0) z=1000 visible=1 opacity=255 scale=(1,1) rot=0
    leftCurtainAnchor [Node] pos=(-426,0) z=0 visible=1 opacity=255 scale=(1,1) rot=0
      leftCurtainSprite [Sprite] pos=(0,0) z=0 visible=1 opacity=255 scale=(1,1) rot=0
    rightCurtainAnchor [Node] pos=(426,0) z=0 visible=1 opacity=255 scale=(1,1) rot=0
      rightCurtainSprite [Sprite] pos=(0,0) z=0 visible=1 opacity=255 scale=(1,1) rot=0
    - [SkeletonAnimation] pos=(0,0) z=0 visible=1 opacity=255 scale=(1,1) rot=0 text="0:LoopFast"
)");
    // The log is not cleared during the test, so this covers both layouts and all the frames.
    EXPECT_FALSE(log_.contains("layout:"));
}
