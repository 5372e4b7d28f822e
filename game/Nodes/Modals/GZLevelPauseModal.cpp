/*
 * Lets the player leave a paused level by resuming, quitting or restarting it, or switch music and
 * effects while staying in the dialog. The three exits share m_busy, so whichever is pressed first
 * shuts out the others, and each hides the dialog before play goes on. The two switches do not
 * take that flag and can be used repeatedly. The audio manager holds the on and off states, and
 * the icons are redrawn from it after each change.
 */
#include "game/Nodes/Modals/GZLevelPauseModal.h"

#include "game/Nodes/GZButtonConfig.h"
#include "game/Nodes/GZCreateAndInit.h"
#include "game/Nodes/Modals/GZUIUtil.h"
#include "levelnodes/Controllers/KVLevelController.h"
#include "platform/stage/Widgets.h"
#include "userinterface/Audio/KVAudioManager.h"
#include "userinterface/Nodes/Base/KVButton.h"
#include "userinterface/Utility/KVNodeUtils.h"

namespace korvane::glazons {

LevelPauseModal* LevelPauseModal::create(levelnodes::LevelController* levelController)
{
    return createAndInit<LevelPauseModal>(levelController);
}

// The controller is kept as a plain pointer that this class does not delete. It may be null, and
// then the exits merely close the dialog.
LevelPauseModal::LevelPauseModal(levelnodes::LevelController* levelController)
    : userinterface::LevelPauseModal(levelController), m_levelController(levelController)
{
    setUseFadedBackground(true);
}

LevelPauseModal::~LevelPauseModal() = default;

void LevelPauseModal::onEnter()
{
    userinterface::LevelPauseModal::onEnter();
    if (m_root != nullptr)
        return;
    m_root = loadModalLayout(this, kLayoutFile);
    if (m_root == nullptr)
        return;
    configButton(wireButton(m_root, "closeButton", [this](stage::Node* sender) { onCloseClicked(sender); }),
                 kButtonConfigClose);
    wireButton(m_root, "soundButton", [this](stage::Node* sender) { onSoundClicked(sender); });
    wireButton(m_root, "musicButton", [this](stage::Node* sender) { onMusicClicked(sender); });
    configButton(wireButton(m_root, "homeButton", [this](stage::Node* sender) { onHomeClicked(sender); }),
                 kButtonConfigHome);
    configButton(wireButton(m_root, "restartButton", [this](stage::Node* sender) { onRestartClicked(sender); }),
                 kButtonConfigReplay);
    if (auto* paused = userinterface::findChild<stage::Text>("pausedText", m_root))
        enableLabelShadow(paused);
    if (stage::Node* anchor = findNamedNode(m_root, "spineAnchor"))
        addModalCharacter(anchor, kCharacterSkeleton, kCharacterAtlas, "animation");
    // Sets the icons to the current audio state before the first tap, instead of leaving them as
    // the layout has them.
    refreshIcons();
    localizedWithNode(m_root);
}

void LevelPauseModal::onCloseClicked(stage::Node*)
{
    // Taken before anything else, so a quick second tap here, or on home or restart, cannot send
    // the controller a conflicting command.
    if (!m_busy.begin())
        return;
    hideModal(false);
    if (m_levelController != nullptr)
        m_levelController->resume();
}

void LevelPauseModal::onHomeClicked(stage::Node*)
{
    if (!m_busy.begin())
        return;
    hideModal(false);
    if (m_levelController != nullptr)
        m_levelController->levelQuit();
}

void LevelPauseModal::onRestartClicked(stage::Node*)
{
    if (!m_busy.begin())
        return;
    // Handled apart because the restart below calls the controller before hiding the dialog.
    if (m_levelController == nullptr)
    {
        hideModal(false);
        return;
    }
    m_levelController->quickReset();
    // The result is kept so that the dialog closes either way, while resume() depends on it.
    const bool restarted = m_levelController->reset();
    hideModal(false);
    // A refused restart: the play mode has taken over (no life left); play does not resume.
    if (restarted)
        m_levelController->resume();
}

void LevelPauseModal::onMusicClicked(stage::Node*)
{
    userinterface::AudioManager* audio = userinterface::AudioManager::getInstance();
    // Flips the manager's own state, so a change made elsewhere is respected and no copy here can
    // go stale.
    audio->setMusicOn(!audio->isMusicOn());
    refreshIcons();
}

void LevelPauseModal::onSoundClicked(stage::Node*)
{
    userinterface::AudioManager* audio = userinterface::AudioManager::getInstance();
    audio->setEffectsOn(!audio->isEffectsOn());
    refreshIcons();
}

void LevelPauseModal::refreshIcons()
{
    userinterface::AudioManager* audio = userinterface::AudioManager::getInstance();
    // Exactly one icon of each pair is visible. With music on and effects off, "musicOff" and
    // "soundOn" are shown and the other two are hidden.
    const struct
    {
        const char* name;
        bool visible;
    } icons[] = {{"musicOn", !audio->isMusicOn()},
                 {"musicOff", audio->isMusicOn()},
                 {"soundOn", !audio->isEffectsOn()},
                 {"soundOff", audio->isEffectsOn()}};
    for (const auto& icon : icons)
        if (stage::Node* node = findNamedNode(m_root, icon.name))
            node->setVisible(icon.visible);
}

} // namespace korvane::glazons
