// A modal's own answers: which contexts it fits, when its enabled state counts as changed, and the
// context's "any modal visible" notifications.
#include "tests/userinterface/KVRecordingModals.h"

namespace korvane::test {
namespace {

// Asks single modals and contexts directly for their answers, and uses the queue only where a hide
// has to be reported to a context. Counters on the recording modal and lines in the journal tell a
// real change from a repeated store.
class ModalTest : public FreshModalQueue
{
};

TEST_F(ModalTest, aModalFitsAContextWhenItAllowsEveryKindBitOfIt)
{
    struct Case
    {
        int modalMask;
        int contextMask;
        int answer;
    };
    // The answer is 0 when contextMask has no bit that modalMask lacks, otherwise 1. Mask 1
    // against context 3 lacks bit 2 and waits; mask 5 against context 4 lacks nothing. Mask -1
    // allows everything, and a context of 0 fits any modal.
    const Case kCases[] = {
        {-1, 1, 0}, {-1, 2, 0}, {2, 1, 1}, {2, 2, 0}, {1, 2, 1}, {1, 3, 1},
        {3, 2, 0},  {0, 0, 0},  {2, 0, 0}, {0, 1, 1}, {-1, -1, 0}, {5, 4, 0},
    };
    Journal journal;
    for (const Case& c : kCases)
    {
        SCOPED_TRACE(testing::Message() << "modal " << c.modalMask << " context " << c.contextMask);
        RecordingModal modal("M", journal);
        modal.bitmask = c.modalMask;
        RecordingContext context("C", journal, c.contextMask);
        EXPECT_EQ(modal.wantPromote(&context), c.answer);
        EXPECT_EQ(modal.wantReparent(&context), c.answer);
    }
}

TEST_F(ModalTest, theEnabledStateNotifiesOnlyWhenItsCombinedValueChanges)
{
    Journal journal;
    RecordingModal modal("M", journal);
    EXPECT_FALSE(modal.isEnabled()) << "not enabled before the queue enables it";
    modal.setEnabled(false);
    modal.setEnabled(true);
    EXPECT_EQ(modal.enabledChanges, 0) << "the queue flag kept it disabled throughout";
    // Both flags have to be true for the modal to be enabled. The own flag was set above, so this
    // store completes the pair and is the first to notify.
    modal.setEnabledByModalQueue(true);
    EXPECT_EQ(modal.enabledChanges, 1);
    modal.setEnabledByModalQueue(true);
    modal.setEnabled(true);
    EXPECT_EQ(modal.enabledChanges, 1) << "repeated stores of the same value";
    modal.setEnabled(false);
    // The own flag has already turned the combined value false, so taking the queue's flag away as
    // well does not notify again.
    modal.setEnabledByModalQueue(false);
    EXPECT_EQ(modal.enabledChanges, 2);
    EXPECT_FALSE(modal.isEnabled());
}

TEST_F(ModalTest, anyModalVisibleNotifiesOnceForRepeatedValues)
{
    Journal journal;
    RecordingContext context("C", journal);
    context.setAnyModalVisible(true);
    context.setAnyModalVisible(true);
    context.setAnyModalVisible(false);
    context.setAnyModalVisible(false);
    context.setAnyModalVisible(true);
    EXPECT_EQ(journal.text(), "C any|C none|C any");
}

TEST_F(ModalTest, theDefaultBackButtonStartsAnAnimatedHide)
{
    Journal journal;
    RecordingModal modal("M", journal);
    RecordingContext context("C", journal);
    queue().activateContext(&context);
    queue().enqueueModal(&modal);
    // The modal has to be showing in an active context, because the hide is counted there.
    modal.onBackButtonClicked();
    EXPECT_EQ(journal.text(), "M show|C any|M back|M hide|C none|M dispose");
    EXPECT_EQ(context.hideEnds, 1);
}

} // namespace
} // namespace korvane::test
