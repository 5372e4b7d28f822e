// The world map's vehicles: one skeleton vehicle per world page drives into the vehicles node,
// idles there and drives out again when the page changes or the player taps it. Every step waits
// for the running animation to end, so paging quickly shows only the last page's vehicle.
#pragma once

#include "data/KVValue.h"

#include <string>

namespace stage {
class Node;
}

namespace skeleton {
class SkeletonAnimation;
}

namespace korvane::glazons {

class VehiclesViewController
{
public:
    static constexpr const char* kConfigFile = "vehiclesConfig.json";

    enum State
    {
        StateNone = 0,
        StateDrivingIn = 1,
        StateDrivingOut = 2,
        StateIdling = 3,
        StateStopped = 4,
    };

    // Reads the configuration; without a usable one the controller stays stopped.
    VehiclesViewController();
    VehiclesViewController(const VehiclesViewController&) = delete;
    VehiclesViewController& operator=(const VehiclesViewController&) = delete;
    ~VehiclesViewController();

    void setNode(stage::Node* node);
    void worldParallaxChanged(int index);
    void goOut();
    void onVehicleButtonClicked();

    State getState() const { return m_state; }
    int getCurrentIndex() const { return m_currentIndex; }
    int getTargetIndex() const { return m_targetIndex; }
    skeleton::SkeletonAnimation* getVehicle() const { return m_vehicle; }

private:
    bool hasConfiguration() const;
    const data::Value& element(int index) const;
    void startFrontInAnimation();
    void onFrontInAnimationEnded();
    void startIdleAnimation();
    void onIdleAnimationEnded();
    void startFrontOutAnimation();
    void onFrontOutAnimationEnded();

    stage::Node* m_vehiclesNode = nullptr;
    skeleton::SkeletonAnimation* m_vehicle = nullptr;
    int m_currentIndex = -1;
    int m_targetIndex = -1;
    int m_idleIndex = 0;
    State m_state = StateNone;
    data::Value m_config;
};

} // namespace korvane::glazons
