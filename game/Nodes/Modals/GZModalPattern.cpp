/*
 * Provides the steps the dialogs share: loading a layout, finding nodes by name, wiring buttons,
 * adding animated characters, fitting pictures and panels, and showing a waiting spinner. A dialog
 * usually loads its layout first and hands the returned root to the search and wiring helpers.
 * Missing nodes and failed creations come back as null instead of stopping the dialog, so callers
 * can skip an absent part. The spinner holder is the one piece with state, and it ties the spinner
 * to the life of its owner.
 */
#include "game/Nodes/Modals/GZModalPattern.h"

#include "game/Nodes/Modals/GZWaitingModal.h"
#include "platform/layout/Loader.h"
#include "platform/skeleton/SkeletonAnimation.h"
#include "platform/stage/Director.h"
#include "platform/stage/Node.h"
#include "platform/stage/Sprite.h"
#include "platform/stage/Texture.h"
#include "userinterface/Modals/Base/KVModalQueue.h"
#include "userinterface/Nodes/Base/KVButton.h"
#include "userinterface/Utility/KVNodeUtils.h"

namespace korvane::glazons {

stage::Node* findNamedNode(stage::Node* root, const std::string& name)
{
    if (root == nullptr)
        return nullptr;
    // The node's own children are tried before their subtrees, so a direct child wins over a
    // deeper node of the same name. Among deeper duplicates the first in child order wins. The
    // name of the root itself is not tested.
    if (stage::Node* found = root->getChildByName(name))
        return found;
    for (stage::Node* child : root->getChildren())
        if (stage::Node* found = findNamedNode(child, name))
            return found;
    return nullptr;
}

stage::Node* loadModalLayout(stage::Node* modal, const std::string& file)
{
    if (modal == nullptr)
        return nullptr;
    stage::Node* root = layout::Loader::getInstance().createNode(file);
    if (root == nullptr)
        return nullptr;
    modal->addChild(root);
    // Moves the layout's content to the origin of its root; a file without such a child keeps its
    // positions.
    if (stage::Node* content = root->getChildByName("layout"))
        content->setPosition(0.0f, 0.0f);
    return root;
}

userinterface::Button* wireButton(stage::Node* root, const std::string& name,
                                  std::function<void(stage::Node* sender)> handler)
{
    auto* button = userinterface::findChild<userinterface::Button>(name, root);
    if (button == nullptr)
        return nullptr;
    // The listener owns the handler. Handlers that capture a dialog therefore need that dialog to
    // live as long as its button can be clicked.
    button->setClickListener([handler = std::move(handler)](stage::Widget* sender) {
        if (handler)
            handler(sender);
    });
    return button;
}

skeleton::SkeletonAnimation* addModalCharacter(stage::Node* anchor, const std::string& skeletonFile,
                                               const std::string& atlasFile, const std::string& loopAnimation)
{
    if (anchor == nullptr)
        return nullptr;
    skeleton::SkeletonAnimation* character = skeleton::SkeletonAnimation::create(skeletonFile, atlasFile, 0.5f);
    if (character == nullptr)
        return nullptr;
    // Only an anchor of this name gets centred anchor points, together with its character; others
    // keep what the layout gave them.
    if (anchor->getName() == "animation_node")
    {
        anchor->setAnchorPoint(stage::Vector2(0.5f, 0.5f));
        character->setAnchorPoint(stage::Vector2(0.5f, 0.5f));
    }
    // An empty name adds the character without starting it, leaving the caller to choose the
    // animations.
    if (!loopAnimation.empty())
        character->setAnimation(0, loopAnimation, true);
    anchor->addChild(character);
    return character;
}

void playIntroThenLoop(skeleton::SkeletonAnimation* character)
{
    if (character == nullptr)
        return;
    // The first call replaces whatever runs on track 0 and the next two queue behind it, so their
    // order is the playing order. Only the last one repeats.
    character->setAnimation(0, "1st_animation", false);
    character->addAnimation(0, "2nd_animation", false, 0.0f);
    character->addAnimation(0, "loop", true, 0.0f);
}

void scaleBackgrounds(stage::Node* root, const std::vector<std::string>& panelNames)
{
    const float visibleWidth = stage::Director::getInstance().getVisibleSize().width;
    for (const std::string& name : panelNames)
    {
        stage::Node* panel = findNamedNode(root, name);
        // The width test also prevents a division by zero below.
        if (panel == nullptr || panel->getContentSize().width <= 0.0f)
            continue;
        // Stretches the width alone: a panel 640 wide in a visible width of 960 gets a horizontal
        // scale of 1.5.
        panel->setScaleX(visibleWidth / panel->getContentSize().width);
    }
}

// Takes the spinner down when the owner is destroyed in the middle of a wait.
WaitingModalHolder::~WaitingModalHolder() { hide(); }

bool WaitingModalHolder::show()
{
    // Removes an earlier spinner first, since the holder can track only one and would lose its
    // hold on the other.
    hide();
    WaitingModal* spinner = WaitingModal::create();
    if (spinner == nullptr)
        return false;
    m_modal = spinner;
    userinterface::ModalQueue::getInstance()->pushModal(spinner);
    return true;
}

void WaitingModalHolder::hide()
{
    if (!m_modal)
        return;
    // The member is emptied before the spinner is hidden, so a nested call to hide() finds nothing
    // to do. The local handle keeps the spinner alive until its own hide() returns.
    stage::Handle<WaitingModal> spinner = std::move(m_modal);
    m_modal.reset();
    spinner->hide();
}

stage::Sprite* createPictureSprite(const std::vector<char>& bytes, const std::string& textureKey)
{
    if (bytes.empty())
        return nullptr;
    stage::Handle<stage::Image> image(new (std::nothrow) stage::Image());
    if (!image)
        return nullptr;
    // The handle holds its own reference, so this gives up the one that came from new. From here
    // each early return frees the image; the texture below follows the same pattern.
    image->release();
    if (!image->initWithImageData(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()))
        return nullptr;
    stage::Handle<stage::Texture2D> texture(new (std::nothrow) stage::Texture2D());
    if (!texture)
        return nullptr;
    texture->release();
    if (!texture->initWithImage(image.get()))
        return nullptr;
    // With an empty key the texture is not cached and belongs to the sprite alone once this
    // function returns.
    if (!textureKey.empty())
        stage::TextureCache::getInstance().addTexture(textureKey, texture.get());
    return stage::Sprite::createWithTexture(texture.get());
}

void stretchToFrame(stage::Node* picture, const stage::Node& frame)
{
    if (picture == nullptr)
        return;
    const stage::Size have = picture->getContentSize();
    const stage::Size want = frame.getContentSize();
    if (have.width > 0.0f && have.height > 0.0f)
    {
        // The axes are scaled separately, so the frame is filled without keeping proportions: a 50
        // by 100 picture in a 100 by 100 frame gets scales 2 and 1. A picture with no size keeps
        // its scale.
        picture->setScaleX(want.width / have.width);
        picture->setScaleY(want.height / have.height);
    }
}

} // namespace korvane::glazons
