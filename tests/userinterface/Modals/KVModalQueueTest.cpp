// The modal queue's decisions, scenario by scenario, on plain modals whose show and hide are over at
// once: who shows when, who is enabled, what a context switch or removal does to shown modals.
#include "tests/support/KVAssertGuard.h"
#include "tests/userinterface/KVRecordingModals.h"
#include "utility/KVAssertException.h"

#include <functional>
#include <string>

namespace korvane::test {
namespace {

using userinterface::ModalQueue;

// "A on" / "A off": whether the modal counts as enabled now.
struct World
{
    // Declared first and so destroyed last. The contexts below are destroyed before the modals, so
    // a context that disposes its modals on the way out still finds them alive, and both can still
    // write here.
    Journal journal;
    // Single letters, because names() strings them together without a separator.
    RecordingModal a{"A", journal}, b{"B", journal}, c{"C", journal}, x{"X", journal};
    // The last argument is the kind mask. The screen and the other context share kind 1, so a
    // modal that fits one fits the other; the level has kind 2 and tells level-only modals apart.
    RecordingContext screen{"screen", journal, 1};
    RecordingContext other{"other", journal, 1};
    RecordingContext level{"level", journal, 2};

    // Writes the state into the same journal as the events, so that the expected text also fixes
    // when it was asked.
    void note(const RecordingModal& modal, const char* name)
    {
        journal.add(std::string(name) + (modal.isEnabled() ? " on" : " off"));
    }
    void note(const std::string& text) { journal.add(text); }
    static std::string names(const std::vector<userinterface::Modal*>& modals)
    {
        std::string out;
        for (auto* modal : modals)
            out += modal->getContextName();
        // A dash stands for an empty list, so that "pending -" is seen to be checked. Two modals
        // read as "BA", in list order.
        return out.empty() ? "-" : out;
    }
};

struct Scenario
{
    const char* name;
    // Gets all its state through the two arguments. The functions capture nothing, so one table
    // can serve every run with a fresh World.
    std::function<void(World&, ModalQueue&)> run;
    // Compared as a whole, entries joined by a bar. Modals write lines such as "A show"; a context
    // writes "any" or "none" when its visibility changes. A missing or extra event fails the
    // scenario just as a wrong order does.
    const char* journal;
};

const Scenario kScenarios[] = {
    {"an enqueued modal shows after the previous one hid and was disposed",
     [](World& w, ModalQueue& q) {
         q.activateContext(&w.screen);
         // A context is active and nothing shows, so A shows inside this call, while B, enqueued
         // next, has to wait.
         q.enqueueModal(&w.a);
         q.enqueueModal(&w.b);
         w.note("waiting");
         // Hiding these modals is over at once, so the whole chain runs within this call: the
         // context is told that nothing is visible, A is disposed, and only then B shows.
         w.a.hideModal(false);
     },
     "A show|screen any|waiting|A hide|screen none|A dispose|B show|screen any"},
    {"equal priorities show first in, first out",
     [](World& w, ModalQueue& q) {
         q.activateContext(&w.screen);
         // X takes the place on the screen, so that A and B really wait and their order can be
         // seen.
         q.enqueueModal(&w.x);
         q.enqueueModal(&w.a);
         q.enqueueModal(&w.b);
         w.x.hideModal(false);
         w.a.hideModal(false);
     },
     "X show|screen any|X hide|screen none|X dispose|A show|screen any|A hide|screen none|A dispose|B show|screen any"},
    {"a higher priority jumps ahead of those waiting",
     [](World& w, ModalQueue& q) {
         q.activateContext(&w.screen);
         q.enqueueModal(&w.x);
         q.enqueueModal(&w.a);
         // Set before the insertion, which compares priorities: B goes ahead of A in the pending
         // list but does not displace the shown X.
         w.b.priority = 5;
         q.enqueueModal(&w.b);
         w.note("pending " + World::names(q.getPendingModals()));
         w.x.hideModal(false);
     },
     "X show|screen any|pending BA|X hide|screen none|X dispose|B show|screen any"},
    {"a pending modal whose priority rose meanwhile goes ahead at the next insertion",
     [](World& w, ModalQueue& q) {
         q.activateContext(&w.screen);
         q.enqueueModal(&w.x);
         q.enqueueModal(&w.a);
         q.enqueueModal(&w.b);
         // Raising the priority of a waiting modal moves nothing by itself. Inserting C orders the
         // list again, from A B to B A C, and the equal A and C stay in the order they came.
         w.b.priority = 5;
         q.enqueueModal(&w.c);
         w.note("pending " + World::names(q.getPendingModals()));
     },
     "X show|screen any|pending BAC"},
    {"a modal pushed over a shown one disables it until the pushed one hid",
     [](World& w, ModalQueue& q) {
         q.activateContext(&w.screen);
         q.enqueueModal(&w.a);
         w.note(w.a, "A");
         // A push does not wait for A to hide. The screen already has a visible modal, so no
         // second "screen any" follows, and only the top modal counts as enabled.
         q.pushModal(&w.b);
         w.note(w.a, "A");
         w.note(w.b, "B");
         // A still shows beneath, so the context does not report "none". A becomes enabled again
         // without showing anew.
         w.b.hideModal(false);
         w.note(w.a, "A");
     },
     "A show|screen any|A on|B show|A off|B on|B hide|B dispose|A on"},
    {"a modal that keeps waiting does not block a later one",
     [](World& w, ModalQueue& q) {
         q.activateContext(&w.screen);
         // An answer of 1 means wait. The queue passes over A, shows B and keeps A in the pending
         // list to be asked again.
         w.a.promote = 1;
         q.enqueueModal(&w.a);
         q.enqueueModal(&w.b);
         w.note("pending " + World::names(q.getPendingModals()));
     },
     "B show|screen any|pending A"},
    {"a modal that answers 2 or more to promotion leaves the pending list unshown",
     [](World& w, ModalQueue& q) {
         w.a.promote = 2;
         w.b.promote = 7;
         // Both are enqueued before a context exists, so they are asked at the activation. They
         // then leave the list without a show and without a dispose entry: the queue lets them go
         // but does not dispose them.
         q.enqueueModal(&w.a);
         q.enqueueModal(&w.b);
         q.activateContext(&w.screen);
         w.note("pending " + World::names(q.getPendingModals()));
     },
     "pending -"},
    {"a modal that is not reused waits again after its hide and shows again",
     [](World& w, ModalQueue& q) {
         q.activateContext(&w.screen);
         // With this flag false the hide does not end in a dispose. The modal goes back to the
         // pending list and, as nothing else waits, shows again within the same call.
         w.a.reuse = false;
         q.enqueueModal(&w.a);
         w.a.hideModal(false);
     },
     "A show|screen any|A hide|screen none|A show|screen any"},
    {"a context switch moves a default modal and shows it again there",
     [](World& w, ModalQueue& q) {
         q.activateContext(&w.screen);
         q.enqueueModal(&w.a);
         // A is taken along, not hidden: it reports "reshow", there is no hide line, and the old
         // context is not told "none".
         q.activateContext(&w.other);
         w.note("screen " + World::names(q.getShownModals(&w.screen)) + " other " +
                World::names(q.getShownModals(&w.other)));
         w.note(w.a, "A");
     },
     "A show|screen any|A reshow|other any|screen - other A|A on"},
    {"a modal that stays in the old context waits there, disabled, and the new context shows others",
     [](World& w, ModalQueue& q) {
         q.activateContext(&w.screen);
         q.enqueueModal(&w.a);
         // Set after the show, because the question is put at the context switch. A stays in the
         // screen's list, where it is no longer enabled.
         w.a.reparent = 1;
         q.activateContext(&w.other);
         w.note(w.a, "A");
         q.enqueueModal(&w.b);
         // B has the default answer and moves back along with the switch, landing on top of A,
         // which had stayed: hence "AB".
         q.activateContext(&w.screen);
         w.note("screen " + World::names(q.getShownModals(&w.screen)));
     },
     "A show|screen any|A off|B show|other any|B reshow|screen AB"},
    {"reparent code 2 hides at once and waits again; code 3 hides at once and disposes",
     [](World& w, ModalQueue& q) {
         q.activateContext(&w.screen);
         q.enqueueModal(&w.a);
         q.pushModal(&w.b);
         // Both codes end in hideNow and differ in what follows. A returns to the pending list and
         // shows in the new context, while B is disposed.
         w.a.reparent = 2;
         w.b.reparent = 3;
         q.activateContext(&w.other);
     },
     "A show|screen any|B show|A hideNow|B hideNow|B dispose|A show|other any"},
    {"removing the active context hides and disposes its modals without reports; the next one waits",
     [](World& w, ModalQueue& q) {
         q.activateContext(&w.screen);
         q.enqueueModal(&w.a);
         q.pushModal(&w.b);
         // The modals go from the bottom up, each hidden at once and then disposed. The removed
         // context gets no "none" line.
         q.removeContext(&w.screen);
         w.note(q.getActiveContext() == nullptr ? "no context" : "a context");
         // An enqueued modal is kept while no context is active and shows at the next activation.
         q.enqueueModal(&w.c);
         w.note("waiting");
         q.activateContext(&w.other);
     },
     "A show|screen any|B show|A hideNow|A dispose|B hideNow|B dispose|no context|waiting|C show|other any"},
    {"a paused queue waits and shows the first waiting modal once unpaused",
     [](World& w, ModalQueue& q) {
         q.activateContext(&w.screen);
         q.setPaused(true);
         q.enqueueModal(&w.a);
         q.enqueueModal(&w.b);
         w.note("paused");
         // Unpausing shows A alone; B goes on waiting because A now occupies the context.
         q.setPaused(false);
     },
     "paused|A show|screen any"},
    {"a level-only modal waits on a screen and shows on the level",
     [](World& w, ModalQueue& q) {
         q.activateContext(&w.screen);
         // Mask 2 does not cover the screen's kind 1, so A waits; it does cover the level's kind
         // 2, so A shows there.
         w.a.bitmask = 2;
         q.enqueueModal(&w.a);
         w.note("waiting");
         q.activateContext(&w.level);
     },
     "waiting|A show|level any"},
    {"a disabled queue enables nobody; enabling it again enables the top modal",
     [](World& w, ModalQueue& q) {
         q.activateContext(&w.screen);
         q.enqueueModal(&w.a);
         q.pushModal(&w.b);
         // A disabled queue takes the enabled state even from the top modal. Enabling it again
         // gives it back to B alone, as A still lies beneath.
         q.setEnabled(false);
         w.note(w.b, "B");
         q.setEnabled(true);
         w.note(w.a, "A");
         w.note(w.b, "B");
     },
     "A show|screen any|B show|B off|A off|B on"},
    {"the back key goes to the top modal only, and only while one shows",
     [](World& w, ModalQueue& q) {
         q.activateContext(&w.screen);
         w.note(q.onBackButtonClicked() ? "taken" : "not taken");
         q.enqueueModal(&w.a);
         q.pushModal(&w.b);
         // The call runs before its result is noted, so B's back, hide and dispose lines stand
         // ahead of "taken". A, below it, gets no back line.
         w.note(q.onBackButtonClicked() ? "taken" : "not taken");
     },
     "not taken|A show|screen any|B show|B back|B hide|B dispose|taken"},
    {"the active context's name is that of its bottom modal, empty without one",
     [](World& w, ModalQueue& q) {
         q.activateContext(&w.screen);
         w.note("[" + q.getActiveContextName() + "]");
         q.enqueueModal(&w.a);
         q.pushModal(&w.b);
         // The brackets make an empty name visible. With A and B showing, the name is A's, the
         // bottom one, although B is on top.
         w.note("[" + q.getActiveContextName() + "]");
         // Reaches every shown modal, from the bottom up.
         q.onApplicationSizeChanged();
     },
     "[]|A show|screen any|B show|[A]|A size|B size"},
    {"a modal pushed while no context is active is disposed and not shown by the next one",
     [](World& w, ModalQueue& q) {
         // Unlike enqueueModal, a push does not wait for a context: without one the modal is
         // disposed at once. It is also a failed check, which throws when checks are set to throw,
         // as a test below shows.
         q.pushModal(&w.a);
         w.note("pending " + World::names(q.getPendingModals()));
         q.activateContext(&w.screen);
         w.note("shown " + World::names(q.getShownModals(&w.screen)));
     },
     "A dispose|pending -|shown -"},
    {"between two screens a push is refused while what was enqueued waits for the next one",
     [](World& w, ModalQueue& q) {
         q.activateContext(&w.screen);
         q.removeContext(&w.screen);
         // Enqueue and push are put side by side in the same gap: A is kept for the next context,
         // B is disposed on the spot.
         q.enqueueModal(&w.a);
         q.pushModal(&w.b);
         q.activateContext(&w.other);
         w.note("shown " + World::names(q.getShownModals(&w.other)));
     },
     "B dispose|A show|other any|shown A"},
};

class ModalQueueScenarioTest : public FreshModalQueue
{
};

TEST_F(ModalQueueScenarioTest, everyScenarioGivesItsJournal)
{
    for (const Scenario& scenario : kScenarios)
    {
        SCOPED_TRACE(scenario.name);
        // The queue is shared by all scenarios, so each starts from an empty one.
        queue().reset();
        World world;
        scenario.run(world, queue());
        EXPECT_EQ(world.journal.text(), scenario.journal);
        // Empties the queue while the World's modals still exist, as they are locals of this
        // round. The journal has been compared by now, so disposals written here do not count.
        queue().reset();
    }
}

TEST_F(ModalQueueScenarioTest, nullArgumentsAndReportsWithoutContextChangeNothing)
{
    World w;
    queue().enqueueModal(nullptr);
    queue().activateContext(nullptr);
    queue().removeContext(nullptr);
    // Reports for a real modal while no context is active have nothing to be counted against and
    // must leave the lists and the journal as they are.
    queue().onModalShowStarted(&w.a);
    queue().onModalHideFinished(&w.a);
    EXPECT_TRUE(queue().getPendingModals().empty());
    EXPECT_EQ(queue().getActiveContext(), nullptr);
    EXPECT_EQ(w.journal.text(), "");
    queue().activateContext(&w.screen);
    // With a context active, a null report must not mark it as having a visible modal.
    queue().onModalShowStarted(nullptr);
    EXPECT_FALSE(w.screen.isAnyModalVisible());
}

TEST_F(ModalQueueScenarioTest, aPushWithoutContextFailsTheCheckWhenChecksThrow)
{
    // Failed checks throw while this object lives. It has to be made before the pushes, which
    // without it end in a quiet dispose.
    AssertThrowingScope throwing;
    World w;
    EXPECT_THROW(queue().pushModal(&w.a), utility::AssertException);
    EXPECT_THROW(queue().pushModal(nullptr), utility::AssertException);
}

TEST_F(ModalQueueScenarioTest, theContextHearsEveryShowAndHideOfItsModals)
{
    World w;
    queue().activateContext(&w.screen);
    queue().enqueueModal(&w.a);
    queue().pushModal(&w.b);
    // Hidden from the top down, so that each hide leaves the other modal untouched and both are
    // counted on the same context.
    w.b.hideModal(false);
    w.a.hideModal(false);
    EXPECT_EQ(w.screen.showStarts, 2);
    EXPECT_EQ(w.screen.showEnds, 2);
    EXPECT_EQ(w.screen.hideStarts, 2);
    EXPECT_EQ(w.screen.hideEnds, 2);
    // Visible from the first show to the last hide, told once each way.
    EXPECT_EQ(w.journal.text(), "A show|screen any|B show|B hide|B dispose|A hide|screen none|A dispose");
}

TEST_F(ModalQueueScenarioTest, aDestroyedContextLeavesTheQueueAndDisposesItsModals)
{
    World w;
    {
        // Lives in this inner scope and goes away while A still shows in it, whereas A belongs to
        // the World and outlives it.
        RecordingContext passing("passing", w.journal);
        queue().activateContext(&passing);
        queue().enqueueModal(&w.a);
    }
    EXPECT_EQ(queue().getActiveContext(), nullptr);
    // The same lines as an explicit removal gives: A is hidden at once and disposed, and the
    // context itself is not told "none".
    EXPECT_EQ(w.journal.text(), "A show|passing any|A hideNow|A dispose");
}

// Keeps itself alive until it is disposed, as the engine's dialogs do; it may own another modal,
// which goes with it.
class SelfOwnedModal : public RecordingModal
{
public:
    // The counter belongs to the test and outlives the modals. It rises here and falls in the
    // destructor, so the test can see deletions that leave no journal line.
    SelfOwnedModal(std::string name, Journal& journal, int& alive)
        : RecordingModal(std::move(name), journal), m_alive(alive)
    {
        ++m_alive;
    }
    ~SelfOwnedModal() override
    {
        --m_alive;
        // Deletes the owned modal directly, without its onDispose, so it leaves the count but
        // writes no dispose line. Deleting null is harmless when nothing is owned.
        delete owned;
    }
    void onDispose() override
    {
        // Has to come first: it still uses the object, which after the delete may not be touched
        // again.
        RecordingModal::onDispose();
        delete this;
    }
    // Owning pointer, deleted by the destructor, so what it points to has to come from new.
    SelfOwnedModal* owned = nullptr;

private:
    int& m_alive;
};

TEST_F(ModalQueueScenarioTest, aResetDisposesEveryModalStillListedOnceAndNoneThatWentAway)
{
    World w;
    int alive = 0;
    queue().activateContext(&w.screen);
    // Allocated with new because onDispose deletes the object; one on the stack would be deleted
    // wrongly.
    auto* shown = new SelfOwnedModal("S", w.journal, alive);
    auto* waiting = new SelfOwnedModal("W", w.journal, alive);
    queue().enqueueModal(shown);
    queue().enqueueModal(waiting);
    // Enqueued a second time on purpose: the reset must still dispose it once, for a second call
    // would reach a deleted object.
    queue().enqueueModal(waiting);
    // The shown one owns a pending one: disposing it takes that one along, which then is not
    // disposed again.
    shown->owned = new SelfOwnedModal("O", w.journal, alive);
    queue().enqueueModal(shown->owned);
    queue().enqueueModal(&w.a);
    {
        // Is destroyed at the end of this scope while it is pending. The reset must not reach it,
        // so no "G dispose" may appear.
        RecordingModal gone("G", w.journal);
        queue().enqueueModal(&gone);
    }
    // S, W and the owned O. A and G are plain modals and do not count.
    ASSERT_EQ(alive, 3);
    w.journal.clear();

    queue().reset();
    // The shown modal goes first, then the pending ones in order. O has no line because S deletes
    // it.
    EXPECT_EQ(w.journal.text(), "S dispose|W dispose|A dispose");
    EXPECT_EQ(alive, 0);
    EXPECT_TRUE(queue().getPendingModals().empty());
    EXPECT_TRUE(queue().getShownModals(&w.screen).empty());
    EXPECT_EQ(queue().getActiveContext(), nullptr);
    // A fresh queue: the next context shows the next modal.
    queue().activateContext(&w.other);
    // Cleared after the activation, so that the last check sees just what enqueueing B causes.
    w.journal.clear();
    queue().enqueueModal(&w.b);
    EXPECT_EQ(w.journal.text(), "B show|other any");
}

TEST_F(ModalQueueScenarioTest, aModalThatGoesAwayLeavesThePendingAndShownLists)
{
    World w;
    queue().activateContext(&w.screen);
    {
        // Both modals are destroyed when this scope ends, the waiting one first, as locals go in
        // reverse order.
        RecordingModal shown("S", w.journal);
        RecordingModal waiting("W", w.journal);
        queue().enqueueModal(&shown);
        queue().enqueueModal(&waiting);
        queue().enqueueModal(&w.a);
        ASSERT_EQ(queue().getShownModals(&w.screen).size(), 1u);
        ASSERT_EQ(queue().getPendingModals().size(), 2u);
    }
    EXPECT_TRUE(queue().getShownModals(&w.screen).empty());
    ASSERT_EQ(queue().getPendingModals().size(), 1u);
    // Losing the shown modal by its destruction does not let the next one show: A is still
    // pending.
    EXPECT_EQ(queue().getPendingModals().front(), &w.a);
}

} // namespace
} // namespace korvane::test
