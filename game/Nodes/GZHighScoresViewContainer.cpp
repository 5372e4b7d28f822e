/*
 * Fills a three-row score panel and swaps the rows for a message, a spinner or a connect button
 * when there are no scores to show. The container hands each row its own child node and its own
 * record; the row then fills its texts and asks for the friend's picture, which arrives later
 * through a callback. The message and the spinner share one slot, which is emptied before anything
 * else is shown. The middle row doubles as the place for the connect button.
 */
#include "game/Nodes/GZHighScoresViewContainer.h"

#include "game/Nodes/Modals/GZModalPattern.h"

#include "game/Nodes/GZWaitingNode.h"
#include "native/KVSocialManager.h"
#include "platform/stage/Button.h"
#include "platform/stage/ClippingNode.h"
#include "platform/stage/Sprite.h"
#include "platform/stage/SpriteFrames.h"
#include "platform/stage/Texture.h"
#include "platform/stage/Widgets.h"
#include "userinterface/Utility/KVLabelAdapter.h"
#include "userinterface/Utility/KVNodeUtils.h"
#include "utility/KVNumberFormatter.h"

#include <new>

namespace korvane::glazons {

namespace {

constexpr const char* kRowNames[] = {"element1", "element2", "element3"};

// Tries the two concrete text classes before the general label interface, so a node is bound by
// its most specific match. A null node or one of another class leaves the adapter unbound.
userinterface::LabelAdapter labelOf(stage::Node* node)
{
    userinterface::LabelAdapter label;
    if (auto* text = dynamic_cast<stage::Text*>(node))
        label.reset(text);
    else if (auto* bitmap = dynamic_cast<stage::TextBMFont*>(node))
        label.reset(bitmap);
    else if (auto* other = dynamic_cast<stage::LabelProtocol*>(node))
        label.reset(other);
    return label;
}

} // namespace

HighScoresViewController::~HighScoresViewController()
{
    // The picture callbacks capture this row, so they are dropped before its members go away.
    m_callbacks.clear();
}

void HighScoresViewController::nodeChanged()
{
    stage::Node* node = getNode();
    // Both pointers belong to the previous node tree. Clearing the button makes refreshUI look it
    // up again, and a null clipper makes pictureArrived ignore pictures if the new tree has no
    // place for them.
    m_facebookButton = nullptr;
    m_photoClipper = nullptr;
    m_nameText = userinterface::findChild<stage::Node>("nameText", node);
    m_scoreText = userinterface::findChild<stage::Node>("scoreText", node);
    stage::Node* photo = userinterface::findChild<stage::Node>("userPhotoNode", node);
    if (photo == nullptr)
        return;
    // No screen preloads the mask's sheet: the dialog that shows the scores may be the first to need it.
    stage::SpriteFrameCache& frames = stage::SpriteFrameCache::getInstance();
    if (!frames.isSheetLoaded(kPhotoMaskSheet))
        frames.addFramesFromSheet(kPhotoMaskSheet);
    // The mask is created by frame name, so its sheet has to be in the cache by now.
    stage::Sprite* mask = stage::Sprite::createWithFrameName(kPhotoMaskFrame);
    m_photoClipper = stage::ClippingNode::create(mask);
    if (m_photoClipper == nullptr)
        return;
    m_photoClipper->setAlphaThreshold(0.0f);
    photo->addChild(m_photoClipper);
}

void HighScoresViewController::refreshUI()
{
    stage::Node* node = getNode();
    if (m_facebookButton == nullptr)
        m_facebookButton = userinterface::findChild<stage::Button>("facebookButton", node);
    if (m_facebookButton != nullptr)
        m_facebookButton->setVisible(false);
    const data::Value& record = getInfo();
    // A null record returns before the row is made visible, so a row hidden by showWaitingNode
    // stays hidden.
    if (node == nullptr || record.isNull())
        return;
    labelOf(m_scoreText).setString(utility::NumberFormatter().toString(record.at("score").asInt()));
    // A placeholder carries its own name and needs no picture; for a real friend the record holds
    // only a network and uid, and the name comes from the social manager.
    if (record.at("placeholder").asBool())
    {
        labelOf(m_nameText).setString(record.at("name").asString());
    }
    else
    {
        native::SocialManager* social = native::SocialManager::getInstance();
        auto network = static_cast<native::KVSocialNetwork>(record.at("network").asInt());
        if (std::shared_ptr<native::SocialUser> user = social->socialUserForUid(network, record.at("uid").asString()))
        {
            labelOf(m_nameText).setString(user->getName());
            social->loadImageDataForFriend(
                user, m_callbacks.create<void(std::shared_ptr<native::SocialUserImageData>)>(
                          [this](std::shared_ptr<native::SocialUserImageData> picture) { pictureArrived(picture); }));
        }
    }
    // Undoes the hiding done while the spinner or the connect button was shown.
    node->setVisible(true);
}

void HighScoresViewController::pictureArrived(const std::shared_ptr<native::SocialUserImageData>& picture)
{
    if (!picture || picture->getBytes().empty() || m_photoClipper == nullptr)
        return;
    stage::Sprite* sprite = createPictureSprite(picture->getBytes());
    if (sprite == nullptr)
        return;
    // The ring sets the size of the picture; without one the sprite keeps the size it was created
    // with.
    if (stage::Node* ring = userinterface::findChild<stage::Node>("photo_ring", getNode()))
        stretchToFrame(sprite, *ring);
    m_photoClipper->addChild(sprite);
}

void HighScoresViewController::setEnabled(bool enabled)
{
    if (m_facebookButton != nullptr)
        m_facebookButton->setEnabled(enabled);
}

void HighScoresViewController::showNotConnected()
{
    stage::Node* node = getNode();
    m_facebookButton = userinterface::findChild<stage::Button>("facebookButton", node);
    if (m_facebookButton != nullptr)
    {
        m_facebookButton->setVisible(true);
        // The press goes through facebookButtonPressed, which reads m_facebookCallback at that
        // moment, so the callback may be set before or after the button is shown.
        m_facebookButton->setClickListener([this](stage::Widget*) { facebookButtonPressed(); });
    }
    if (node != nullptr)
        node->setVisible(true);
}

void HighScoresViewController::facebookButtonPressed()
{
    // Calling an empty std::function throws, so a press with no callback set is ignored.
    if (m_facebookCallback)
        m_facebookCallback();
}

HighScoresViewContainer::HighScoresViewContainer()
{
    // The rows are made once and reused for every node and record. Other methods use getRow(0) to
    // getRow(2) without a null test and rely on these three being here.
    for (int i = 0; i < 3; ++i)
        addController(new HighScoresViewController());
}

HighScoresViewController* HighScoresViewContainer::getRow(size_t index) const
{
    const auto& rows = getControllers();
    return index < rows.size() ? static_cast<HighScoresViewController*>(rows[index]) : nullptr;
}

void HighScoresViewContainer::setNode(stage::Node* node)
{
    userinterface::HighScoreViewContainer::setNode(node);
    // Row 0 gets "element1" and row 2 gets "element3"; a null panel passes null on to each row, so
    // none keeps a node of the old panel.
    for (size_t i = 0; i < 3; ++i)
        getRow(i)->setNode(node != nullptr ? node->getChildByName(kRowNames[i]) : nullptr);
}

void HighScoresViewContainer::setInfo(const data::Value& info)
{
    removeMessageNode();
    // Anything but a non-empty list falls through to the message.
    if (info.getType() == data::Value::kVector && !info.empty())
    {
        for (unsigned i = 0; i < 3; ++i)
            getRow(i)->setInfo(info.at(i));
        return;
    }
    stage::Node* panel = getNode();
    if (panel == nullptr)
        return;
    stage::Text* text = stage::Text::create("", kMessageFont, kMessageFontSize);
    if (text == nullptr)
        return;
    // Half the panel's height: a panel 300 high puts the text at y 150.
    text->setPosition(0.0f, panel->getContentSize().height / 2.0f);
    text->setString(kNoScoresText);
    panel->addChild(text);
    m_messageNode = stage::Handle<stage::Node>(text);
}

void HighScoresViewContainer::showNotConnected()
{
    removeMessageNode();
    stage::Node* panel = getNode();
    if (panel != nullptr)
    {
        if (stage::Node* first = panel->getChildByName(kRowNames[0]))
            first->setVisible(false);
        if (stage::Node* third = panel->getChildByName(kRowNames[2]))
            third->setVisible(false);
    }
    // Index 1 is "element2", the row left between the two hidden ones; setFacebookCallback targets
    // the same index.
    getRow(1)->showNotConnected();
}

void HighScoresViewContainer::showWaitingNode()
{
    stage::Node* panel = getNode();
    if (panel == nullptr)
        return;
    // The rows are hidden here and come back one by one as refreshUI fills them.
    for (const char* name : kRowNames)
        if (stage::Node* row = panel->getChildByName(name))
            row->setVisible(false);
    removeMessageNode();
    WaitingNode* spinner = WaitingNode::create();
    if (spinner == nullptr)
        return;
    spinner->setPosition(0.0f, panel->getContentSize().height / 2.0f);
    panel->addChild(spinner);
    m_messageNode = stage::Handle<stage::Node>(spinner);
}

void HighScoresViewContainer::setFacebookCallback(std::function<void()> callback)
{
    getRow(1)->setFacebookCallback(std::move(callback));
}

void HighScoresViewContainer::removeMessageNode()
{
    if (!m_messageNode)
        return;
    m_messageNode->removeFromParent();
    // Emptying the handle makes getMessageNode return null and a second removal do nothing.
    m_messageNode = stage::Handle<stage::Node>();
}

} // namespace korvane::glazons
