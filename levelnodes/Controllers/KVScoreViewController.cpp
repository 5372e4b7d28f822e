/*
 * Keeps the score as a number and writes it, formatted, to a label. Adding and resetting both go
 * through setScore, so the label and the meter hook follow each change.
 */
#include "levelnodes/Controllers/KVScoreViewController.h"

#include "levelnodes/Controllers/KVLimitViewController.h"
#include "platform/stage/Director.h"
#include "platform/stage/Widgets.h"

namespace korvane::levelnodes {

// The caller owns the returned controller. Without a parent the label is created but attached to
// nothing.
ScoreViewController* ScoreViewController::newDummy(stage::Node* parent)
{
    stage::Text* label = stage::Text::create("", LimitViewController::kDummyFont, LimitViewController::kDummyFontSize);
    if (label != nullptr)
    {
        label->setColor(stage::Rgb{128, 128, 128});
        // Anchored at its left edge, so the text grows to the right as digits are added.
        label->setAnchorPoint(stage::Vector2(0.0f, 0.5f));
        label->setName(LimitViewController::kDummyLabelName);
        if (parent != nullptr)
            parent->addChild(label);
    }
    if (parent != nullptr)
    {
        stage::Size frame = stage::Director::getInstance().getView() != nullptr
                                ? stage::Director::getInstance().getView()->getFrameSize()
                                : stage::Size();
        parent->setPosition(25.0f, frame.height - 50.0f);
    }
    return new ScoreViewController(label);
}

ScoreViewController::ScoreViewController(stage::LabelProtocol* label) : m_scoreLabel(label) {}

ScoreViewController::ScoreViewController(stage::LabelProtocol* label, const native::Locale& locale)
    : m_scoreLabel(label), m_numberFormatter(locale)
{
}

void ScoreViewController::setScore(unsigned long score)
{
    // Stored before the hook runs, so an updateScoreMeter override can read the new score. Without
    // a label the score is still kept.
    m_score = score;
    if (m_scoreLabel != nullptr)
        m_scoreLabel->setString(m_numberFormatter.toString(score));
    updateScoreMeter();
}

} // namespace korvane::levelnodes
