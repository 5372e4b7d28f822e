/*
 * Keeps a process-wide pointer to the most recently constructed application, and one language code
 * that instances share.
 */
#include "platform/stage/Application.h"

namespace stage {

namespace {
Application* g_instance = nullptr;

std::string& languageCode()
{
    static std::string code = "en";
    return code;
}
} // namespace

Application::Application()
{
    g_instance = this;
}

Application::~Application()
{
    // Destroying an older application must not clear the pointer a newer one has set.
    if (g_instance == this)
        g_instance = nullptr;
}

Application* Application::getInstance()
{
    return g_instance;
}

std::string Application::getCurrentLanguageCode() const
{
    return languageCode();
}

void Application::setCurrentLanguageCode(const std::string& code)
{
    languageCode() = code;
}

} // namespace stage
