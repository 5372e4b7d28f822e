/*
 * Shows the golden currency held, fits the background to the number's length and opens the golden
 * shop on a click. setNode binds the widgets and ends in refreshUI, which can also run from a
 * scheduler entry switched by setAutoRefreshed. Counters share one remembered full width, so the
 * first refresh that has a background must see it at its full size.
 */
#include "game/Controllers/UI/GZGoldenGlazonsViewController.h"

#include "game/Controllers/UI/GZHudSupport.h"
#include "game/GZResources.h"
#include "platform/stage/Button.h"
#include "platform/stage/Director.h"
#include "platform/stage/Node.h"
#include "platform/stage/Widgets.h"

#include <string>

namespace korvane::glazons {

namespace {

// The background's width at the first refresh any counter of this kind made; later refreshes
// narrow from it, so a counter made after a narrowed one still starts from the full width.
float& fullBackgroundWidth()
{
    static float width = -1.0f;
    return width;
}

} // namespace

GoldenGlazonsViewController::GoldenGlazonsViewController()
    : ResourceViewController(Resources::s_goldenGlazons)
{}

GoldenGlazonsViewController::~GoldenGlazonsViewController()
{
    // The scheduled callback holds this, so the entry has to go before the object does.
    if (m_autoRefreshed)
        stage::Director::getInstance().getScheduler().unschedule(kRefreshKey, this);
}

void GoldenGlazonsViewController::setNode(stage::Node* node)
{
    m_button = nullptr;
    m_text = nullptr;
    m_background = nullptr;
    if (node != nullptr)
    {
        m_button = dynamic_cast<stage::Button*>(node->getChildByName("goldenGlazon"));
        m_text = dynamic_cast<stage::Text*>(node->getChildByName("goldenGlazonText"));
        m_background = node->getChildByName("background");
    }
    if (m_button != nullptr)
        m_button->setClickListener([](stage::Widget*) {
            if (HudDialogs::glazonShop)
                pushHudModal(HudDialogs::glazonShop());
        });
    refreshUI();
}

void GoldenGlazonsViewController::refreshUI()
{
    const std::string amount = std::to_string(getAmount());
    if (m_text != nullptr)
        m_text->setString(amount);
    if (m_background == nullptr)
        return;
    float& full = fullBackgroundWidth();
    // The width is read only once: taking it again after a resize would compound the narrowing,
    // with 200 going to 140 for two digits and then to 98.
    if (full < 0.0f)
        full = m_background->getContentSize().width;
    m_background->setContentSize(
        stage::Size(counterBackgroundWidth(full, amount.size()), m_background->getContentSize().height));
}

void GoldenGlazonsViewController::setEnabled(bool enabled)
{
    if (m_button != nullptr)
        m_button->setEnabled(enabled);
}

void GoldenGlazonsViewController::setAutoRefreshed(bool on)
{
    // Keeps the flag equal to the scheduler's state, so there is one entry at most and the
    // destructor knows whether to remove it.
    if (on == m_autoRefreshed)
        return;
    m_autoRefreshed = on;
    stage::Scheduler& scheduler = stage::Director::getInstance().getScheduler();
    if (on)
        scheduler.schedule([this](float) { refreshUI(); }, this, 0.0f, false, kRefreshKey);
    else
        scheduler.unschedule(kRefreshKey, this);
}

} // namespace korvane::glazons
