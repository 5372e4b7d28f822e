/*
 * Shows the ticket amount in a label and fits the background's width to the number of digits.
 * setNode looks up the parts, wires the button and refreshes; refreshUI can run again at any time,
 * as it skips the parts that were not found.
 */
#include "game/Controllers/UI/GZTicketsViewController.h"

#include "game/Controllers/UI/GZHudSupport.h"
#include "platform/stage/Button.h"
#include "platform/stage/Node.h"
#include "platform/stage/Widgets.h"
#include "tournament/KVResources.h"

#include <string>

namespace korvane::glazons {

namespace {

// The background's width at the first refresh any ticket counter made (see the golden counter).
float& fullBackgroundWidth()
{
    // A negative width means that nothing has been measured yet.
    static float width = -1.0f;
    return width;
}

} // namespace

TicketsViewController::TicketsViewController() : ResourceViewController(tournament::Resources::s_tickets) {}

void TicketsViewController::setNode(stage::Node* node)
{
    m_node = node;
    m_background = nullptr;
    m_label = nullptr;
    m_button = nullptr;
    if (node != nullptr)
    {
        m_background = node->getChildByName("background");
        m_label = dynamic_cast<stage::Text*>(node->getChildByName("ticketsLabel"));
        m_button = dynamic_cast<stage::Button*>(node->getChildByName("ticketButton"));
    }
    // The listener captures nothing, so it does not depend on this controller's lifetime, and the
    // shop's factory is looked up at the click.
    if (m_button != nullptr)
        m_button->setClickListener([](stage::Widget*) {
            if (HudDialogs::ticketShop)
                pushHudModal(HudDialogs::ticketShop());
        });
    refreshUI();
}

void TicketsViewController::refreshUI()
{
    const std::string amount = std::to_string(getAmount());
    if (m_label != nullptr)
        m_label->setString(amount);
    if (m_background == nullptr)
        return;
    float& full = fullBackgroundWidth();
    // Measured before the first resize, because later refreshes would otherwise start from an
    // already adjusted width.
    if (full < 0.0f)
        full = m_background->getContentSize().width;
    m_background->setContentSize(
        stage::Size(counterBackgroundWidth(full, amount.size()), m_background->getContentSize().height));
}

void TicketsViewController::setEnabled(bool enabled)
{
    if (m_button != nullptr)
        m_button->setEnabled(enabled);
}

} // namespace korvane::glazons
