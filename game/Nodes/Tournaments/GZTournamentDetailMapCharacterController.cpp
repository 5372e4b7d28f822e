/*
 * Places a character skeleton on a map layer and walks it from waypoint to waypoint.
 * moveToWaypoint() gathers the points between the two places, turns them into one sequence of
 * flips and jumps, and runs it on the skeleton, with m_moving set until the last step. The
 * pictures follow a second path: each jump starts an animation, and the skeleton's complete
 * listener chains the following ones back to idle. m_currentWaypoint is the start of the next walk
 * and has to be set, by setAtWaypoint() or a first move, before there is anything to walk from.
 */
#include "game/Nodes/Tournaments/GZTournamentDetailMapCharacterController.h"

#include "game/Controllers/UI/GZTournamentDetailContentController.h"
#include "game/GZAudioManager.h"
#include "game/Nodes/Tournaments/GZTournamentDetailMapWaypoint.h"
#include "platform/skeleton/SkeletonAnimation.h"
#include "platform/stage/Actions.h"
#include "platform/stage/Ease.h"
#include "userinterface/Audio/KVAudioManager.h"

#include <vector>

namespace korvane::glazons {

namespace {

constexpr float kFlipDuration = 0.1f;
// One jump takes 0.0833 + 0.55 + 0.52 = 1.1533 seconds. A walk of two jumps without a turn
// therefore lasts 2.3066 seconds, and its completion runs 0.75 seconds later, at 3.0566.
constexpr float kJumpLeadIn = 0.0833f;
constexpr float kJumpDuration = 0.55f;
constexpr float kJumpLanding = 0.52f;
constexpr float kSettleDelay = 0.75f;
constexpr float kFallDelay = 0.4f;

} // namespace

TournamentDetailMapCharacterController::TournamentDetailMapCharacterController(stage::Node* characterLayer,
                                                                               TournamentDetailContentController* content)
    : m_characterLayer(characterLayer), m_content(content)
{
    m_skeleton = skeleton::SkeletonAnimation::create(kSkeletonFile, kAtlasFile, kSkeletonScale);
    // The controller still works without a skeleton: the methods below test for it, and moves
    // report completion at once.
    if (!m_skeleton)
        return;
    if (m_characterLayer != nullptr)
        m_characterLayer->addChild(m_skeleton.get());
    m_skeleton->setCompleteListener([this](int track, int loopCount) { animationComplete(track, loopCount); });
    startIdleAniation();
}

TournamentDetailMapCharacterController::~TournamentDetailMapCharacterController()
{
    // The skeleton may outlive this controller in the layer: nothing it runs may call back here.
    if (m_skeleton)
    {
        m_skeleton->stopAllActions();
        m_skeleton->setCompleteListener(nullptr);
    }
}

stage::Vector2 TournamentDetailMapCharacterController::toLayer(const stage::Vector2& world) const
{
    return m_characterLayer != nullptr ? m_characterLayer->convertToNode(world) : world;
}

void TournamentDetailMapCharacterController::setAtWaypoint(std::shared_ptr<TournamentDetailMapWaypoint> waypoint)
{
    if (!waypoint)
        return;
    if (m_skeleton)
    {
        const stage::Vector2 world = waypoint->getWorldPosition();
        m_skeleton->setPosition(toLayer(stage::Vector2(world.x, world.y + kRaise)));
    }
    m_currentWaypoint = std::move(waypoint);
    // Only the start of the path gets the fall; at other waypoints the character simply stands
    // there.
    if (m_currentWaypoint->getIndex() == 0)
        startFallAnimation();
}

void TournamentDetailMapCharacterController::moveToWaypoint(std::shared_ptr<TournamentDetailMapWaypoint> target,
                                                            std::function<void()> completion)
{
    if (!target)
    {
        if (completion)
            completion();
        return;
    }
    // With no earlier place there is no path, so the character appears at the target and falls in.
    // The completion does not wait for that fall.
    if (!m_currentWaypoint)
    {
        m_currentWaypoint = target;
        if (m_skeleton)
            m_skeleton->setPosition(toLayer(target->getWorldPosition()));
        startFallAnimation();
        if (completion)
            completion();
        return;
    }
    if (m_moving || target->getIndex() == m_currentWaypoint->getIndex() || !m_skeleton)
    {
        if (completion)
            completion();
        return;
    }

    // Also cancels a fall still in progress, whose delayed steps would otherwise start their
    // animation in the middle of the walk.
    m_skeleton->stopAllActions();
    std::vector<stage::Vector2> path;
    const std::vector<std::shared_ptr<TournamentDetailMapWaypoint>> none;
    const auto& waypoints = m_content != nullptr ? m_content->getWaypoints() : none;
    // The target is used as passed, even when the content's list does not hold it. Other indices
    // outside the list, or with an empty entry, give null and are left out of the path.
    auto waypointAt = [&waypoints, &target](int index) -> const TournamentDetailMapWaypoint* {
        if (index == target->getIndex())
            return target.get();
        if (index < 0 || index >= static_cast<int>(waypoints.size()))
            return nullptr;
        return waypoints[static_cast<size_t>(index)].get();
    };
    const int from = m_currentWaypoint->getIndex();
    const int to = target->getIndex();
    // The starting waypoint is left out and the target included: from 2 to 4 the path takes 3 and
    // 4 forward, from 4 to 2 it takes 3 and 2 back.
    if (from < to)
    {
        for (int index = from + 1; index <= to; ++index)
            if (const TournamentDetailMapWaypoint* waypoint = waypointAt(index))
                for (const stage::Vector2& point : waypoint->getPathForward())
                    path.push_back(toLayer(point));
    }
    else
    {
        for (int index = from - 1; index >= to; --index)
            if (const TournamentDetailMapWaypoint* waypoint = waypointAt(index))
                for (const stage::Vector2& point : waypoint->getPathBack())
                    path.push_back(toLayer(point));
    }

    std::vector<stage::FiniteTimeAction*> steps;
    float currentX = toLayer(m_currentWaypoint->getWorldPosition()).x;
    for (const stage::Vector2& point : path)
    {
        // A flip is added just when the direction changes, and an equal x counts as left. Facing
        // right at x 100 with points at 150, 120 and 120, the character jumps, flips, then jumps
        // twice. m_facingRight changes while the steps are built, so it already tells the final
        // direction when the walk starts.
        if (point.x <= currentX && m_facingRight)
        {
            steps.push_back(stage::ScaleTo::create(kFlipDuration, -1.0f, 1.0f));
            m_facingRight = false;
        }
        else if (point.x > currentX && !m_facingRight)
        {
            steps.push_back(stage::ScaleTo::create(kFlipDuration, 1.0f, 1.0f));
            m_facingRight = true;
        }
        steps.push_back(createJumpAction(stage::Vector2(point.x, point.y + kRaise)));
        currentX = point.x;
    }

    // Moved only now because waypointAt reads target by reference while the path is built. From
    // here getCurrentWaypoint() gives the destination, although the character is still on its way.
    m_currentWaypoint = std::move(target);
    m_moving = true;
    steps.push_back(stage::Delay::create(kSettleDelay));
    steps.push_back(stage::Call::create([this, completion = std::move(completion)] {
        // Cleared before the completion runs, so that a completion asking for the next move is not
        // turned away as if this one were still running.
        m_moving = false;
        startIdleAniation();
        if (completion)
            completion();
    }));
    stage::Sequence* sequence = stage::Sequence::create(steps);
    sequence->setTag(kMoveActionTag);
    m_skeleton->runAction(sequence);
}

// The point must be in the layer's coordinates with kRaise already added. The animation starts
// ahead of the movement by the lead-in, and the closing delay lets the landing play before the
// next step.
stage::FiniteTimeAction* TournamentDetailMapCharacterController::createJumpAction(const stage::Vector2& point)
{
    return stage::Sequence::create({
        stage::Call::create([this] { startJumpAnimation(); }),
        stage::Delay::create(kJumpLeadIn),
        stage::easeSineInOut(stage::MoveTo::create(kJumpDuration, point)),
        stage::Delay::create(kJumpLanding),
    });
}

void TournamentDetailMapCharacterController::startIdleAniation()
{
    if (!m_skeleton)
        return;
    m_skeleton->setVisible(true);
    m_skeleton->setAnimation(0, "idle_01", true);
}

void TournamentDetailMapCharacterController::startJumpAnimation()
{
    if (!m_skeleton)
        return;
    // A walk may have cut off a fall while the skeleton was still hidden, so the jump shows it
    // again.
    m_skeleton->setVisible(true);
    m_skeleton->setAnimation(2, "jump_in", false);
}

void TournamentDetailMapCharacterController::animationComplete(int track, int loopCount)
{
    (void)loopCount;
    if (!m_skeleton)
        return;
    // Each part of a jump has its own track, so the finished track tells what comes next: 2 leads
    // to 3, 3 to 4, and 4 to idle, as does the fall on 1. The idle loop on track 0 lands in the
    // default case and is not restarted on each round.
    switch (track)
    {
    case 2:
        m_skeleton->setAnimation(3, "jump_fly", false);
        break;
    case 3:
        m_skeleton->setAnimation(4, "jump_out", false);
        break;
    case 1:
    case 4:
        startIdleAniation();
        break;
    default:
        break;
    }
}

void TournamentDetailMapCharacterController::startFallAnimation()
{
    if (!m_skeleton)
        return;
    m_skeleton->setVisible(false);
    // The steps capture the skeleton that runs them rather than this controller. The character
    // stays hidden for 0.4 seconds, then falls, and the sound plays at 0.8.
    skeleton::SkeletonAnimation* character = m_skeleton.get();
    m_skeleton->runAction(stage::Sequence::create({
        stage::Delay::create(kFallDelay),
        stage::Call::create([character] {
            character->setVisible(true);
            character->setAnimation(1, "fall_from_top", false);
        }),
        stage::Delay::create(kFallDelay),
        stage::Call::create(
            [] { userinterface::AudioManager::getInstance()->playEffect(AudioManager::kAudioEffectCharacterFall); }),
    }));
}

} // namespace korvane::glazons
