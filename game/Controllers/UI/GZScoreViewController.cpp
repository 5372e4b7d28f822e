/*
 * Keeps a score label, three stars and a filling bar in step with one score. setScore stores the
 * full score at once, then the label counts up to it through a chain of short delayed actions,
 * while the bar eases towards it in a repeating action of its own. The stars compare against the
 * stored score and not the number on display, so they light up before the label gets there.
 * setupScoreMeter has to run once the level's data source is set: it reads the thresholds and
 * starts the bar, and until then the stars stay off.
 */
#include "game/Controllers/UI/GZScoreViewController.h"

#include "collapse/DataModels/KVLevelDataSource.h"
#include "collapse/Goals/KVLevelGoal.h"
#include "game/GZAudioManager.h"
#include "game/Nodes/GZParticleFactory.h"
#include "platform/stage/Actions.h"
#include "platform/stage/Ease.h"
#include "platform/stage/Label.h"
#include "platform/stage/ParticleSystem.h"
#include "platform/stage/Widgets.h"
#include "userinterface/Audio/KVAudioManager.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace korvane::glazons {

namespace {

const char* const kScoreLabel = "scoreLabel";
const char* const kBarPurpleFillup = "barPurpleFillup";
const char* const kScoreBar = "scoreBar";
const char* const kStarPrefix = "star_";
const char* const kStarFull = "full";
const char* const kStarEmpty = "empty";
const char* const kStarScoreLine = "score_line";

// Indexed by the star's number from 0, so the order must match star_1 to star_3.
const char* const kStarSounds[ScoreViewController::kStarCount] = {
    AudioManager::kAudioEffectStar1, AudioManager::kAudioEffectStar2, AudioManager::kAudioEffectStar3};

constexpr float kStepSeconds = 0.01f;
// These two limits keep a star off the very ends of the bar, whatever its threshold.
constexpr float kMinStarShare = 0.09f;
constexpr float kMaxStarShare = 0.9f;

stage::Node* child(stage::Node* parent, const char* name)
{
    return parent != nullptr ? parent->getChildByName(name) : nullptr;
}

stage::LabelProtocol* scoreLabelOf(stage::Node* scoreBar)
{
    return dynamic_cast<stage::LabelProtocol*>(child(scoreBar, kScoreLabel));
}

void setVisible(stage::Node* node, bool visible)
{
    if (node != nullptr)
        node->setVisible(visible);
}

} // namespace

// The base is built first, so m_scoreLabel is already set when m_labelNode is cast from it. The
// cast gives null for a missing label, or for one that is not a node; the count-up is then
// skipped.
ScoreViewController::ScoreViewController(stage::Node* scoreBar)
    : levelnodes::ScoreViewController(scoreLabelOf(scoreBar)), m_scoreBar(scoreBar),
      m_labelNode(dynamic_cast<stage::Node*>(m_scoreLabel)), m_barPurpleFillup(child(scoreBar, kBarPurpleFillup)),
      m_bar(dynamic_cast<stage::LoadingBar*>(child(scoreBar, kScoreBar)))
{
    // Index 0 maps to "star_1", index 2 to "star_3".
    for (int i = 0; i < kStarCount; ++i)
        m_stars[i] = child(scoreBar, (kStarPrefix + std::to_string(i + 1)).c_str());
}

// The count-up and the bar's step call back into this controller; the nodes may outlive it.
ScoreViewController::~ScoreViewController()
{
    if (m_labelNode)
        m_labelNode->stopAllActions();
    if (m_bar)
        m_bar->stopActionByTag(kBarFillActionTag);
}

stage::Node* ScoreViewController::getStar(int index) const
{
    return index >= 0 && index < kStarCount ? m_stars[index].get() : nullptr;
}

void ScoreViewController::setupScoreMeter()
{
    std::shared_ptr<collapse::LevelGoal> goal = m_levelDataSource ? m_levelDataSource->getGoal() : nullptr;
    // No data source or no goal leaves the list empty, which makes maximum() 0 and switches off
    // both placement and filling.
    m_starThresholds = goal ? goal->getStarThresholds() : std::vector<int32_t>();

    if (auto* text = dynamic_cast<stage::Text*>(m_labelNode.get()))
        text->setShadow(stage::Rgba{75, 94, 37, 255}, stage::Size(2.0f, -2.0f), 0);
    else if (auto* label = dynamic_cast<stage::Label*>(m_labelNode.get()))
        label->setShadow(stage::Rgba{75, 94, 37, 255}, stage::Size(2.0f, -2.0f), 0);

    // Needs the thresholds just read.
    initStars();

    // The bar starts from empty and then grows to the current score through its repeating step.
    if (m_bar)
        m_bar->setPercent(0.0f);
    updateStars();
    if (m_bar)
    {
        m_bar->stopActionByTag(kBarFillActionTag);
        stage::Action* fill = stage::RepeatForever::create(
            stage::Sequence::create({stage::Delay::create(kStepSeconds), stage::Call::create([this] { updateBarFill(); })}));
        fill->setTag(kBarFillActionTag);
        m_bar->runAction(fill);
    }
}

void ScoreViewController::initStars()
{
    // Guards the division below against a largest threshold of 0.
    const int32_t top = maximum();
    if (top <= 0 || !m_barPurpleFillup)
        return;
    const float x = m_barPurpleFillup->getPosition().x;
    const float width = m_barPurpleFillup->getContentSize().width;
    for (int i = 0; i < kStarCount && i < static_cast<int>(m_starThresholds.size()); ++i)
    {
        if (!m_stars[i])
            continue;
        // With thresholds 1000, 4000 and 10000 the shares are 0.1, 0.4 and 1.0; the last is
        // clamped, so that star stands at 0.9 of the width. The last threshold serves as the
        // largest, so the list must be in ascending order.
        const float share = static_cast<float>(m_starThresholds[i]) / static_cast<float>(top);
        m_stars[i]->setPositionX(x + width * std::clamp(share, kMinStarShare, kMaxStarShare));
    }
}

void ScoreViewController::setScore(unsigned long score)
{
    // The count-up starts from the previous full score, not from the number on display. If a count
    // from 0 to 1000 is interrupted by a score of 1200, the label jumps to 1000 and goes on from
    // there.
    const unsigned long previous = m_score;
    m_score = score;
    // Ends a count-up still under way; otherwise two chains would write to the label in turn.
    if (m_labelNode)
        m_labelNode->stopAllActions();
    // Without a label node there is nothing to run the count-up on: show the score at once. A lower
    // score (nothing lowers it in play) is shown as it is rather than counted down.
    unsigned long from = score == 0 ? 0 : std::min(previous, score);
    if (!m_labelNode)
        from = score;
    animateScore(from);
}

void ScoreViewController::addScore(unsigned long points) { setScore(m_score + points); }

void ScoreViewController::resetScore()
{
    setScore(0);
    updateStars();
    // Empties the bar at once instead of letting it ease down.
    if (m_bar)
        m_bar->setPercent(0.0f);
}

void ScoreViewController::updateScoreMeter() { updateStars(); }

void ScoreViewController::updateStars()
{
    // A largest threshold of 0 (or none) would turn every star on at a score of 0.
    const bool placed = maximum() > 0;
    for (int i = 0; i < kStarCount; ++i)
    {
        // A star without a threshold of its own stays off. Both sides are widened to a signed
        // type, so a negative threshold is not turned into a huge unsigned number.
        const bool reached = placed && i < static_cast<int>(m_starThresholds.size()) &&
                             static_cast<long long>(m_score) >= static_cast<long long>(m_starThresholds[i]);
        activateStar(i, reached);
    }
}

void ScoreViewController::activateStar(int index, bool on)
{
    stage::Node* star = getStar(index);
    if (star == nullptr)
        return;
    stage::Node* full = star->getChildByName(kStarFull);
    // Read before the visibility changes below, since it tells a star that turns on now from one
    // that was on already.
    const bool wasFull = full != nullptr && full->isVisible();
    setVisible(star->getChildByName(kStarEmpty), !on);
    setVisible(full, on);

    if (on && !wasFull)
    {
        // The star grows from nothing to full size in one second, overshooting a little before it
        // settles.
        star->setScale(0.0f);
        star->runAction(stage::easeBackOut(stage::ScaleTo::create(1.0f, 1.0f)));
        userinterface::AudioManager::getInstance()->playEffect(kStarSounds[index]);
        if (stage::ParticleSystem* sizzle = ParticleFactory::createCanonSizzle(1))
        {
            sizzle->setPosition(-30.0f, 20.0f);
            sizzle->setColor(stage::Rgb{255, 255, 0});
            // Depth -1 draws the sparks behind the star's own picture.
            star->addChild(sizzle, -1);
            // The particles remove themselves after 0.75 seconds, so they do not pile up on the
            // star.
            sizzle->runAction(stage::Sequence::create({stage::Delay::create(0.75f), stage::RemoveSelf::create()}));
        }
    }

    setVisible(star->getChildByName(kStarScoreLine), !on);
}

void ScoreViewController::animateScore(unsigned long value)
{
    if (m_scoreLabel != nullptr)
        m_scoreLabel->setString(m_numberFormatter.toString(value));
    updateScoreMeter();

    // The chain ends here once the score is shown, or at once when no node can run the delay.
    if (value >= m_score || !m_labelNode)
        return;
    // Roughly a tenth of the gap, in multiples of 10 and at least 10: a gap of 5000 gives 500, 999
    // gives 90 and 50 gives 10. The count is fast at first and slows near the end, and the min
    // below stops it from passing the score.
    const unsigned long step = std::max<unsigned long>(10, 10 * ((m_score - value) / 100));
    const unsigned long next = std::min(m_score, value + step);
    m_labelNode->runAction(
        stage::Sequence::create({stage::Delay::create(kStepSeconds), stage::Call::create([this, next] { animateScore(next); })}));
}

void ScoreViewController::updateBarFill()
{
    if (!m_bar)
        return;
    const int32_t top = maximum();
    // Computed in double, because a float cannot hold large scores exactly, and capped at 100 for
    // scores beyond the last threshold.
    const float target =
        top > 0 ? std::min(100.0f, static_cast<float>(static_cast<double>(m_score) / top * 100.0)) : 0.0f;
    const float current = m_bar->getPercent();
    // Without this the bar would never quite fill: at 99.5 a tenth of the gap is 0.05, which the
    // check below no longer counts as a step.
    if (current > 99.5f && target >= 100.0f)
    {
        m_bar->setPercent(100.0f);
        return;
    }
    // A tenth of the gap, with at most 1.5 upwards: a gap of 40 moves the bar by 1.5, a gap of 10
    // by 1.0. The limit does not apply to a falling bar, whose step is negative.
    const float step = std::min(0.1f * (target - current), 1.5f);
    if (std::fabs(step) > 0.05f)
        m_bar->setPercent(current + step);
}

} // namespace korvane::glazons
