/*
 * Shows one of three states: the time left of unlimited lives, the number of lives, or the
 * countdown to the next life. setNode binds the widgets and calls refreshUI, which picks the state
 * afresh from the amount and the resource producers; it has to be called again for the clock to
 * move. m_blinks holds the running separator blinks and doubles as the record of whether the clock
 * blinks. A click makes the same test to choose between asking friends and the cannot-afford
 * dialog.
 */
#include "game/Controllers/UI/GZLivesViewController.h"

#include "collapse/KVResources.h"
#include "game/Controllers/UI/GZHudSupport.h"
#include "game/GZResourceProducers.h"
#include "game/Nodes/Modals/GZUIUtil.h"
#include "native/KVSocialManager.h"
#include "platform/stage/Actions.h"
#include "platform/stage/Button.h"
#include "platform/stage/Node.h"
#include "platform/stage/Widgets.h"
#include "userinterface/Modals/Base/KVModalFactory.h"
#include "userinterface/Utility/KVNodeUtils.h"

#include <string>

namespace korvane::glazons {

namespace {

using userinterface::findChild;

void setShown(stage::Node* node, bool shown)
{
    if (node != nullptr)
        node->setVisible(shown);
}

void setText(stage::Text* text, const std::string& value)
{
    if (text != nullptr)
        text->setString(value);
}

} // namespace

LivesViewController::LivesViewController() : ResourceViewController(collapse::Resources::s_lives) {}

// Defined here because the header only declares stage::Action, the type behind the handles in
// m_blinks.
LivesViewController::~LivesViewController() = default;

native::SocialManager& LivesViewController::social() const
{
    return m_social != nullptr ? *m_social : *native::SocialManager::getInstance();
}

bool LivesViewController::isUnlimitedLives() const
{
    // Before the producers exist the answer is false and the two times below are zero, so the
    // counter goes by the amount alone.
    ResourceProducers* producers = ResourceProducers::peekInstance();
    return producers != nullptr && producers->isUnlimitedLives();
}

garden::Duration LivesViewController::getTimeForNextLife() const
{
    ResourceProducers* producers = ResourceProducers::peekInstance();
    return producers != nullptr ? producers->getTimeForNextLive() : 0;
}

garden::Duration LivesViewController::getTimeForUnlimitedLives() const
{
    ResourceProducers* producers = ResourceProducers::peekInstance();
    return producers != nullptr ? producers->getTimeForUnlimitedLives() : 0;
}

void LivesViewController::setNode(stage::Node* node)
{
    // A new node tree: blinks of the old one are not ours to stop any more.
    m_blinks.clear();
    m_timerClipping = findChild<stage::Node>("timerClipping", node);
    m_livesClipping = findChild<stage::Node>("livesClipping", node);
    m_livesLabel = findChild<stage::Text>("livesLabel", node);
    m_button = findChild<stage::Button>("livesButton", node);
    m_nextLifeText = findChild<stage::Text>("nextLifeText", node);
    // Searched inside the timer clipping, so that lookup has to come first.
    m_redBackground = findChild<stage::Node>("redBackground", m_timerClipping);
    m_greenBackground = findChild<stage::Node>("greenBackground", m_timerClipping);
    m_hourMinuteSecond = findChild<stage::Node>("hourMinuteSecond", m_timerClipping);
    m_minuteSecond = findChild<stage::Node>("minuteSecond", m_timerClipping);
    // Both clock layouts have a minutesLabel and a secondsLabel, so each is looked up under its
    // own layout node; the names alone could not tell them apart.
    m_shortMinutes = findChild<stage::Text>("minutesLabel", m_minuteSecond);
    m_separator = findChild<stage::Text>("separatorLabel", m_minuteSecond);
    m_shortSeconds = findChild<stage::Text>("secondsLabel", m_minuteSecond);
    m_hours = findChild<stage::Text>("hourLabel", m_hourMinuteSecond);
    m_longMinutes = findChild<stage::Text>("minutesLabel", m_hourMinuteSecond);
    m_longSeconds = findChild<stage::Text>("secondsLabel", m_hourMinuteSecond);
    m_hourSeparator = findChild<stage::Text>("hourSeparator", m_hourMinuteSecond);
    m_minuteSeparator = findChild<stage::Text>("minuteSeparator", m_hourMinuteSecond);
    if (m_button != nullptr)
        m_button->setClickListener([this](stage::Widget*) { onButtonClicked(); });
    // With m_blinks emptied above, this refresh can start blinks on the new separators instead of
    // taking the clock as already blinking.
    refreshUI();
}

void LivesViewController::refreshUI()
{
    const uint64_t amount = getAmount();
    // Tested before the amount, so unlimited lives show the clock even when lives are held.
    if (isUnlimitedLives())
    {
        setShown(m_timerClipping, true);
        setShown(m_livesClipping, false);
        setShown(m_redBackground, false);
        setShown(m_greenBackground, true);
        showTime(getTimeForUnlimitedLives());
        setText(m_nextLifeText, localizedWithString(kUnlimitedText));
        // Called at each refresh, but it returns at once while blinks are recorded, so they don't
        // pile up.
        startBlink();
    }
    else if (amount > 0)
    {
        stopBlink();
        setText(m_livesLabel, std::to_string(amount));
        setShown(m_livesLabel, true);
        setShown(m_timerClipping, false);
        setShown(m_livesClipping, true);
    }
    else
    {
        setShown(m_timerClipping, true);
        setShown(m_livesClipping, false);
        setShown(m_redBackground, true);
        setShown(m_greenBackground, false);
        showTime(getTimeForNextLife());
        setText(m_nextLifeText, localizedWithString(kNextLifeText));
        startBlink();
    }
}

void LivesViewController::setEnabled(bool enabled)
{
    if (m_button != nullptr)
        m_button->setEnabled(enabled);
}

void LivesViewController::showTime(garden::Duration duration)
{
    m_formatter.parseTime(duration);
    // The formatter keeps the parsed parts, so parseTime must run first. An hour part of "00"
    // picks the short layout: 59 minutes use it, 60 minutes the long one, and only the shown
    // layout's texts are written.
    const bool underAnHour = m_formatter.getHours() == "00";
    setShown(m_hourMinuteSecond, !underAnHour);
    setShown(m_minuteSecond, underAnHour);
    if (underAnHour)
    {
        setText(m_shortMinutes, m_formatter.getMinutes());
        setText(m_shortSeconds, m_formatter.getSeconds());
    }
    else
    {
        setText(m_hours, m_formatter.getHours());
        setText(m_longMinutes, m_formatter.getMinutes());
        setText(m_longSeconds, m_formatter.getSeconds());
    }
}

void LivesViewController::startBlink()
{
    if (isBlinking())
        return;
    setShown(m_livesClipping, false);
    setShown(m_timerClipping, true);
    for (stage::Node* separator :
         {static_cast<stage::Node*>(m_separator), static_cast<stage::Node*>(m_hourSeparator),
          static_cast<stage::Node*>(m_minuteSeparator)})
    {
        if (separator == nullptr)
            continue;
        // One cycle hides the separator for 0.5 seconds and shows it for 0.5, so it lasts one
        // second; each separator gets an action of its own.
        stage::Action* blink = separator->runAction(stage::RepeatForever::create(
            stage::Sequence::create({stage::Hide::create(), stage::Delay::create(kBlinkHalfPeriod),
                                     stage::Show::create(), stage::Delay::create(kBlinkHalfPeriod)})));
        m_blinks.emplace_back(separator, stage::Handle<stage::Action>(blink));
    }
}

void LivesViewController::stopBlink()
{
    setShown(m_livesClipping, true);
    setShown(m_timerClipping, false);
    // Stops the recorded actions only, leaving others on the node alone. The nodes are plain
    // pointers and must be alive here, which is why setNode empties the list when the tree
    // changes.
    for (auto& [node, action] : m_blinks)
        node->stopAction(action.get());
    m_blinks.clear();
}

void LivesViewController::onButtonClicked()
{
    if (getAmount() > 0 || isUnlimitedLives())
    {
        native::SocialManager& manager = social();
        // A player who has lives but is not connected gets no dialog at all; the return below
        // keeps this case from reaching the cannot-afford dialog.
        if (manager.isConnectedToNetwork(native::KVSocialNetworkFacebook) && HudDialogs::askForLives)
            pushHudModal(HudDialogs::askForLives(manager.allFriends(native::KVSocialNetworkFacebook)));
        return;
    }
    if (userinterface::ModalFactory* factory = hudModalFactory())
        pushHudModal(factory->createCannotAffordToPlayModal());
}

} // namespace korvane::glazons
