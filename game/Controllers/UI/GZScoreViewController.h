// The game's score bar: a filling bar, three stars placed by the level's thresholds and a label
// that counts up.
#pragma once

#include "levelnodes/Controllers/KVScoreViewController.h"
#include "platform/stage/Counted.h"
#include "platform/stage/Node.h"

#include <cstdint>
#include <vector>

namespace stage {
class LoadingBar;
}

namespace korvane::glazons {

class ScoreViewController : public levelnodes::ScoreViewController
{
public:
    static constexpr int kStarCount = 3;
    // The bar's repeating fill step, so that a second set-up replaces it rather than doubling it.
    static constexpr int kBarFillActionTag = 0x5c0e;

    // Over the score bar's layout node; the label is its child "scoreLabel". Missing children are
    // tolerated: what they would show is skipped.
    explicit ScoreViewController(stage::Node* scoreBar);
    ~ScoreViewController() override;

    void setScore(unsigned long score) override;
    void resetScore() override;
    void addScore(unsigned long points) override;
    void updateScoreMeter() override;
    void setupScoreMeter() override;

    // Places each star along the bar at its threshold's share of the largest one.
    void initStars();
    void updateStars();
    // index from 0; plays the star's sound and sizzle only when it turns on.
    void activateStar(int index, bool on);
    // Shows the value and, while it is below the score, schedules the next, larger one.
    void animateScore(unsigned long value);
    // One easing step of the bar towards the score's share of the largest threshold.
    void updateBarFill();

    stage::Node* getScoreBar() const { return m_scoreBar.get(); }
    stage::Node* getBarPurpleFillup() const { return m_barPurpleFillup.get(); }
    stage::LoadingBar* getBar() const { return m_bar.get(); }
    stage::Node* getStar(int index) const;
    const std::vector<int32_t>& getStarThresholds() const { return m_starThresholds; }

private:
    // The largest threshold, 0 when there is none (then the bar and the stars stay empty).
    int32_t maximum() const { return m_starThresholds.empty() ? 0 : m_starThresholds.back(); }

    stage::Handle<stage::Node> m_scoreBar;
    stage::Handle<stage::Node> m_labelNode;
    stage::Handle<stage::Node> m_barPurpleFillup;
    stage::Handle<stage::LoadingBar> m_bar;
    stage::Handle<stage::Node> m_stars[kStarCount];
    std::vector<int32_t> m_starThresholds;
};

} // namespace korvane::glazons
