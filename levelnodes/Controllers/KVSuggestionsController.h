// The board's hint controller: while enabled it waits, then shows one hint (the chosen swap
// animated, its match outlined, perhaps a tutorial) and nothing more until it is disabled and
// enabled again. The board view keeps it enabled exactly while the board takes touches.
#pragma once

#include <memory>

namespace korvane::collapse {
class Swap;
}

namespace korvane::levelnodes {

class MoveChooser;
class MoveIndicator;
class MoveTutorial;
class ShapeOutliner;

class SuggestionsController
{
public:
    // The misspelling is the schedule's key as it has always been.
    static constexpr const char* kScheduleKey = "suggestions_sheduler";

    // A controller without parts: it keeps its timing but shows nothing.
    SuggestionsController() = default;
    // Takes ownership of the four parts.
    SuggestionsController(MoveChooser* chooser, MoveIndicator* indicator, MoveTutorial* tutorial,
                          ShapeOutliner* outliner);
    SuggestionsController(const SuggestionsController&) = delete;
    SuggestionsController& operator=(const SuggestionsController&) = delete;
    // Disables first, then deletes the chooser, the indicator, the tutorial and the outliner.
    virtual ~SuggestionsController();

    // Seconds between timer runs once the delay has passed.
    virtual float getSugestionInverval() { return 3.0f; }
    // Seconds from enabling to the first timer run.
    virtual float getSuggestionDelay() { return 5.0f; }
    virtual void suggestionMade() {}

    // Enabling schedules the hint timer (both times read now); disabling stops it and clears the
    // hint. The parts hear every change.
    void setEnabled(bool enabled);
    bool isEnabled() const { return m_enabled; }
    // The timer's work: the period's one hint.
    void suggestMove(float elapsed);
    // Starts the period over: with restart through the timer, otherwise with a hint at once.
    void refreshSuggestion(bool restart);

    bool isSuggestionShown() const { return m_suggestionShown; }
    std::shared_ptr<collapse::Swap> getCurrentSwap() const { return m_currentSwap; }
    MoveChooser* getMoveChooser() const { return m_chooser; }
    MoveIndicator* getMoveIndicator() const { return m_indicator; }
    MoveTutorial* getMoveTutorial() const { return m_tutorial; }
    ShapeOutliner* getShapeOutliner() const { return m_outliner; }

private:
    void passOn(bool enabled);

    MoveChooser* m_chooser = nullptr;
    MoveIndicator* m_indicator = nullptr;
    MoveTutorial* m_tutorial = nullptr;
    ShapeOutliner* m_outliner = nullptr;
    bool m_enabled = false;
    bool m_suggestionShown = false;
    std::shared_ptr<collapse::Swap> m_currentSwap;
};

} // namespace korvane::levelnodes
