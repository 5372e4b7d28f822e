/*
 * Checks when a suggestions controller gives a hint and what it does to its four parts: chooser,
 * indicator, tutorial and outliner. The parts are replaced by versions that write to one shared
 * journal, so the tests can compare the order of calls across them. Enabling starts a timer in the
 * director's scheduler, and when it fires the controller chooses a move, outlines it and shows the
 * tutorial. Disabling clears the hint and ends that period. The headless host supplies the frames
 * that make the timer run.
 */
#include "levelnodes/Controllers/KVSuggestionsController.h"

#include "collapse/KVSwap.h"
#include "levelnodes/Controllers/KVMoveChooser.h"
#include "levelnodes/Controllers/KVMoveIndicator.h"
#include "levelnodes/Controllers/KVMoveTutorial.h"
#include "levelnodes/Controllers/KVShapeOutliner.h"
#include "platform/stage/Director.h"
#include "platform/stage/HeadlessHost.h"
#include "platform/stage/Scene.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace korvane::test {
namespace {

using Journal = std::vector<std::string>;

// Returns the same move at every call, which may be null to play a board without moves. The base
// gets no view, since choosing does not look at a board here.
class ScriptedChooser : public levelnodes::MoveChooser
{
public:
    ScriptedChooser(Journal& journal, std::shared_ptr<collapse::Move> move)
        : MoveChooser(nullptr), m_journal(journal), m_move(std::move(move))
    {
    }
    // The destructors of the parts write to the journal too, which reveals the order of deletion.
    // The journal is held by reference and has to outlive them.
    ~ScriptedChooser() override { m_journal.push_back("~chooser"); }
    std::shared_ptr<collapse::Move> chooseMove() override
    {
        m_journal.push_back("choose");
        return m_move;
    }

private:
    Journal& m_journal;
    std::shared_ptr<collapse::Move> m_move;
};

class RecordingIndicator : public levelnodes::MoveIndicator
{
public:
    explicit RecordingIndicator(Journal& journal) : MoveIndicator(nullptr), m_journal(journal) {}
    ~RecordingIndicator() override { m_journal.push_back("~indicator"); }
    // Records without calling the base, which was given no view to work on.
    void clearSuggestion() override { m_journal.push_back("clearSuggestion"); }

private:
    Journal& m_journal;
};

class RecordingTutorial : public levelnodes::MoveTutorial
{
public:
    RecordingTutorial(Journal& journal, stage::Node* node) : MoveTutorial(node), m_journal(journal) {}
    ~RecordingTutorial() override { m_journal.push_back("~tutorial"); }
    // Unlike the other overrides this one goes on to the base, so the tutorial's own clearing
    // still runs on its node.
    void clearTutorial() override
    {
        m_journal.push_back("clearTutorial");
        MoveTutorial::clearTutorial();
    }
    void showTutorial(levelnodes::MoveChooser*) override { m_journal.push_back("showTutorial"); }

private:
    Journal& m_journal;
};

class RecordingOutliner : public levelnodes::ShapeOutliner
{
public:
    RecordingOutliner(Journal& journal, stage::Node* node) : ShapeOutliner(node, 64.0f, nullptr), m_journal(journal) {}
    ~RecordingOutliner() override { m_journal.push_back("~outliner"); }
    void outlineMatch(std::shared_ptr<collapse::Match>) override { m_journal.push_back("outline"); }
    void clearOutline() override { m_journal.push_back("clearOutline"); }

private:
    Journal& m_journal;
};

// Supplies a chosen interval and delay and counts the finished hints. The parts are created here
// and handed to the base, which deletes them in its destructor.
class TimedController : public levelnodes::SuggestionsController
{
public:
    TimedController(Journal& journal, std::shared_ptr<collapse::Move> move, stage::Node* tutorialNode,
                    stage::Node* outlineNode, float interval, float delay)
        : SuggestionsController(new ScriptedChooser(journal, std::move(move)), new RecordingIndicator(journal),
                                new RecordingTutorial(journal, tutorialNode), new RecordingOutliner(journal, outlineNode)),
          m_interval(interval), m_delay(delay)
    {
    }
    // The value is set after the base constructor has run, so it takes effect for calls made on
    // the finished object, such as those from setEnabled.
    float getSugestionInverval() override { return m_interval; }
    float getSuggestionDelay() override { return m_delay; }
    void suggestionMade() override { ++made; }

    int made = 0;

private:
    float m_interval;
    float m_delay;
};

class SuggestionsControllerTest : public ::testing::Test
{
protected:
    SuggestionsControllerTest()
    {
        scene = stage::Scene::create();
        stage::Director::getInstance().runWithScene(scene.get());
        tutorialNode = stage::Node::create();
        outlineNode = stage::Node::create();
        scene->addChild(tutorialNode.get());
        scene->addChild(outlineNode.get());
    }
    // The controller goes first because its destructor still clears the tutorial and outline nodes
    // and stops the timer. The nodes and the scene follow, and the drained pool lets go of what
    // was waiting for release.
    ~SuggestionsControllerTest() override
    {
        controller.reset();
        scene->removeAllChildren();
        scene.reset();
        stage::ReleasePool::instance().drain();
    }

    void make(float interval, float delay, std::shared_ptr<collapse::Move> move = swap())
    {
        controller = std::make_unique<TimedController>(journal, std::move(move), tutorialNode.get(),
                                                       outlineNode.get(), interval, delay);
    }
    // Built without a match, which is enough here because the recording outliner does not look at
    // what it is given.
    static std::shared_ptr<collapse::Swap> swap()
    {
        return std::make_shared<collapse::Swap>(collapse::Point(0, 0), collapse::Point(1, 0));
    }
    int count(const std::string& entry) const { return static_cast<int>(std::count(journal.begin(), journal.end(), entry)); }
    bool scheduled() const
    {
        // The timer is found by its name together with the controller's address. The name has to
        // equal the controller's own exactly, or the checks that expect no timer would pass
        // without proving anything.
        return stage::Director::getInstance().getScheduler().isScheduled("suggestions_sheduler", controller.get());
    }

    stage::HeadlessHost host;
    stage::Handle<stage::Scene> scene;
    stage::Handle<stage::Node> tutorialNode;
    stage::Handle<stage::Node> outlineNode;
    Journal journal;
    std::unique_ptr<TimedController> controller;
};

TEST_F(SuggestionsControllerTest, EnablingTwiceSchedulesOnceAndDisablingTwiceDoesNothing)
{
    make(3.0f, 5.0f);
    EXPECT_FALSE(controller->isEnabled());
    controller->setEnabled(false);
    EXPECT_EQ(count("clearSuggestion"), 0) << "disabling a disabled controller passes nothing on";

    controller->setEnabled(true);
    controller->setEnabled(true);
    EXPECT_TRUE(scheduled());
    // Twenty seconds leave room for several intervals of 3 s after the 5 s delay, so a second
    // timer or a repeated hint would raise the count.
    host.advance(20.0);
    EXPECT_EQ(count("choose"), 1);

    controller->setEnabled(false);
    controller->setEnabled(false);
    EXPECT_FALSE(scheduled());
    EXPECT_EQ(count("clearSuggestion"), 1);
    EXPECT_EQ(count("clearTutorial"), 1);
}

TEST_F(SuggestionsControllerTest, FirstRunComesAfterTheDelayOrAtTheNextFrame)
{
    struct Case
    {
        float interval;
        float delay;
        double quiet;   // time without a hint
        double shownBy; // time by which the hint has come
    };
    // A delay above zero sets the first run by itself: with interval 3 and delay 5 the hint comes
    // at about 5 s, not 8. Without a delay the interval counts, about 1 s in the second case, and
    // with both at zero the hint waits for the next frame of 1/60 s.
    const Case cases[] = {{3.0f, 5.0f, 4.9, 5.05}, {1.0f, 0.0f, 0.95, 1.05}, {0.0f, 0.0f, 0.0, 1.0 / 60.0}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "interval " << c.interval << " delay " << c.delay);
        journal.clear();
        make(c.interval, c.delay);
        controller->setEnabled(true);
        // In the last case no time passes before the check, which shows that setEnabled alone does
        // not choose a move.
        if (c.quiet > 0.0)
            host.advance(c.quiet);
        EXPECT_EQ(count("choose"), 0);
        host.advance(c.shownBy - c.quiet);
        EXPECT_EQ(count("choose"), 1);
        // Destroyed here so that its closing entries reach the journal before the next round
        // clears it.
        controller.reset();
    }
}

TEST_F(SuggestionsControllerTest, OneHintPerEnabledPeriod)
{
    make(0.0f, 0.0f);
    controller->setEnabled(true);
    // Even with an interval of zero, ten seconds bring a single hint; the next one takes a new
    // enabled period.
    host.advance(10.0);
    const Journal hint = {"choose", "outline", "showTutorial"};
    EXPECT_EQ(journal, hint);
    EXPECT_EQ(controller->made, 1);
    EXPECT_TRUE(controller->isSuggestionShown());
    EXPECT_TRUE(controller->getCurrentSwap());

    // The recording outliner draws nothing, so a child is planted to show that disabling empties
    // its node.
    outlineNode->addChild(stage::Node::create());
    controller->setEnabled(false);
    EXPECT_FALSE(controller->isSuggestionShown());
    EXPECT_FALSE(controller->getCurrentSwap());
    // The outliner is emptied directly, not through its clearOutline.
    EXPECT_EQ(outlineNode->getChildrenCount(), 0u);
    EXPECT_EQ(count("clearOutline"), 0);

    controller->setEnabled(true);
    host.step();
    EXPECT_EQ(count("choose"), 2);
    EXPECT_EQ(controller->made, 2);
}

TEST_F(SuggestionsControllerTest, WithoutAMoveTheTutorialStillRunsAndTheHintCounts)
{
    make(0.0f, 0.0f, nullptr);
    controller->setEnabled(true);
    host.step();
    // No outline entry appears for a null move, yet the hint is finished and counted.
    const Journal hint = {"choose", "showTutorial"};
    EXPECT_EQ(journal, hint);
    EXPECT_EQ(controller->made, 1);
    EXPECT_FALSE(controller->getCurrentSwap());
}

TEST_F(SuggestionsControllerTest, RefreshWithoutRestartHintsAtOnceWithoutTimer)
{
    make(3.0f, 5.0f);
    controller->setEnabled(true);
    host.advance(6.0);
    // The hint comes inside this call, with no time advanced: the count goes from 1 to 2. The
    // controller stays enabled but has no timer afterwards.
    controller->refreshSuggestion(false);
    EXPECT_EQ(count("choose"), 2);
    EXPECT_TRUE(controller->isEnabled());
    EXPECT_FALSE(scheduled());

    // Restarting waits for the full delay of 5 s again: nothing after 4.9 s, the third choice by
    // 5.1 s.
    controller->refreshSuggestion(true);
    EXPECT_TRUE(scheduled());
    host.advance(4.9);
    EXPECT_EQ(count("choose"), 2);
    host.advance(0.2);
    EXPECT_EQ(count("choose"), 3);
}

TEST_F(SuggestionsControllerTest, DestructorDisablesThenDeletesThePartsInOrder)
{
    make(0.0f, 0.0f);
    controller->setEnabled(true);
    host.step();
    journal.clear();
    // The address is kept as a scheduler key for the check after the deletion and must not be
    // dereferenced then.
    void* key = controller.get();
    controller.reset();
    // Disabling comes first, so the indicator and the tutorial are cleared while they still exist;
    // the parts are then deleted in the order in which the constructor took them.
    const Journal expected = {"clearSuggestion", "clearTutorial", "~chooser", "~indicator", "~tutorial", "~outliner"};
    EXPECT_EQ(journal, expected);
    EXPECT_FALSE(stage::Director::getInstance().getScheduler().isScheduled("suggestions_sheduler", key));
}

TEST_F(SuggestionsControllerTest, AControllerWithoutPartsKeepsItsTimingAndShowsNothing)
{
    // Built without parts and with the base class's own timing, which brings the hint within 6 s.
    // It then counts as shown although there is no swap.
    levelnodes::SuggestionsController bare;
    bare.setEnabled(true);
    host.advance(6.0);
    EXPECT_TRUE(bare.isSuggestionShown());
    EXPECT_FALSE(bare.getCurrentSwap());
}

} // namespace
} // namespace korvane::test
