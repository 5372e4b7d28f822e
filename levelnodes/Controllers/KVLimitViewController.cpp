/*
 * Copies the limit's formatted text into a label through a scheduled callback that setLimit starts
 * and the destructor stops. The limit is borrowed, so it must outlive its use here or be replaced
 * through setLimit first.
 */
#include "levelnodes/Controllers/KVLimitViewController.h"

#include "collapse/DataModels/KVLevelLimit.h"
#include "platform/stage/Director.h"
#include "platform/stage/Scheduler.h"
#include "platform/stage/Widgets.h"

namespace korvane::levelnodes {

LimitViewController* LimitViewController::newDummy(LevelView* view, stage::Node* parent)
{
    stage::Text* label = stage::Text::create("", kDummyFont, kDummyFontSize);
    if (label != nullptr)
    {
        label->setColor(stage::Rgb{128, 128, 128});
        // Anchored at its right edge, so longer text grows to the left, away from the screen's
        // edge.
        label->setAnchorPoint(stage::Vector2(1.0f, 0.5f));
        label->setName(kDummyLabelName);
        if (parent != nullptr)
            parent->addChild(label);
    }
    if (parent != nullptr)
    {
        stage::Size frame = stage::Director::getInstance().getView() != nullptr
                                ? stage::Director::getInstance().getView()->getFrameSize()
                                : stage::Size();
        // A frame of 1920 by 1080 puts the parent at 1820, 1030.
        parent->setPosition(frame.width - 100.0f, frame.height - 50.0f);
    }
    return new LimitViewController(view, userinterface::LabelAdapter(label));
}

LimitViewController::LimitViewController(LevelView* view, const userinterface::LabelAdapter& label)
    : m_levelView(view), m_label(label)
{
}

// The scheduled callback captures this and must not outlive it.
LimitViewController::~LimitViewController() { stopUpdate(); }

void LimitViewController::setLimit(collapse::LevelLimit* limit)
{
    // Null keeps the last text, and update then does nothing.
    m_limit = limit;
    if (m_limit != nullptr)
        m_label.setString(m_limit->formattedLimitRemaining());
    startUpdate();
}

void LimitViewController::startUpdate()
{
    stage::Director::getInstance().getScheduler().schedule([this](float dt) { update(dt); }, this, 0.0f,
                                                           stage::Scheduler::kRepeatForever, 0.0f, false, kUpdateKey);
}

void LimitViewController::stopUpdate() { stage::Director::getInstance().getScheduler().unschedule(kUpdateKey, this); }

void LimitViewController::update(float)
{
    if (m_limit == nullptr)
        return;
    std::string text = m_limit->formattedLimitRemaining();
    // Unchanged text ends the step, so checkForLowLimit runs once per change and not every frame.
    if (m_label.getString() == text)
        return;
    m_label.setString(text);
    checkForLowLimit();
}

} // namespace korvane::levelnodes
