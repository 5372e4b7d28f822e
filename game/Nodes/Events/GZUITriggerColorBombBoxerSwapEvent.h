// A colour bomb swapped with an area blaster, or with a line blaster: a flip and a blast play
// between the two cells, and after a second a flock of dipsters flies from there to every cell the
// combination turns, each handing its cell's event to the play driver. It completes at once.
#pragma once

#include "levelnodes/Events/KVUIEvent.h"

namespace korvane::glazons {

class UITriggerColorBombBoxerSwapEvent : public levelnodes::UIEvent
{
public:
    static constexpr const char* kDipsterSkeleton = "spine/level/dipster/Dipster.json";
    static constexpr const char* kDipsterAtlas = "Glazons/level/powerups/dipster/Dipster.atlas";
    static constexpr float kDipsterSpeed = 400.0f;
    static constexpr float kTakeOff = 1.0f;
    static constexpr float kDipsterHandOn = 1.8f;
    static constexpr float kFirstCellHandOn = 2.3f;
    static constexpr float kSecondCellHandOn = 1.7f;

    void fireEvent(std::shared_ptr<collapse::BoardEvent> event, levelnodes::LevelController* controller,
                   Completion done) const override;

    // The flip's number: the first cell's colour, or the second's when the first is brown (0).
    static int flipNumber(int first, int second);

protected:
    // What the two combinations do differently.
    struct Look
    {
        bool updatePieces;
        const char* flipSkin;
        float landingScale;
        bool handOnAtLanding;
    };
    static void fire(const Look& look, const std::shared_ptr<collapse::BoardEvent>& event,
                     levelnodes::LevelController* controller, const Completion& done);
};

class UITriggerColorBombLinearSwapEvent : public UITriggerColorBombBoxerSwapEvent
{
public:
    void fireEvent(std::shared_ptr<collapse::BoardEvent> event, levelnodes::LevelController* controller,
                   Completion done) const override;
};

} // namespace korvane::glazons
