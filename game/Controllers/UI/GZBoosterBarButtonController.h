// One cannon of the level screen's booster bar, at bar position 0 or 1.
#pragma once

#include "platform/stage/Geometry.h"

#include <memory>

namespace korvane::glazons {

class BoosterState;
class LevelController;

class BoosterBarButtonController
{
public:
    BoosterBarButtonController(LevelController* levelController, int position);
    BoosterBarButtonController(const BoosterBarButtonController&) = delete;
    BoosterBarButtonController& operator=(const BoosterBarButtonController&) = delete;
    virtual ~BoosterBarButtonController();

    // The cannon's world position: fired objects start there.
    stage::Vector2 getFireOriginPoint() const;
    // A hook the booster presentations call when the cannon fires.
    void performFireAnimation() {}
    // States of other boosters are ignored.
    void updateWithState(const std::shared_ptr<BoosterState>& state);

    int getPosition() const { return m_position; }
    LevelController* getLevelController() const { return m_levelController; }

private:
    LevelController* m_levelController;
    int m_position;
};

} // namespace korvane::glazons
