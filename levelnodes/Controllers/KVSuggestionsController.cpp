/*
 * Runs the hint timer and hands each chosen swap to the indicator and the outliner, then lets the
 * tutorial speak. The shown flag limits each enabled period to one hint, and disabling resets it.
 */
#include "levelnodes/Controllers/KVSuggestionsController.h"

#include "collapse/KVSwap.h"
#include "levelnodes/Controllers/KVMoveChooser.h"
#include "levelnodes/Controllers/KVMoveIndicator.h"
#include "levelnodes/Controllers/KVMoveTutorial.h"
#include "levelnodes/Controllers/KVShapeOutliner.h"
#include "platform/stage/Director.h"
#include "platform/stage/Scheduler.h"

namespace korvane::levelnodes {

SuggestionsController::SuggestionsController(MoveChooser* chooser, MoveIndicator* indicator, MoveTutorial* tutorial,
                                             ShapeOutliner* outliner)
    : m_chooser(chooser), m_indicator(indicator), m_tutorial(tutorial), m_outliner(outliner)
{
}

SuggestionsController::~SuggestionsController()
{
    // Must come before the deletes: it stops a timer that calls into this object and has the parts
    // clear themselves while they still exist.
    setEnabled(false);
    delete m_chooser;
    m_chooser = nullptr;
    delete m_indicator;
    m_indicator = nullptr;
    delete m_tutorial;
    m_tutorial = nullptr;
    delete m_outliner;
    m_outliner = nullptr;
}

void SuggestionsController::setEnabled(bool enabled)
{
    // Enabling twice therefore doesn't restart the delay.
    if (enabled == m_enabled)
        return;
    m_enabled = enabled;
    stage::Scheduler& scheduler = stage::Director::getInstance().getScheduler();
    if (enabled)
    {
        const float interval = getSugestionInverval();
        const float delay = getSuggestionDelay();
        // With the default times the timer runs at 5, 8, 11 seconds and so on; runs after the
        // first find the flag set and return.
        scheduler.schedule([this](float elapsed) { suggestMove(elapsed); }, this, interval,
                           stage::Scheduler::kRepeatForever, delay, false, kScheduleKey);
    }
    else
    {
        scheduler.unschedule(kScheduleKey, this);
        m_suggestionShown = false;
        m_currentSwap.reset();
    }
    passOn(enabled);
}

void SuggestionsController::passOn(bool enabled)
{
    if (m_indicator != nullptr)
        m_indicator->setEnabled(enabled);
    if (m_tutorial != nullptr)
        m_tutorial->setEnabled(enabled);
    if (m_outliner != nullptr)
        m_outliner->setEnabled(enabled);
}

void SuggestionsController::suggestMove(float elapsed)
{
    (void)elapsed;
    if (m_suggestionShown)
        return;
    // Set before a move is chosen, so a board with no move also uses up the period.
    m_suggestionShown = true;
    std::shared_ptr<collapse::Move> move = m_chooser != nullptr ? m_chooser->chooseMove() : nullptr;
    if (auto swap = std::dynamic_pointer_cast<collapse::Swap>(move))
    {
        m_currentSwap = swap;
        if (m_indicator != nullptr)
            m_indicator->highlightSwap(swap);
        if (m_outliner != nullptr)
            m_outliner->outlineMatch(swap->getMatch());
    }
    // Runs even when no swap was found.
    if (m_tutorial != nullptr)
        m_tutorial->showTutorial(m_chooser);
    suggestionMade();
}

void SuggestionsController::refreshSuggestion(bool restart)
{
    setEnabled(false);
    if (restart)
    {
        setEnabled(true);
        return;
    }
    // Set directly, so no timer is scheduled. The flag still has to be true, or a later
    // setEnabled(false) would return early and leave this hint on the board.
    m_enabled = true;
    suggestMove(0.0f);
}

} // namespace korvane::levelnodes
