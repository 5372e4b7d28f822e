// What the board's touch handler asks of the board view: the cells under a point, and what to do
// with a finished selection. The powerup hooks are for handlers of manually launched powerups.
#pragma once

#include "collapse/DataModels/Board/KVPoint.h"
#include "platform/stage/Geometry.h"

#include <vector>

namespace stage {
class Touch;
}

namespace korvane::levelnodes {

class BoardTouchHandlerDelegate
{
public:
    virtual ~BoardTouchHandlerDelegate() = default;

    virtual void cellLocationsSelected(const std::vector<collapse::Point>& locations) = 0;
    // The cells under a point in scene coordinates.
    virtual std::vector<collapse::Point> getSelectedCellLocations(const stage::Vector2& point) = 0;
    // The cells under the touch's current location.
    virtual std::vector<collapse::Point> getSelectedCellLocations(stage::Touch* touch) = 0;
    virtual bool isCellPowerup(const collapse::Point&) { return false; }
    virtual void previewPowerupLaunch(const collapse::Point&, const collapse::Point&) {}
    virtual void launchManualPowerup(const collapse::Point&, const collapse::Point&) {}
    virtual void startPowerupAnimation(const collapse::Point&) {}
    virtual void launchPowerupAnimation(const collapse::Point&) {}
    virtual void endPowerupAnimation(const collapse::Point&) {}
};

} // namespace korvane::levelnodes
