/*
 * Shows a sale button and a countdown while a live event can be sold from, and opens the sale
 * dialog on a tap. setNode must come first, since it looks up the widgets that the other methods
 * use; a widget that was not found is skipped. After that refreshUI decides visibility anew on
 * each call from three answers: the last event, the store's products and the time left. Those come
 * from small virtual getters, which give a "nothing to sell" answer when a manager is absent.
 */
#include "game/Controllers/UI/GZSalesViewController.h"

#include "game/Controllers/UI/GZHudSupport.h"
#include "native/Events/KVLiveEventsManager.h"
#include "native/Store/KVStoreManager.h"
#include "platform/stage/Button.h"
#include "platform/stage/Node.h"
#include "platform/stage/Widgets.h"

namespace korvane::glazons {

data::Value SalesViewController::getLastEvent() const
{
    native::LiveEventsManager* events = native::LiveEventsManager::getInstance();
    return events != nullptr ? events->getLastEvent() : data::Value();
}

// Without a manager the answer is 0, which refreshUI takes as less than a second left and so hides
// the button.
garden::Duration SalesViewController::getTimeLeft(const data::Value& event) const
{
    native::LiveEventsManager* events = native::LiveEventsManager::getInstance();
    return events != nullptr ? events->getEndTime(event) : 0;
}

bool SalesViewController::productsRefreshed() const
{
    native::StoreManager* store = native::StoreManager::getInstance();
    return store != nullptr && store->productsRefreshed;
}

// A null node clears the pointers held here. They are plain pointers, so the nodes must stay alive
// until the next call replaces them.
void SalesViewController::setNode(stage::Node* node)
{
    stage::Node* root = node != nullptr ? node->getChildByName("node") : nullptr;
    m_button = root != nullptr ? dynamic_cast<stage::Button*>(root->getChildByName("salesButton")) : nullptr;
    m_timeNode = root != nullptr ? root->getChildByName("timeNode") : nullptr;
    m_hours =
        m_timeNode != nullptr ? dynamic_cast<stage::Text*>(m_timeNode->getChildByName("hourLabel")) : nullptr;
    m_minutes = m_timeNode != nullptr ? dynamic_cast<stage::Text*>(m_timeNode->getChildByName("minuteLabel"))
                                      : nullptr;
    m_seconds = m_timeNode != nullptr ? dynamic_cast<stage::Text*>(m_timeNode->getChildByName("secondLabel"))
                                      : nullptr;
    // The listener captures this controller, which therefore has to outlive the button's use of
    // it.
    if (m_button != nullptr)
        m_button->setClickListener([this](stage::Widget*) { onButtonClicked(); });
    setVisible(false);
}

void SalesViewController::setVisible(bool visible)
{
    if (m_button != nullptr)
        m_button->setVisible(visible);
    if (m_timeNode != nullptr)
        m_timeNode->setVisible(visible);
}

void SalesViewController::refreshUI()
{
    const data::Value event = getLastEvent();
    if (event.isNull() || !productsRefreshed())
    {
        setVisible(false);
        return;
    }
    const garden::Duration left = getTimeLeft(event);
    // Less than one whole second would count down as all zeros, so the button disappears instead.
    if (left < garden::kMicrosPerSecond)
    {
        setVisible(false);
        return;
    }
    setVisible(true);
    // The formatter keeps the split time, so this must come before the three getters below.
    m_formatter.parseTime(left);
    if (m_hours != nullptr)
        m_hours->setString(m_formatter.getHours());
    if (m_minutes != nullptr)
        m_minutes->setString(m_formatter.getMinutes());
    if (m_seconds != nullptr)
        m_seconds->setString(m_formatter.getSeconds());
}

void SalesViewController::setEnabled(bool enabled)
{
    if (m_button != nullptr)
        m_button->setEnabled(enabled);
}

void SalesViewController::onButtonClicked()
{
    // The event is asked for again at the tap, because the one seen by the last refresh may be
    // gone by now.
    const data::Value event = getLastEvent();
    if (!event.isNull() && HudDialogs::resourceSale)
        pushHudModal(HudDialogs::resourceSale(event));
}

} // namespace korvane::glazons
