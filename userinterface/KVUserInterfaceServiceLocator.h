// Where the screen layer finds the game's plug-ins: the dialog factory, the start-up booster
// informer, the characters manager and the resolution manager installed at start-up.
#pragma once

namespace korvane::userinterface {

class ModalFactory;
class StartupBoosterInformer;
class CharactersManager;
class ResolutionManager;

class UserInterfaceServiceLocator
{
public:
    static constexpr const char* kLocalizedStringsPath = "localized/lan/KVGameLocalizable.strings";

    // Creates the locator once and loads the string table for the device language; a second call
    // keeps the first objects (and does not delete the ones it is handed).
    static void init(ModalFactory* modalFactory, StartupBoosterInformer* informer,
                     CharactersManager* charactersManager, ResolutionManager* resolutionManager);
    // Null (after the check) before init.
    static UserInterfaceServiceLocator* getInstance();
    // Deletes the locator with the factory, the informer and the characters manager.
    static void destroy();
    static bool isInitialized() { return s_instance != nullptr; }

    virtual ~UserInterfaceServiceLocator();
    UserInterfaceServiceLocator(const UserInterfaceServiceLocator&) = delete;
    UserInterfaceServiceLocator& operator=(const UserInterfaceServiceLocator&) = delete;

    ModalFactory* getModalFactory() const { return m_modalFactory; }
    StartupBoosterInformer* getStartupBoosterInformer() const { return m_informer; }
    CharactersManager* getCharactersManager() const { return m_charactersManager; }
    // Not owned: it lives as long as the application.
    ResolutionManager* getResolutionManager() const { return m_resolutionManager; }

private:
    UserInterfaceServiceLocator(ModalFactory* modalFactory, StartupBoosterInformer* informer,
                                CharactersManager* charactersManager, ResolutionManager* resolutionManager);

    static UserInterfaceServiceLocator* s_instance;

    ModalFactory* m_modalFactory;
    StartupBoosterInformer* m_informer;
    CharactersManager* m_charactersManager;
    ResolutionManager* m_resolutionManager;
};

} // namespace korvane::userinterface
