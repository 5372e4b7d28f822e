/*
 * Walks the character along the map's steps and tells the book when it gets there. A walk is
 * planned in full up front: the step list is searched for where to start and end, then one
 * sequence of turns, moves and step notifications is built and run on the character. The name of
 * the last step reached is the link between walks, as it is refreshed after each move and looked
 * up again when the next walk starts. List order is taken as path order, so callers must pass the
 * steps sorted along the map.
 */
#include "userinterface/Nodes/World/KVWorldCharacter.h"

#include "platform/stage/Actions.h"
#include "platform/stage/Director.h"
#include "userinterface/Nodes/World/KVWorldBook.h"
#include "userinterface/Nodes/World/Steps/KVWorldCharacterStep.h"

#include <cmath>
#include <limits>

namespace korvane::userinterface {

namespace {

// The closures of a walk hold their steps: a page unloaded mid-walk leaves a detached step that
// still answers, never a dangling one.
using StepHandle = stage::Handle<WorldCharacterStep>;

} // namespace

// With a null book walks still run, but their end is reported to nobody.
void WorldCharacter::configure(WorldBook* book, const data::Value& config)
{
    m_book = book;
    m_config = config;
}

// Places the character without any animation and without notifying the step or the book. Both
// names are set, so the next walk starts from this step. A null step changes nothing.
void WorldCharacter::setAtButton(WorldCharacterStep* step)
{
    if (step == nullptr)
        return;
    m_destinationStepName = step->getName();
    m_lastStepName = step->getName();
    setPosition(convertButonToPos(step));
}

float WorldCharacter::worldX() const
{
    return convertToWorld(stage::Vector2(0.0f, 0.0f)).x;
}

bool WorldCharacter::isOffscreen() const
{
    const float x = worldX();
    const float width = stage::Director::getInstance().getWinSize().width;
    return x < -kOffscreenMargin || x > width + kOffscreenMargin;
}

stage::FiniteTimeAction* WorldCharacter::createMoveAction(const stage::Vector2& position)
{
    return stage::MoveTo::create(kMoveDuration, position);
}

// The handle is captured by value, so the step is kept for as long as the action exists.
stage::FiniteTimeAction* WorldCharacter::createJumpInAction(WorldCharacterStep* step)
{
    StepHandle held(step);
    return stage::Call::create([held] {
        if (held)
            held->characterJumpedIn(true);
    });
}

stage::FiniteTimeAction* WorldCharacter::createJumpOutAction(WorldCharacterStep* step)
{
    StepHandle held(step);
    return stage::Call::create([held] {
        if (held)
            held->characterJumpedOut();
    });
}

stage::FiniteTimeAction* WorldCharacter::createDestinationAction()
{
    return stage::Call::create([this] { movementEnded(); });
}

// Goes through world space because step and character may have different parents; the result is in
// the character's parent space, which setPosition and MoveTo expect. A null step yields the
// current position.
stage::Vector2 WorldCharacter::convertButonToPos(const WorldCharacterStep* step) const
{
    if (step == nullptr)
        return getPosition();
    const stage::Vector2 world =
        step->getParent() != nullptr ? step->getParent()->convertToWorld(step->getPosition()) : step->getPosition();
    return getParent() != nullptr ? getParent()->convertToNode(world) : world;
}

void WorldCharacter::moveToWorldX(float x)
{
    // The y value only completes the point for the conversion; just the x result is applied.
    const stage::Vector2 world(x, convertToWorld(stage::Vector2(0.0f, 0.0f)).y);
    const stage::Vector2 local = getParent() != nullptr ? getParent()->convertToNode(world) : world;
    setPositionX(local.x);
}

// Shortens a walk that would begin far out of view. The character goes to the margin on its side,
// then onto the closest step at or beyond that margin. If the margin were 100, steps at world x
// -900, -300 and -50 would give -300. With no such step it stays at the margin and its last step
// name is kept.
void WorldCharacter::bringNearScreen(const std::vector<WorldCharacterStep*>& steps)
{
    const float x = worldX();
    const float width = stage::Director::getInstance().getWinSize().width;
    WorldCharacterStep* picked = nullptr;
    auto stepWorldX = [](const WorldCharacterStep* step) {
        return step->getParent() != nullptr ? step->getParent()->convertToWorld(step->getPosition()).x
                                            : step->getPosition().x;
    };
    if (x < -kOffscreenMargin)
    {
        moveToWorldX(-kOffscreenMargin);
        float best = -std::numeric_limits<float>::infinity();
        for (WorldCharacterStep* step : steps)
        {
            const float stepX = stepWorldX(step);
            if (stepX <= -kOffscreenMargin && (picked == nullptr || stepX > best))
            {
                picked = step;
                best = stepX;
            }
        }
    }
    else if (x > width + kOffscreenMargin)
    {
        moveToWorldX(width + kOffscreenMargin);
        float best = std::numeric_limits<float>::infinity();
        for (WorldCharacterStep* step : steps)
        {
            const float stepX = stepWorldX(step);
            if (stepX >= width + kOffscreenMargin && (picked == nullptr || stepX < best))
            {
                picked = step;
                best = stepX;
            }
        }
    }
    if (picked != nullptr)
        setAtButton(picked);
}

// The last step is found by name, the target by isEqual, and the first match wins for both. The
// nearest step leaves out the last one and is measured in the character's parent space.
WorldCharacter::StepIndexes WorldCharacter::searchButtonsIndexs(const WorldCharacterStep* target,
                                                               const std::vector<WorldCharacterStep*>& steps) const
{
    StepIndexes found;
    for (std::size_t i = 0; i < steps.size(); ++i)
        if (steps[i]->getName() == m_lastStepName)
        {
            found.last = static_cast<int>(i);
            break;
        }
    float nearest = std::numeric_limits<float>::infinity();
    const stage::Vector2 here = getPosition();
    for (std::size_t i = 0; i < steps.size(); ++i)
    {
        if (static_cast<int>(i) == found.last)
            continue;
        const stage::Vector2 there = convertButonToPos(steps[i]);
        const float distance = std::hypot(there.x - here.x, there.y - here.y);
        if (distance < nearest)
        {
            nearest = distance;
            found.nearest = static_cast<int>(i);
        }
    }
    if (target != nullptr)
        for (std::size_t i = 0; i < steps.size(); ++i)
            if (steps[i]->isEqual(target))
            {
                found.target = static_cast<int>(i);
                break;
            }
    return found;
}

void WorldCharacter::moveToButton(float delay, WorldCharacterStep* target, const std::vector<WorldCharacterStep*>& steps)
{
    // This also drops the final call of a walk in progress, so the book hears nothing about the
    // interrupted one.
    stopAllActions();
    if (isOffscreen())
        bringNearScreen(steps);
    // Has to follow bringNearScreen, which may change both the position and the last step name
    // that the search reads.
    const StepIndexes indexes = searchButtonsIndexs(target, steps);
    // Set after bringNearScreen because setAtButton overwrites the destination name too.
    m_destinationStepName = target != nullptr ? target->getName() : std::string();
    if (indexes.target < 0)
    {
        // A target that is null or not in the list ends the walk at once, without the delay.
        movementEnded();
        return;
    }
    int first = indexes.nearest;
    if (indexes.last >= 0)
    {
        if (indexes.last == indexes.target)
        {
            movementEnded();
            return;
        }
        // Starts at the neighbour of the last step on the target's side: from 2 to 5 the walk
        // visits 3, 4, 5, and from 5 to 2 it visits 4, 3, 2. If the last step isn't in the list,
        // the nearest step is used instead.
        first = indexes.last < indexes.target ? indexes.last + 1 : indexes.last - 1;
    }
    if (first < 0)
    {
        movementEnded();
        return;
    }

    std::vector<stage::FiniteTimeAction*> actions;
    actions.push_back(stage::Delay::create(delay));
    if (indexes.last >= 0)
        actions.push_back(createJumpOutAction(steps[indexes.last]));
    // Pointing from the first step to the target guarantees that the loop reaches its exit; when
    // both are the same, one pass is made.
    const int direction = first <= indexes.target ? 1 : -1;
    stage::Vector2 previous = getPosition();
    for (int i = first;; i += direction)
    {
        WorldCharacterStep* step = steps[i];
        const stage::Vector2 position = convertButonToPos(step);
        // A negative x scale mirrors the character when the next step lies to the left.
        actions.push_back(position.x < previous.x ? stage::ScaleTo::create(kTurnDuration, -1.0f, 1.0f)
                                                  : stage::ScaleTo::create(kTurnDuration, 1.0f, 1.0f));
        // Queued before the move, so the step is notified as the character sets off towards it.
        actions.push_back(createJumpInAction(step));
        actions.push_back(createMoveAction(position));
        const std::string name = step->getName();
        // Recorded only once the move is done, so a walk stopped halfway continues from the last
        // step really reached.
        actions.push_back(stage::Call::create([this, name] { m_lastStepName = name; }));
        if (i == indexes.target)
            break;
        // Comes after the exit check, so the target gets no jump-out until a later walk leaves it.
        actions.push_back(createJumpOutAction(step));
        previous = position;
    }
    actions.push_back(createDestinationAction());
    runAction(stage::Sequence::create(actions));
}

void WorldCharacter::movementEnded()
{
    if (m_book != nullptr)
        m_book->characterReachedDestination(this);
}

} // namespace korvane::userinterface
