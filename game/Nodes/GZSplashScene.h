// The first scene: the splash picture while start-up configures the services.
#pragma once

#include "game/Controllers/UI/GZCurtainsViewController.h"
#include "userinterface/Scenes/Base/KVScene.h"

namespace korvane::glazons {

// Builds its content in onLoad, not in create, so the curtains are not attached to the scene
// before it loads.
class SplashScene : public userinterface::Scene
{
public:
    static constexpr const char* kSplashPicture = "Glazons/splash/splash.png";

    static SplashScene* create();

    void onLoad() override;

    const CurtainsViewController& getCurtains() const { return m_curtains; }
    std::string getContextName() const override { return "SplashScene"; }
    const char* className() const override { return "glazons::SplashScene"; }

private:
    // Held by value, so the controller lives as long as the scene it was attached to.
    CurtainsViewController m_curtains;
};

} // namespace korvane::glazons
