// A one-shot timer: completes once its manager's clock reaches the end time, then leaves the manager.
#pragma once

#include "garden/KVCompletable.h"
#include "garden/KVTimed.h"

#include <functional>
#include <memory>

namespace korvane::garden {

// Has to be owned by a shared_ptr: complete() needs one to itself to leave the manager and skips
// the removal without it.
class TimeCompletable : public Timed, public Completable, public std::enable_shared_from_this<TimeCompletable>
{
public:
    explicit TimeCompletable(TimePoint endTime);

    void start(const std::shared_ptr<TimeManager>& manager, TimePoint timePoint) override;
    void run() override;
    bool isComplete() override { return m_complete; }
    virtual Duration getDuration() { return m_endTime - getStartTime(); }
    // An override that does not call this version leaves the callback uncalled.
    virtual void onComplete();

    void checkIfComplete();
    // Finishes at once, even before the end time or without a manager.
    void complete();

    void setCallback(std::function<void()> callback) { m_callback = std::move(callback); }
    TimePoint getEndTime() const { return m_endTime; }

private:
    TimePoint m_endTime;
    bool m_complete = false;
    std::function<void()> m_callback;
};

} // namespace korvane::garden
