// The application shell: the game's delegate derives from Application; the host calls it at
// launch, on background and foreground and when the screen size changes.
#pragma once

#include <string>

namespace stage {

struct GlContextAttributes
{
    int red = 8;
    int green = 8;
    int blue = 8;
    int alpha = 8;
    int depth = 24;
    int stencil = 8;
};

class Application
{
public:
    Application();
    virtual ~Application();
    Application(const Application&) = delete;
    Application& operator=(const Application&) = delete;

    // The one application (the last constructed that still lives), null when none.
    static Application* getInstance();

    // Asked before the drawing surface is made.
    virtual GlContextAttributes glContextAttributes() const { return {}; }
    virtual bool onLaunch() = 0;
    virtual void onEnterBackground() {}
    virtual void onEnterForeground() {}
    virtual void onScreenSizeChanged(int width, int height) { (void)width; (void)height; }

    // The device language as a two-letter code ("en" unless the host sets another).
    std::string getCurrentLanguageCode() const;
    static void setCurrentLanguageCode(const std::string& code);
};

} // namespace stage
