/*
 * Joins a process-wide gesture to the modal it opens. The static handlers add up finger movement
 * in one shared counter and, past the threshold, create a modal and push it on the queue. The
 * modal fills itself when it enters the stage, reading the economy and the resource producers,
 * with fallback texts when these are absent.
 */
#include "game/Nodes/Development/GZDebugModal.h"

#include "economy/KVEconomy.h"
#include "game/GZResourceProducers.h"
#include "economy/ResourceStorage/KVResourceStorageFacade.h"
#include "game/GZResources.h"
#include "game/Nodes/GZCreateAndInit.h"
#include "garden/KVDigitalTimeFormatter.h"
#include "platform/stage/Director.h"
#include "userinterface/Modals/Base/KVDummyModalBuilder.h"
#include "userinterface/Modals/Base/KVModalQueue.h"

#include <cmath>
#include <limits>

namespace korvane::glazons {

stage::Handle<stage::TouchListener> DebugModal::s_touchListener;
float DebugModal::s_accumulatedTouchMovement = 0.0f;

namespace {

std::string digitalTime(garden::Duration duration)
{
    return garden::DigitalTimeFormatter().toString(duration);
}

} // namespace

void DebugModal::enableTouch()
{
    // A stage reset drops every listener: only a registered one counts as installed.
    if (s_touchListener && s_touchListener->isRegistered())
        return;
    stage::TouchListener* listener = stage::TouchListener::create();
    if (listener == nullptr)
        return;
    // Touches must still reach the game beneath, since this listener sits in front of the others.
    listener->setSwallowTouches(false);
    listener->onBegan = &DebugModal::onTouchBegan;
    listener->onMoved = &DebugModal::onTouchMoved;
    listener->onEnded = &DebugModal::onTouchEnded;
    // A cancelled touch resets the sum just as a lifted finger does, so an interrupted scrub
    // cannot count towards the next one.
    listener->onCancelled = &DebugModal::onTouchEnded;
    s_touchListener = stage::Handle<stage::TouchListener>(listener);
    stage::Director::getInstance().getInputDispatcher().addListener(listener, std::numeric_limits<int32_t>::min());
}

bool DebugModal::onTouchBegan(stage::Touch*, stage::TouchEvent*)
{
    s_accumulatedTouchMovement = 0.0f;
    // Answering true claims the touch; without that, its moves would not be delivered to
    // onTouchMoved.
    return true;
}

void DebugModal::onTouchMoved(stage::Touch* touch, stage::TouchEvent*)
{
    if (touch == nullptr)
        return;
    const stage::Vector2 delta = touch->getDelta();
    // Absolute values are summed, so rubbing back and forth counts in full although the finger
    // ends where it began. Two moves of (300, -400) add 700 each, and the resulting 1400 passes
    // the limit of 1200; a sum of exactly 1200 does not.
    s_accumulatedTouchMovement += std::fabs(delta.x) + std::fabs(delta.y);
    if (!s_touchListener || s_accumulatedTouchMovement <= kScrubLength)
        return;
    // Cleared before the modal opens, so the same finger has to travel the whole length again to
    // open another.
    s_accumulatedTouchMovement = 0.0f;
    if (DebugModal* modal = createAndInit<DebugModal>())
        userinterface::ModalQueue::getInstance()->pushModal(modal);
}

void DebugModal::onTouchEnded(stage::Touch*, stage::TouchEvent*) { s_accumulatedTouchMovement = 0.0f; }

DebugModal::DebugModal() : DefaultModal(true, true, userinterface::kDefaultModalPlacementCenter) {}

void DebugModal::onEnter()
{
    DefaultModal::onEnter();
    // Entered again (shown once more): the texts of now replace those of the last entry.
    if (m_content != nullptr)
    {
        // The pointer is cleared together with the removal, because the parent's hold on the node
        // ends here and m_content does not own it.
        m_content->removeFromParent();
        m_content = nullptr;
    }
    const stage::Size visible = stage::Director::getInstance().getVisibleSize();
    stage::Node* content =
        userinterface::DummyModalBuilder({visible.width * kScreenFraction, visible.height * kScreenFraction})
            .addTitle("Debug modal")
            .addText("world keys: " + getResourceAmount(Resources::s_worldKey))
            .addText("next world key in: " + getNextWorldKeyTime())
            .addText("next live in: " + getNextLiveTime())
            .addButton("Close", [this](stage::Node*) { hideModal(false); })
            .build();
    // When the build fails the modal stays up without content, and m_content remains null for the
    // next entry.
    if (content == nullptr)
        return;
    addChild(content);
    m_content = content;
}

std::string DebugModal::getResourceAmount(const economy::Resource& resource) const
{
    // Without an economy the text is the same as for a player who owns none.
    if (!economy::Economy::isInitialized())
        return "0";
    return std::to_string(economy::Economy::getInstance()->getResourceStorage()->getAmount(resource));
}

std::string DebugModal::getNextWorldKeyTime() const
{
    ResourceProducers* producers = ResourceProducers::peekInstance();
    // The time is asked for only while a key is being produced. Keys and lives are checked
    // separately, so one line can show a time while the other says that nothing is being produced.
    if (producers == nullptr || !producers->isProducingWorldKey())
        return kNotProducing;
    return digitalTime(producers->getTimeForNextWorldKey());
}

std::string DebugModal::getNextLiveTime() const
{
    ResourceProducers* producers = ResourceProducers::peekInstance();
    if (producers == nullptr || !producers->isProducingLives())
        return kNotProducing;
    return digitalTime(producers->getTimeForNextLive());
}

} // namespace korvane::glazons
