// Hands the network client's finished answers to the main thread one a frame. An answer's
// completion can be heavy (a level file parsed and checked, a configuration stored); several that
// finish together would otherwise all be completed in the frame after, one long frame instead of
// several short ones. While held (the start-up has not made every service an answer may reach yet)
// answers wait, and the first frame after the release completes the first of them.
#pragma once

#include <cstddef>
#include <functional>
#include <memory>

namespace stage {
class Scheduler;
}

namespace korvane::glazons {

class AnswerPacer : public std::enable_shared_from_this<AnswerPacer>
{
public:
    using Pending = std::function<std::size_t()>;
    using CompleteOne = std::function<void()>;

    // Pending counts the finished answers; CompleteOne completes the oldest. Both run on the main
    // thread only.
    static std::shared_ptr<AnswerPacer> create(stage::Scheduler& scheduler, Pending pending, CompleteOne completeOne,
                                               bool held);

    // Any thread: an answer has finished.
    void onFinished();
    // Main thread.
    void setHeld(bool held);
    bool isHeld() const { return m_held; }

private:
    AnswerPacer(stage::Scheduler& scheduler, Pending pending, CompleteOne completeOne, bool held);
    // Main thread: completes one answer and comes back on the next frame while more wait.
    void pump();
    void post();

    stage::Scheduler& m_scheduler;
    Pending m_pending;
    CompleteOne m_completeOne;
    bool m_held;
    // Main thread: a pump is queued for a coming frame.
    bool m_pumping = false;
};

} // namespace korvane::glazons
