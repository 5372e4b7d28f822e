#include "game/GZAnswerPacer.h"

#include "platform/stage/Scheduler.h"

#include <utility>

namespace korvane::glazons {

std::shared_ptr<AnswerPacer> AnswerPacer::create(stage::Scheduler& scheduler, Pending pending,
                                                 CompleteOne completeOne, bool held)
{
    return std::shared_ptr<AnswerPacer>(new AnswerPacer(scheduler, std::move(pending), std::move(completeOne), held));
}

AnswerPacer::AnswerPacer(stage::Scheduler& scheduler, Pending pending, CompleteOne completeOne, bool held)
    : m_scheduler(scheduler), m_pending(std::move(pending)), m_completeOne(std::move(completeOne)), m_held(held)
{
}

void AnswerPacer::onFinished()
{
    // The flag belongs to the main thread: it is read there. An answer that finishes while a pump
    // is queued is taken by that pump, which keeps coming back while answers wait.
    std::weak_ptr<AnswerPacer> weak = weak_from_this();
    m_scheduler.runOnMainThread([weak]() {
        std::shared_ptr<AnswerPacer> self = weak.lock();
        if (self && !self->m_pumping)
            self->pump();
    });
}

void AnswerPacer::setHeld(bool held)
{
    m_held = held;
    if (!held && !m_pumping && m_pending() > 0)
        post();
}

void AnswerPacer::post()
{
    m_pumping = true;
    std::weak_ptr<AnswerPacer> weak = weak_from_this();
    // Posted from the main thread's queue, it runs at the start of the next frame.
    m_scheduler.runOnMainThread([weak]() {
        if (std::shared_ptr<AnswerPacer> self = weak.lock())
        {
            self->m_pumping = false;
            self->pump();
        }
    });
}

void AnswerPacer::pump()
{
    // A held pacer leaves the answers waiting; the release posts the pump again.
    if (m_held || m_pending() == 0)
        return;
    m_completeOne();
    if (m_pending() > 0)
        post();
}

} // namespace korvane::glazons
