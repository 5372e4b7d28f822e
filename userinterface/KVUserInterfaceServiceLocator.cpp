/*
 * Keeps one process-wide locator holding four collaborators, three of which it deletes when it
 * goes. init stores them first, then works out the path of the string table for the current
 * language and hands it to Localize. It has to run before getInstance or destroy, since both
 * assert that the instance exists. After destroy, init can install a fresh set.
 */
#include "userinterface/KVUserInterfaceServiceLocator.h"

#include "platform/stage/Application.h"
#include "platform/stage/FileUtilities.h"
#include "userinterface/Character/KVCharactersManager.h"
#include "userinterface/KVStartupBoosterInformer.h"
#include "userinterface/Modals/Base/KVModalFactory.h"
#include "utility/KVAssertHandler.h"
#include "utility/KVLocalize.h"
#include "utility/KVStringUtil.h"

#include <string>
#include <vector>

namespace korvane::userinterface {

UserInterfaceServiceLocator* UserInterfaceServiceLocator::s_instance = nullptr;

namespace {

std::string currentLanguageCode()
{
    stage::Application* application = stage::Application::getInstance();
    // English stands in while no application exists, so init still has a folder name to put into
    // the path.
    return application != nullptr ? application->getCurrentLanguageCode() : std::string("en");
}

} // namespace

UserInterfaceServiceLocator::UserInterfaceServiceLocator(ModalFactory* modalFactory, StartupBoosterInformer* informer,
                                                         CharactersManager* charactersManager,
                                                         ResolutionManager* resolutionManager)
    : m_modalFactory(modalFactory),
      m_informer(informer),
      m_charactersManager(charactersManager),
      m_resolutionManager(resolutionManager)
{
}

UserInterfaceServiceLocator::~UserInterfaceServiceLocator()
{
    delete m_modalFactory;
    delete m_informer;
    delete m_charactersManager;
}

void UserInterfaceServiceLocator::init(ModalFactory* modalFactory, StartupBoosterInformer* informer,
                                       CharactersManager* charactersManager, ResolutionManager* resolutionManager)
{
    if (s_instance != nullptr)
        return;
    s_instance = new UserInterfaceServiceLocator(modalFactory, informer, charactersManager, resolutionManager);

    std::vector<std::string> files{kLocalizedStringsPath};
    const std::string language = currentLanguageCode();
    for (std::string& file : files)
    {
        // The language goes in before the file lookup, which needs the real folder: with "en" the
        // path becomes localized/en/KVGameLocalizable.strings.
        file = utility::StringUtil::replaceCharacters("lan", language, file);
        file = stage::FileUtilities::getInstance().fullPathForFilename(file);
    }
    utility::Localize::init(files);
}

UserInterfaceServiceLocator* UserInterfaceServiceLocator::getInstance()
{
    KV_ASSERT(s_instance != nullptr, "Must call init() before getInstance()");
    return s_instance;
}

void UserInterfaceServiceLocator::destroy()
{
    KV_ASSERT(s_instance != nullptr, "Cannot destroy an uninitialized instance");
    delete s_instance;
    // Reset so that isInitialized turns false and a later init does not stop at its early return.
    s_instance = nullptr;
}

} // namespace korvane::userinterface
