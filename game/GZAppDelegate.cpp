#include "game/GZAppDelegate.h"

#include "game/GZAnalyticsListeners.h"

#include <utility>

namespace korvane::glazons {

AppDelegate::AppDelegate(std::string settingsPath) : m_settingsPath(std::move(settingsPath)) {}

AppDelegate::~AppDelegate() = default;

stage::GlContextAttributes AppDelegate::glContextAttributes() const
{
    return {};
}

bool AppDelegate::onLaunch()
{
    return true;
}

void AppDelegate::onEnterBackground() {}

void AppDelegate::onEnterForeground() {}

void AppDelegate::onScreenSizeChanged(int, int) {}

void AppDelegate::updateLevelData() {}

std::string AppDelegate::getGameServerSessionManagerSalt() const
{
    return m_settings.get(AppSettings::kSessionSalt);
}

std::string AppDelegate::getLevelManagerSalt() const
{
    return m_settings.get(AppSettings::kLevelFileSalt);
}

std::string AppDelegate::getContentProtectionSalt() const
{
    return m_settings.get(AppSettings::kContentSalt);
}

std::string AppDelegate::getDataManagerSalt() const
{
    return m_settings.get(AppSettings::kDataStoreSalt);
}

void AppDelegate::registerABTesting() {}

void AppDelegate::registerAchievements() {}

void AppDelegate::registerQuests() {}

void AppDelegate::registerAnalyticsEventListeners() {}

} // namespace korvane::glazons
