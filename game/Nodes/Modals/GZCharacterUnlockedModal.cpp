/*
 * Shows an unlocked character on a turning background and closes itself after a fixed time. init()
 * loads the layout, setCharacterInfo() fills it, and onEnter() starts the countdown. The order
 * matters: setCharacterInfo() looks its nodes up under the root, so init() must have succeeded
 * first.
 */
#include "game/Nodes/Modals/GZCharacterUnlockedModal.h"

#include "game/GZCharacterManager.h"
#include "game/Nodes/Modals/GZModalPattern.h"
#include "game/Nodes/Modals/GZUIUtil.h"
#include "platform/skeleton/SkeletonAnimation.h"
#include "platform/stage/Actions.h"
#include "platform/stage/Widgets.h"
#include "userinterface/Character/KVCharacterInfo.h"
#include "userinterface/Utility/KVNodeUtils.h"

#include <algorithm>
#include <cctype>

namespace korvane::glazons {

namespace {

// Works byte by byte, so a letter stored as several UTF-8 bytes is not converted as one letter.
// The lambda takes unsigned char because std::toupper is undefined for negative values other than
// EOF.
std::string upperCased(std::string text)
{
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    return text;
}

} // namespace

CharacterUnlockedModal::CharacterUnlockedModal()
    : DefaultModal(false, false, userinterface::kDefaultModalPlacementBottom)
{
}

bool CharacterUnlockedModal::init()
{
    if (!DefaultModal::init())
        return false;
    // Loaded here and not in onEnter(), so that the character can be set before the modal is
    // pushed.
    m_root = loadModalLayout(this, kLayoutFile);
    if (m_root == nullptr)
        return false;
    // Each action turns the background by 90 degrees in one second, so a full turn takes four
    // seconds.
    if (stage::Node* background = findNamedNode(m_root, "rotatingBackground"))
        background->runAction(stage::RepeatForever::create(stage::RotateBy::create(1.0f, kBackgroundTurn)));
    return true;
}

void CharacterUnlockedModal::onEnter()
{
    DefaultModal::onEnter();
    runAction(stage::Sequence::create(
        {stage::Delay::create(kDisplaySeconds), stage::Call::create([this] { hideModal(false); })}));
}

void CharacterUnlockedModal::setCharacterInfo(const userinterface::CharacterInfo& character)
{
    if (stage::Node* anchor = findNamedNode(m_root, "characterAnchor"))
    {
        // A character from an earlier call is taken off first, so two never stand on the anchor
        // together. m_character is reassigned right after, to null if the new one cannot be
        // created.
        if (m_character != nullptr)
            m_character->removeFromParent();
        m_character = createCharacter(&character, "book_idle", true, false, stage::Rgb{255, 255, 255});
        if (m_character != nullptr)
        {
            m_character->setPosition(0.0f, -57.0f);
            anchor->addChild(m_character);
        }
    }
    // The label's current text serves as the format, so it is read before setString() replaces it.
    if (auto* label = userinterface::findChild<stage::Text>("characterUnlockedLabel", m_root))
        label->setString(
            localizedWithFormat(label->getString(), {upperCased(character.getUIInfo().getDisplayName())}));
}

} // namespace korvane::glazons
