/*
 * Builds the splash in onLoad: a centred picture scaled to the window's height, then curtains
 * above it that start opening. A missing picture leaves only the curtains.
 */
#include "game/Nodes/GZSplashScene.h"

#include "game/Nodes/GZSceneSwitch.h"
#include "platform/stage/Director.h"
#include "platform/stage/Sprite.h"

namespace korvane::glazons {

namespace {
constexpr int kCurtainsZOrder = 1000;
constexpr float kCurtainsOpenSize = 426.0f;
} // namespace

SplashScene* SplashScene::create() { return createAndInit<SplashScene>(); }

void SplashScene::onLoad()
{
    userinterface::Scene::onLoad();
    const stage::Size window = stage::Director::getInstance().getWinSize();
    if (stage::Sprite* splash = stage::Sprite::create(kSplashPicture))
    {
        // One factor for both axes keeps the proportions: a picture 640 high in a window 960 high
        // gets 1.5. The check avoids dividing by zero.
        if (splash->getContentSize().height > 0.0f)
            splash->setScale(window.height / splash->getContentSize().height);
        splash->setAnchorPoint(stage::Vector2(0.5f, 0.5f));
        splash->setPosition(window.width / 2.0f, window.height / 2.0f);
        addChild(splash);
    }
    m_curtains.addCurtainsAt(this, kCurtainsZOrder);
    m_curtains.setOpenSize(kCurtainsOpenSize);
    m_curtains.openCurtains(true);
}

} // namespace korvane::glazons
