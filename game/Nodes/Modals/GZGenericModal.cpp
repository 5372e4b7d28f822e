/*
 * Builds a message box in two stages: init loads the layout, wires both buttons to one handler and
 * finds the labels, and onEnter writes the texts into them. The labels are kept as plain nodes and
 * may be null, in which case their text is skipped. Entering again rewrites the texts but does not
 * add a second character.
 */
#include "game/Nodes/Modals/GZGenericModal.h"

#include "game/Nodes/GZAssetManager.h"
#include "game/Nodes/GZButtonConfig.h"
#include "game/Nodes/GZCreateAndInit.h"
#include "game/Nodes/Modals/GZModalPattern.h"
#include "game/Nodes/Modals/GZUIUtil.h"
#include "platform/stage/Label.h"
#include "platform/stage/Texture.h"
#include "userinterface/Nodes/Base/KVButton.h"
#include "userinterface/Utility/KVNodeUtils.h"


namespace korvane::glazons {

namespace {

void setLabelText(stage::Node* node, const std::string& text)
{
    if (auto* label = dynamic_cast<stage::LabelProtocol*>(node))
        label->setString(text);
}

// The search yields the label interface, which is cast across to the node that carries it; no
// match stays null.
stage::Node* findLabel(const std::string& name, stage::Node* root)
{
    return dynamic_cast<stage::Node*>(userinterface::findChild<stage::LabelProtocol>(name, root));
}

} // namespace

GenericModal* GenericModal::create(const std::string& title, const std::string& text, const std::string& buttonCaption)
{
    return createAndInit<GenericModal>(title, text, buttonCaption);
}

GenericModal::GenericModal(const std::string& title, const std::string& text, const std::string& buttonCaption)
    : GenericMessageModal(title, text, buttonCaption)
{
}

bool GenericModal::init()
{
    if (!GenericMessageModal::init())
        return false;
    // The dialogs' sheets stay loaded while the game runs.
    for (const char* file : {kButtonsTexture, kModalsTexture})
    {
        stage::Texture2D* texture = stage::TextureCache::getInstance().loadTexture(file);
        // Without a texture or an asset factory the sheet is just not held; the dialog is still
        // built.
        if (texture != nullptr && userinterface::AssetManager::factory != nullptr)
            userinterface::AssetManager::factory->addCache(texture);
    }
    m_root = loadModalLayout(this, kLayout);
    if (m_root == nullptr)
        return false;
    auto ok = [this](stage::Node* sender) { onOkClicked(sender); };
    wireButton(m_root, "submitButton", ok);
    configButton(wireButton(m_root, "closeButton", ok), kButtonConfigClose);
    m_buttonLabel = findLabel("buttonLabel", m_root);
    m_titleLabel = findLabel("titleLabel", m_root);
    m_bodyLabel = findLabel("bodyLabel", m_root);
    // Runs before onEnter fills the labels, so the caller's title, text and caption do not pass
    // through it.
    localizedWithNode(m_root);
    return true;
}

void GenericModal::onEnter()
{
    GenericMessageModal::onEnter();
    if (m_root == nullptr)
        return;
    if (stage::Node* content = m_root->getChildByName("layout"))
        content->setPosition(0.0f, 0.0f);
    // An empty title hides the label, since the layout's own text would otherwise show.
    if (!getTitle().empty())
        setLabelText(m_titleLabel, getTitle());
    else
        hideHeader();
    setLabelText(m_buttonLabel, getButtonText());
    setLabelText(m_bodyLabel, getText());
    if (m_characterAdded)
        return;
    stage::Node* anchor = findNamedNode(m_root, "spineAnchor");
    playIntroThenLoop(addModalCharacter(anchor, kCharacterSkeleton, kCharacterAtlas, ""));
    // Set only if the anchor was found; without one, the next entry looks for it again.
    m_characterAdded = anchor != nullptr;
}

void GenericModal::hideHeader()
{
    if (m_titleLabel != nullptr)
        m_titleLabel->setVisible(false);
}

} // namespace korvane::glazons
