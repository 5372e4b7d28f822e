/*
 * Supplies the resting and off-screen positions and the show and hide actions of a dialog, and
 * manages the colour layer behind it. onEnter creates that layer fully transparent; the show
 * action then fades it up to the chosen opacity and the hide action fades it back to zero.
 * Positions come from the director's window size at the time of the call.
 */
#include "userinterface/Modals/Base/KVDefaultModal.h"

#include "platform/stage/Actions.h"
#include "platform/stage/ColorLayer.h"
#include "platform/stage/Director.h"
#include "platform/stage/Ease.h"

namespace korvane::userinterface {

namespace {
stage::Size designSize() { return stage::Director::getInstance().getWinSize(); }
} // namespace

DefaultModal::DefaultModal(bool animated, bool useFadedBackground, DefaultModalPlacement placement)
    : m_placement(placement), m_animated(animated), m_useFadedBackground(useFadedBackground)
{
}

void DefaultModal::fadeBackground(uint8_t opacity) const
{
    if (m_backgroundLayer)
        m_backgroundLayer->runAction(stage::FadeTo::create(kBackgroundFadeDuration, opacity));
}

stage::FiniteTimeAction* DefaultModal::getShowAction(const stage::Vector2&, const stage::Vector2& to) const
{
    std::vector<stage::FiniteTimeAction*> steps;
    if (m_animated)
        steps.push_back(stage::easeElasticOut(stage::MoveTo::create(kShowDuration, to), kElasticPeriod));
    else
        steps.push_back(stage::MoveTo::create(0.0f, to));
    if (m_useFadedBackground)
    {
        // Copied when the action is built, so changing the opacity during the slide does not
        // affect this show.
        const uint8_t opacity = m_backgroundOpacity;
        steps.push_back(stage::Call::create([this, opacity] { fadeBackground(opacity); }));
    }
    return stage::Sequence::create(steps);
}

stage::FiniteTimeAction* DefaultModal::getHideAction(const stage::Vector2&, const stage::Vector2& to) const
{
    std::vector<stage::FiniteTimeAction*> steps;
    if (m_useFadedBackground)
    {
        steps.push_back(stage::Call::create([this] { fadeBackground(0); }));
        // The call before this only starts the fade and returns at once, so the delay holds the
        // dialog in place until the layer is clear. An animated hide with a faded background thus
        // lasts 0.1 + 0.7 = 0.8 seconds.
        steps.push_back(stage::Delay::create(kBackgroundFadeDuration));
    }
    if (m_animated)
        steps.push_back(stage::easeBackInOut(stage::MoveTo::create(kHideDuration, to)));
    else
        steps.push_back(stage::MoveTo::create(0.0f, to));
    return stage::Sequence::create(steps);
}

stage::Vector2 DefaultModal::getModalOffscreenPosition() const
{
    const stage::Size size = designSize();
    // On a 640 x 960 screen both placements start from (320, -960), and a centred dialog ends at
    // (320, 480).
    if (m_placement == kDefaultModalPlacementCenter || m_placement == kDefaultModalPlacementBottom)
        return {size.width / 2.0f, -size.height};
    return {size.width / 2.0f, size.height / 2.0f};
}

stage::Vector2 DefaultModal::getModalOnscreenPosition() const
{
    const stage::Size size = designSize();
    if (m_placement == kDefaultModalPlacementBottom)
        return {size.width / 2.0f, 0.0f};
    return {size.width / 2.0f, size.height / 2.0f};
}

void DefaultModal::onApplicationSizeChanged()
{
    // A dialog off stage can be skipped, as its next onEnter makes a layer of the size valid then.
    if (!isRunning())
        return;
    const stage::Size size = designSize();
    if (m_backgroundLayer)
    {
        m_backgroundLayer->setContentSize(size);
        m_backgroundLayer->setPosition(-getModalOnscreenPosition());
    }
    setPositionX(size.width / 2.0f);
}

void DefaultModal::onEnter()
{
    KestraModal::onEnter();
    // One layer, however often the dialog enters: a layer per entry would darken it step by step.
    if (m_backgroundLayer)
    {
        m_backgroundLayer->removeFromParent();
        m_backgroundLayer.reset();
    }
    const stage::Size size = designSize();
    stage::Rgba colour{m_backgroundColor.r, m_backgroundColor.g, m_backgroundColor.b, 0};
    if (stage::ColorLayer* layer = stage::ColorLayer::create(colour, size.width, size.height))
    {
        layer->setOpacity(0);
        // The layer is a child, so its position is relative to the dialog: with the dialog resting
        // at (320, 480), an offset of (-320, -480) brings it back to the screen's corner.
        layer->setPosition(-getModalOnscreenPosition());
        addChild(layer, -1);
        m_backgroundLayer = stage::Handle<stage::ColorLayer>(layer);
    }
    if (isHidePending())
    {
        // Cleared first, so that the next entry does not hide the dialog again.
        setHidePending(false);
        hideModal(false);
    }
}

} // namespace korvane::userinterface
