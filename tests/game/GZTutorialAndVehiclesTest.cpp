// The gate character's tutorial bubble, the world map's tutorial slot, and the map's vehicles
// driven by their configuration, all on the virtual clock over the stand-in assets.
#include "game/Controllers/UI/GZTutorialNodeController.h"
#include "game/Controllers/UI/GZVehiclesViewController.h"
#include "game/Controllers/UI/GZWorldTutorialViewController.h"
#include "platform/layout/Loader.h"
#include "platform/stage/Label.h"
#include "platform/stage/Widget.h"
#include "tests/game/GZBoardLookFixture.h"
#include "tests/support/KVLogCapture.h"

#include <gtest/gtest.h>

#include <fstream>

namespace korvane::test {
namespace {

using glazons::TutorialNodeController;
using glazons::VehiclesViewController;

// Looks at the direct children first and only then goes deeper, so a shallow match beats one
// further down an earlier branch. The root itself is not tested, and a null root gives null.
stage::Node* find(stage::Node* root, const char* name)
{
    if (root == nullptr)
        return nullptr;
    if (stage::Node* found = root->getChildByName(name))
        return found;
    for (stage::Node* child : root->getChildren())
        if (stage::Node* found = find(child, name))
            return found;
    return nullptr;
}

// A missing node or one that is no label gives a marker text, so it cannot be mistaken for a label
// that is really empty.
std::string textOf(stage::Node* node)
{
    auto* label = dynamic_cast<stage::LabelProtocol*>(node);
    return label != nullptr ? label->getString() : std::string("<not a text>");
}

class TutorialBubbleTest : public BoardLookFixture
{
protected:
    TutorialBubbleTest()
    {
        parent = stage::Node::create();
        scene->addChild(parent.get());
    }
    // The handle holds the node alongside the scene, so tests can go on counting its children
    // after a bubble has left.
    stage::Handle<stage::Node> parent;
};

TEST_F(TutorialBubbleTest, typesPickTheirLayoutAndOnlyTheThirdIsMirrored)
{
    // The numbers in the file names do not follow the types: type 0 uses layout 2 and type 1 uses
    // layout 1. Types outside the known range, such as 7 and -1, fall back to layout 3 without
    // mirroring.
    const std::vector<std::tuple<int, const char*, bool>> cases = {
        {0, "tutorials/TutorialLayout2.csb", false}, {1, "tutorials/TutorialLayout1.csb", false},
        {2, "tutorials/TutorialLayout3.csb", false}, {3, "tutorials/TutorialLayout3.csb", true},
        {4, "tutorials/TutorialLayout4.csb", false}, {7, "tutorials/TutorialLayout3.csb", false},
        {-1, "tutorials/TutorialLayout3.csb", false},
    };
    for (auto [type, file, mirrored] : cases)
    {
        // Starts with the opposite of the expected answer, so a call that leaves the flag
        // untouched fails the check.
        bool isMirrored = !mirrored;
        EXPECT_EQ(TutorialNodeController::layoutForType(type, &isMirrored), file) << type;
        EXPECT_EQ(isMirrored, mirrored) << type;
    }
}

TEST_F(TutorialBubbleTest, aBubbleFadesInWithTheCharacterInstructing)
{
    auto bubble = TutorialNodeController::create(1, "Match three!", parent.get(), false);
    stage::Node* node = bubble->getBubbleNode();
    ASSERT_NE(node, nullptr);
    EXPECT_EQ(node->getParent(), parent.get());
    EXPECT_EQ(node->getLocalZOrder(), 100);
    EXPECT_EQ(find(node, "layout")->getPosition(), stage::Vector2(320.0f, 0.0f));
    EXPECT_EQ(textOf(find(node, "infoText")), "Match three!");
    ASSERT_NE(bubble->getCharacter(), nullptr);
    EXPECT_EQ(bubble->getCharacter()->getParent(), find(node, "characterAnchor"));
    // The animation number is picked from 1 to 7, so the expected name is built from the number
    // that the bubble reports, for example "Instruct03In" for 3.
    EXPECT_EQ(current(bubble->getCharacter()), "Instruct0" + std::to_string(bubble->getAnimationNumber()) + "In");
    EXPECT_GE(bubble->getAnimationNumber(), 1);
    EXPECT_LE(bubble->getAnimationNumber(), 7);
    stage::Node* speech = find(node, "bubble");
    EXPECT_EQ(speech->getOpacity(), 0);
    // Waits used here run 0.05 s past the round figure, so a fade of one second is surely over
    // when it is checked.
    host.advance(1.05);
    EXPECT_EQ(speech->getOpacity(), 255);

    // An empty text is ignored: after a full fade's time the old line still stands.
    bubble->updateTutorialText("");
    host.advance(1.05);
    EXPECT_EQ(textOf(find(node, "infoText")), "Match three!");
    bubble->updateTutorialText("Now a line of four.");
    // The new line is already in place after 0.55 s and fully opaque after 1.05 s, so the text is
    // exchanged around the middle of the fade and not at its end.
    host.advance(0.55);
    EXPECT_EQ(textOf(find(node, "infoText")), "Now a line of four.");
    host.advance(0.5);
    EXPECT_EQ(find(node, "infoText")->getOpacity(), 255);
}

TEST_F(TutorialBubbleTest, theMirroredBubbleStandsAtTheRightEdgeWithItsTextReadable)
{
    auto bubble = TutorialNodeController::create(3, "Over here.", parent.get(), false);
    stage::Node* node = bubble->getBubbleNode();
    EXPECT_EQ(node->getPosition().x, 640.0f);
    EXPECT_EQ(node->getScaleX(), -1.0f);
    float textScale = 1.0f;
    // Multiplies the horizontal scales from the text up to the root of the tree. The bubble's own
    // scale is -1, so a product of 1 means that a node below it is flipped back and the letters
    // read the right way round.
    for (stage::Node* n = find(node, "infoText"); n != nullptr; n = n->getParent())
        textScale *= n->getScaleX();
    EXPECT_EQ(textScale, 1.0f);
    EXPECT_EQ(textOf(find(node, "infoText")), "Over here.");
}

TEST_F(TutorialBubbleTest, twoHidesPlayTheSequenceOnceAndCallOnlyTheFirstCompletion)
{
    auto bubble = TutorialNodeController::create(0, "Bye.", parent.get(), false);
    std::string out = "Instruct0" + std::to_string(bubble->getAnimationNumber()) + "Out";
    // Taken before the bubble is released below. The raw pointer is good only while the bubble's
    // node is still in the tree, so it is read once, during the hide.
    skeleton::SkeletonAnimation* character = bubble->getCharacter();
    int first = 0;
    int second = 0;
    bubble->hide([&first]() { ++first; });
    // A hide that arrives while one is running neither restarts the sequence nor adds its
    // completion; the last checks find this counter still at zero.
    bubble->hide([&second]() { ++second; });
    // The caller may let go of the bubble once it is hiding.
    std::weak_ptr<TutorialNodeController> watched = bubble;
    bubble.reset();
    host.advance(0.55);
    EXPECT_EQ(current(character), out);
    // Adds up to 2.45 s since the hide, when the node must still be there. A tenth of a second
    // later, at 2.55 s, it must be gone, which puts the length of the sequence at about 2.5 s.
    host.advance(1.9);
    EXPECT_EQ(parent->getChildrenCount(), 1u);
    host.advance(0.1);
    EXPECT_EQ(parent->getChildrenCount(), 0u);
    EXPECT_EQ(first, 1);
    EXPECT_EQ(second, 0);
    // Enough time for a second sequence to run out, had the second hide queued one.
    host.advance(3.0);
    EXPECT_EQ(first, 1);
    // Nothing may hold on to the bubble once its hide is done, even though the hide itself kept it
    // alive after the caller let go.
    EXPECT_TRUE(watched.expired());
}

TEST_F(TutorialBubbleTest, theWorldMapKeepsOneBubbleAtATime)
{
    glazons::WorldTutorialViewController world;
    world.setNode(parent.get());
    // Giving the controller its node also raises that node to order 100 among its siblings.
    EXPECT_EQ(parent->getLocalZOrder(), 100);
    world.showFirstLevelTutorial();
    auto first = world.getCurrentTutorial();
    ASSERT_TRUE(first);
    EXPECT_EQ(textOf(find(first->getBubbleNode(), "infoText")),
              "OK smartypants, tap the first level and let's do this.");
    world.showTournamentTutorial();
    auto second = world.getCurrentTutorial();
    EXPECT_NE(second, first);
    // The new bubble does not wait for the old one to leave. Both are under the parent for a
    // while, one appearing and one hiding.
    EXPECT_TRUE(first->isHiding());
    // A little longer than the hide of about 2.5 s, so the first bubble is gone afterwards.
    host.advance(2.6);
    // The first bubble has gone; the one shown after it stays current.
    EXPECT_EQ(parent->getChildrenCount(), 1u);
    // The first bubble finishes hiding after the second has become current, so its completion must
    // not clear a slot that no longer belongs to it.
    EXPECT_EQ(world.getCurrentTutorial(), second);
    EXPECT_EQ(textOf(find(second->getBubbleNode(), "infoText")), "Play a tournament to unlock the next levels!");
    world.hideCurrentTutorial();
    host.advance(2.6);
    EXPECT_FALSE(world.getCurrentTutorial());
    EXPECT_EQ(parent->getChildrenCount(), 0u);
    // Called once more with no bubble current, to cover the empty slot.
    world.hideCurrentTutorial();
}

class VehiclesTest : public BoardLookFixture
{
protected:
    VehiclesTest()
    {
        // The folder carries the name of the running test, so tests do not read each other's
        // configuration.
        folder = ::testing::TempDir() + "vehicles_" +
                 ::testing::UnitTest::GetInstance()->current_test_info()->name() + "/";
        std::string command = "mkdir -p '" + folder + "'";
        EXPECT_EQ(std::system(command.c_str()), 0);
        // The test's own folder is listed first so that the configuration written there is found
        // ahead of the shipped one under data/assets. The other roots supply the layouts and
        // skeletons.
        platform::files::setSearchRoots({folder, sourceDir() + "/assets/files", sourceDir() + "/data/assets"});
        vehicles = layout::Loader::getInstance().createNode("singlePlayerWorld/VehiclesNode.csb");
        scene->addChild(vehicles.get());
    }
    // Removes the configuration but leaves the folder. For a test that wrote none the call fails,
    // and its result is not looked at.
    ~VehiclesTest() override { std::remove((folder + VehiclesViewController::kConfigFile).c_str()); }

    // Replaces whatever an earlier call wrote. The stream closes when the function returns, so the
    // text is on disk before a controller reads it.
    void writeConfig(const std::string& text)
    {
        std::ofstream out(folder + VehiclesViewController::kConfigFile);
        out << text;
    }
    // The idle argument is pasted in as raw JSON, so callers pass a quoted name, an array or even
    // null. The malformed cases depend on that.
    static std::string element(const char* name, const std::string& idle)
    {
        return std::string(R"({"spineDefinition": "spine/world/vehicles/)") + name +
               R"(.json", "spineAtlas": "Glazons/world/vehicles/)" + name +
               R"(.atlas", "spineAnchor": "vehicleAnchor", "inAnimation": "drive_in", "idleAnimation": )" + idle +
               R"(, "outAnimation": "drive_out"})";
    }
    // The position in the array is the world page: 0 is the tractor, 1 the pirate ship and 2 the
    // balloon. The pirate ship has a single idle name while the others have lists, so both forms
    // are read.
    std::string threeVehicles()
    {
        return "[" + element("tractor", R"(["idle_01", "idle_02"])") + ", " + element("pirate_ship", R"("idle")") +
               ", " + element("balloon", R"(["idle_01", "idle_02", "idle_03"])") + "]";
    }
    stage::Node* anchor() { return vehicles->getChildByName("vehicleAnchor"); }

    std::string folder;
    stage::Handle<stage::Node> vehicles;
};

// A file that cannot describe every page's vehicle stops them all, with one line that names the file
// and the fault; no skeleton is asked for (a bad element would ask for the skeleton "").
TEST_F(VehiclesTest, aMissingEmptyOrMalformedConfigurationLeavesTheControllerStoppedWithOneLine)
{
    // A sound element that is put before a bad one in several cases, so the message has to name
    // element 1 and cannot pass by reporting the first.
    const std::string good = element("tractor", R"("idle_01")");
    struct Case
    {
        std::string text;
        std::string problem;
    } cases[] = {
        {"", "missing or empty"},
        {"[]", "an empty array"},
        {"{}", "not an array of vehicles by world page"},
        {"\"tractor\"", "not an array of vehicles by world page"},
        {"[1, 2", "not JSON: Missing a comma or ']' after an array element. at byte 5"},
        {"[1,2,3]", "element 0 is not an object"},
        {"[" + good + ", {\"spineAtlas\": \"a.atlas\"}]", "element 1 has no \"spineDefinition\" name"},
        {"[" + good + ", " + element("balloon", "[]") + "]", "element 1 has an empty \"idleAnimation\" list"},
        {"[" + good + ", " + element("balloon", "[\"idle\", 3]") + "]",
         "element 1 has an \"idleAnimation\" list with an entry that is not a name"},
        {"[" + element("balloon", "null") + "]", "element 0 has no \"idleAnimation\" name or list"},
    };
    // The same file is rewritten for each case and read by a new controller. The cut-off text "[1,
    // 2" is five characters long, so the byte 5 in its message is the end of the input.
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.text);
        writeConfig(c.text);
        // Created before the controller, so that lines written during its construction are caught
        // as well.
        LogCapture log;
        VehiclesViewController controller;
        controller.setNode(vehicles.get());
        controller.worldParallaxChanged(0);
        host.advance(1.0);
        EXPECT_EQ(controller.getState(), VehiclesViewController::StateStopped);
        EXPECT_EQ(controller.getVehicle(), nullptr);
        const std::string line = std::string(VehiclesViewController::kConfigFile) + ": " + c.problem +
                                 "; the map's vehicles stay stopped\n";
        // Counts whole lines that match exactly. Giving the node, changing the page and a second
        // of frames must together log the fault once and not once per attempt.
        int lines = 0;
        for (const LogLine& logged : log.lines())
        {
            EXPECT_EQ(logged.text.find("skeleton"), std::string::npos) << logged.text;
            lines += logged.text == line ? 1 : 0;
        }
        EXPECT_EQ(lines, 1);
    }
    std::remove((folder + VehiclesViewController::kConfigFile).c_str());
    // The file is deleted and the roots are cut down to the empty folder, so the shipped
    // configuration cannot be found in its place.
    platform::files::setSearchRoots({folder});
    VehiclesViewController missing;
    missing.setNode(vehicles.get());
    missing.worldParallaxChanged(1);
    EXPECT_EQ(missing.getState(), VehiclesViewController::StateStopped);
}

TEST_F(VehiclesTest, pagingDuringADriveInLetsItFinishThenTheLastPagesVehicleComes)
{
    writeConfig(threeVehicles());
    VehiclesViewController controller;
    controller.worldParallaxChanged(1);
    // A page change before the node is set starts nothing and does not count as a fault: the state
    // is none, not stopped.
    EXPECT_EQ(controller.getState(), VehiclesViewController::StateNone);  // no node yet
    controller.setNode(vehicles.get());
    controller.worldParallaxChanged(0);
    ASSERT_NE(controller.getVehicle(), nullptr);
    EXPECT_EQ(controller.getVehicle()->getParent(), anchor());
    EXPECT_EQ(controller.getVehicle()->getSkeletonScale(), 0.5f);
    EXPECT_EQ(current(controller.getVehicle()), "drive_in");
    // Two page changes during the drive-in leave the state and the current index alone. Only the
    // last target, 2, is used later, so the pirate ship of page 1 never appears.
    controller.worldParallaxChanged(1);
    controller.worldParallaxChanged(2);
    EXPECT_EQ(controller.getState(), VehiclesViewController::StateDrivingIn);
    EXPECT_EQ(controller.getCurrentIndex(), 0);
    host.advance(1.05);
    // The drive-in takes about a second. As the target has changed by then, the vehicle goes
    // straight out again without idling first.
    EXPECT_EQ(controller.getState(), VehiclesViewController::StateDrivingOut);
    skeleton::SkeletonAnimation* tractor = controller.getVehicle();
    EXPECT_EQ(current(tractor), "drive_out");
    host.advance(1.0);
    EXPECT_EQ(controller.getState(), VehiclesViewController::StateDrivingIn);
    EXPECT_EQ(controller.getCurrentIndex(), 2);
    EXPECT_EQ(controller.getVehicle()->getSkeletonFile(), "spine/world/vehicles/balloon.json");
    // The old vehicle is hidden at the moment of the change but still exists, which is why its
    // pointer can be read here. By the end of the next drive-in it has left the anchor, which then
    // has one child.
    EXPECT_FALSE(tractor->isVisible());
    host.advance(1.05);
    EXPECT_EQ(anchor()->getChildrenCount(), 1u);
    EXPECT_EQ(controller.getState(), VehiclesViewController::StateIdling);
}

TEST_F(VehiclesTest, aClickOnTheIdlingVehicleSendsItOutAndBackAgain)
{
    writeConfig(threeVehicles());
    VehiclesViewController controller;
    controller.setNode(vehicles.get());
    auto* button = dynamic_cast<stage::Widget*>(vehicles->getChildByName("vehicleButton"));
    ASSERT_NE(button, nullptr);
    // A click counts only while a vehicle idles. This one comes before there is a vehicle and the
    // next during the drive-in, and neither changes the state.
    button->releaseUpEvent();
    EXPECT_EQ(controller.getState(), VehiclesViewController::StateNone);
    controller.worldParallaxChanged(1);
    button->releaseUpEvent();
    EXPECT_EQ(controller.getState(), VehiclesViewController::StateDrivingIn);
    host.advance(1.05);
    ASSERT_EQ(controller.getState(), VehiclesViewController::StateIdling);
    button->releaseUpEvent();
    EXPECT_EQ(controller.getState(), VehiclesViewController::StateDrivingOut);
    host.advance(1.0);
    EXPECT_EQ(controller.getState(), VehiclesViewController::StateDrivingIn);
    // The target page has not changed, so the vehicle that comes back in is that of page 1 again.
    EXPECT_EQ(controller.getCurrentIndex(), 1);
    EXPECT_EQ(controller.getVehicle()->getSkeletonFile(), "spine/world/vehicles/pirate_ship.json");

    // Going out for good ends in the stopped state.
    host.advance(1.05);
    // Unlike a click, this leaves no vehicle to follow: once the drive-out is over the controller
    // is stopped and its vehicle pointer is null.
    controller.goOut();
    host.advance(1.05);
    EXPECT_EQ(controller.getState(), VehiclesViewController::StateStopped);
    EXPECT_EQ(controller.getVehicle(), nullptr);
}

TEST_F(VehiclesTest, aMissingSkeletonFallsBackToTheFirstVehicle)
{
    writeConfig("[" + element("tractor", R"("idle_01")") + ", " + element("no_such_vehicle", R"("idle")") + "]");
    VehiclesViewController controller;
    controller.setNode(vehicles.get());
    controller.worldParallaxChanged(1);
    // Page 1 was asked for, but its skeleton does not exist. Both indexes fall back to 0, so the
    // controller does not see a target that differs from the current vehicle and try again.
    EXPECT_EQ(controller.getCurrentIndex(), 0);
    EXPECT_EQ(controller.getTargetIndex(), 0);
    EXPECT_EQ(controller.getVehicle()->getSkeletonFile(), "spine/world/vehicles/tractor.json");
    host.advance(1.05);
    EXPECT_EQ(controller.getState(), VehiclesViewController::StateIdling);
}

TEST_F(VehiclesTest, idleAnimationsPlayInTurnAndStartAgainAtTheFirst)
{
    writeConfig(threeVehicles());
    VehiclesViewController controller;
    controller.setNode(vehicles.get());
    controller.worldParallaxChanged(2);
    host.advance(1.05);
    std::vector<std::string> seen;
    // Sampling starts 0.05 s into the first idle and then goes by whole seconds, one idle each.
    // Five samples over three names pass the end of the list and show the wrap to the first.
    for (int i = 0; i < 5; ++i)
    {
        seen.push_back(current(controller.getVehicle()));
        host.advance(1.0);
    }
    EXPECT_EQ(seen, (std::vector<std::string>{"idle_01", "idle_02", "idle_03", "idle_01", "idle_02"}));

    // A single idle name plays again and again.
    controller.worldParallaxChanged(1);
    // Leaves time for three steps of about a second each, with the usual margin: an idle still
    // playing, the drive-out and the next drive-in.
    host.advance(1.0 + 1.0 + 1.05);
    EXPECT_EQ(controller.getState(), VehiclesViewController::StateIdling);
    host.advance(1.0);
    EXPECT_EQ(current(controller.getVehicle()), "idle");
}

TEST_F(VehiclesTest, theShippedConfigurationDrivesItsFirstVehicle)
{
    // The test folder is not among the roots here, so the configuration that is read is the
    // shipped one. Only page 0 is tried, and it has to reach the idling state.
    platform::files::setSearchRoots({sourceDir() + "/data/assets", sourceDir() + "/assets/files"});
    VehiclesViewController controller;
    controller.setNode(vehicles.get());
    controller.worldParallaxChanged(0);
    ASSERT_NE(controller.getVehicle(), nullptr);
    host.advance(1.05);
    EXPECT_EQ(controller.getState(), VehiclesViewController::StateIdling);
}

} // namespace
} // namespace korvane::test
