// Shows the level's score in one label, its digits grouped by the device's locale.
#pragma once

#include "utility/KVNumberFormatter.h"

#include <memory>

namespace stage {
class LabelProtocol;
class Node;
}

namespace korvane::collapse {
class LevelDataSource;
}

namespace korvane::native {
class Locale;
}

namespace korvane::levelnodes {

class ScoreViewController
{
public:
    // A plain grey label added to the parent, which goes to the top left of the frame.
    static ScoreViewController* newDummy(stage::Node* parent);

    // The label is not owned.
    explicit ScoreViewController(stage::LabelProtocol* label);
    // Grouped by the given locale, which must outlive the controller.
    ScoreViewController(stage::LabelProtocol* label, const native::Locale& locale);
    ScoreViewController(const ScoreViewController&) = delete;
    ScoreViewController& operator=(const ScoreViewController&) = delete;
    virtual ~ScoreViewController() = default;
    virtual void resetNode(stage::Node* node) { (void)node; }
    virtual void setScore(unsigned long score);
    virtual void resetScore() { setScore(0); }
    virtual void addScore(unsigned long score) { setScore(m_score + score); }
    virtual void updateScoreMeter() {}
    virtual void setupScoreMeter() {}

    // Subclasses read the level's score targets from it.
    void setLevelDataSource(std::shared_ptr<collapse::LevelDataSource> source) { m_levelDataSource = std::move(source); }
    std::shared_ptr<collapse::LevelDataSource> getLevelDataSource() const { return m_levelDataSource; }
    unsigned long getScore() const { return m_score; }
    stage::LabelProtocol* getLabel() const { return m_scoreLabel; }

protected:
    unsigned long m_score = 0;
    stage::LabelProtocol* m_scoreLabel;
    std::shared_ptr<collapse::LevelDataSource> m_levelDataSource;
    utility::NumberFormatter m_numberFormatter;
};

} // namespace korvane::levelnodes
