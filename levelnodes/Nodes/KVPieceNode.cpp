/*
 * Builds the look of a board piece and runs its movements as actions on the node. setPiece creates
 * the plain look, then updateNode swaps it for that of the powerup and starts the factory's
 * animation on the display node. The movements share one ending: a call that stores the board
 * location and passes on the completion. Shaking and throbbing are endless actions with a lead-in,
 * tagged so that they can be found and stopped. m_displayNode is a raw pointer to a child, so it
 * has to be reset whenever that child is removed.
 */
#include "levelnodes/Nodes/KVPieceNode.h"

#include "collapse/DataModels/Board/KVPiece.h"
#include "collapse/KVBoxerPowerup.h"
#include "collapse/KVCollapseServiceLocator.h"
#include "collapse/KVColorBombPowerup.h"
#include "collapse/KVGameDefinition.h"
#include "collapse/KVLinearPowerup.h"
#include "collapse/KVManualAllDirectionsPowerup.h"
#include "collapse/KVManualFatLinearPowerup.h"
#include "collapse/KVManualLinearPowerup.h"
#include "collapse/KVManualMultipleLinearPowerup.h"
#include "collapse/KVMultipleLinearPowerup.h"
#include "collapse/KVSecretAgentPowerup.h"
#include "collapse/KVStagedBoxerPowerup.h"
#include "levelnodes/Nodes/KVAnimationFactory.h"
#include "levelnodes/Nodes/KVGravitationalFallAction.h"
#include "levelnodes/Views/KVBoardView.h"
#include "platform/stage/Actions.h"
#include "platform/stage/Ease.h"
#include "platform/system/Clock.h"
#include "userinterface/Utility/KVAssetManager.h"

#include <algorithm>

namespace korvane::levelnodes {

namespace {

// Read again on each use and possibly null, which is why the callers check it before asking for a
// node.
userinterface::AssetManager* assets() { return userinterface::AssetManager::factory; }

// A lead-in once, then a loop for as long as the action runs, with no frame lost between them: a
// throb's catch-up beat must hand over to the pulse exactly on the half-second boundary.
class LeadInRepeatForever : public stage::Action
{
public:
    static LeadInRepeatForever* create(stage::FiniteTimeAction* leadIn, stage::FiniteTimeAction* loop)
    {
        return stage::create<LeadInRepeatForever>(leadIn, loop);
    }
    LeadInRepeatForever(stage::FiniteTimeAction* leadIn, stage::FiniteTimeAction* loop) : m_leadIn(leadIn), m_loop(loop)
    {
    }
    // Fails when either part is missing, so the other methods can use both without checking.
    bool init() override { return m_leadIn && m_loop; }

    void startWithTarget(stage::Node* target) override
    {
        stage::Action::startWithTarget(target);
        // Cleared so that a restarted action plays its lead-in again. The loop is not started here
        // but when the lead-in ends, so that it begins from the state the lead-in leaves.
        m_looping = false;
        m_leadIn->startWithTarget(target);
    }
    void step(float dt) override
    {
        if (stopped_)
            return;
        // The part of dt not yet used up, passed from one action to the next. With the shake's
        // timings a step of 0.28 seconds spends 0.05 on the lead-in, 0.2 on two passes of the loop
        // and 0.03 on a third.
        double remaining = dt;
        if (!m_looping)
        {
            remaining = m_leadIn->advance(remaining);
            // Advancing a part can run code that stops this action, so stopped_ is checked again
            // after each advance and restart before anything more is touched.
            if (stopped_ || !m_leadIn->isDone())
                return;
            m_looping = true;
            m_loop->startWithTarget(target_);
        }
        for (;;)
        {
            if (remaining <= 0.0)
                return;
            remaining = m_loop->advance(remaining);
            if (stopped_ || !m_loop->isDone())
                return;
            m_loop->startWithTarget(target_);
            // A loop without length would use up no time, and this for loop would spin forever.
            if (stopped_ || m_loop->getDuration() <= 0.0f)
                return;
        }
    }
    // Does not end by itself: it runs until it is stopped from outside.
    bool isDone() const override { return false; }
    void stop() override
    {
        m_leadIn->stop();
        m_loop->stop();
        stage::Action::stop();
    }
    const char* className() const override { return "RepeatForever"; }

private:
    stage::Handle<stage::FiniteTimeAction> m_leadIn;
    stage::Handle<stage::FiniteTimeAction> m_loop;
    bool m_looping = false;
};

} // namespace

float simpleLinearIndicatorAngle(char direction)
{
    switch (direction)
    {
    case '/': return 60.0f;
    case '\\': return -60.0f;
    // Any character other than the two slashes leaves the indicator unturned.
    default: return 0.0f;
    }
}

std::pair<float, float> multipleLinearIndicatorAngles(char direction)
{
    switch (direction)
    {
    case 't': return {0.0f, -60.0f};
    case 'x': return {60.0f, -60.0f};
    // updateToLinearPowerup sends '+', 't' and 'x' to the two-line look, so of those it is '+'
    // that ends up here.
    default: return {0.0f, 60.0f};
    }
}

void PieceNode::setPiece(std::shared_ptr<collapse::Piece> piece)
{
    m_piece = std::move(piece);
    removeAllChildren();
    // The old display node went with the children. The pointer must be cleared before updateNode,
    // which can reach removeDisplayNode and would otherwise use a removed node.
    m_displayNode = nullptr;
    createDisplayNode();
    updateNode();
}

stage::Vector2 PieceNode::tilePosition(const collapse::Point& location) const
{
    // Without a board view a location resolves to where the node already is, so the movements keep
    // it in place but still store the location and complete.
    return m_boardView != nullptr ? m_boardView->boardTilePosition(location) : getPosition();
}

void PieceNode::setBoardLocation(const collapse::Point& location)
{
    m_boardLocation = location;
    setPosition(tilePosition(location));
}

void PieceNode::showDisplayNode(stage::Node* node)
{
    // With nothing to show, the content size stays that of the previous look.
    if (node == nullptr)
        return;
    m_displayNode = node;
    addChild(node);
    setContentSize(node->getContentSize());
}

void PieceNode::createDisplayNode()
{
    if (!m_piece || assets() == nullptr)
        return;
    // Stays 0 without services or a game definition, so that the range check below rejects every
    // type and the asset manager is not asked for a piece outside the game's types.
    int typeCount = 0;
    if (collapse::CollapseServiceLocator* services = collapse::CollapseServiceLocator::peekInstance())
        typeCount = services->getGameDefinition() != nullptr ? services->getGameDefinition()->getTypeCount() : 0;
    int type = m_piece->getType();
    if (type < 0 || type >= typeCount)
        return;
    showDisplayNode(assets()->piece(type));
}

void PieceNode::updateNode()
{
    // A piece without a powerup keeps the look from createDisplayNode and gets no animation from
    // here.
    if (!m_piece || !m_piece->getPowerup())
        return;
    // Kinds are told apart by the address of their static type object. A kind not listed below
    // keeps the current look but still goes on to the animation.
    const collapse::Powerup::Type* kind = m_piece->getPowerup()->getPowerupType();
    if (kind == &collapse::LinearPowerup::s_type || kind == &collapse::MultipleLinearPowerup::s_type)
        updateToLinearPowerup();
    else if (kind == &collapse::SecretAgentPowerup::s_type)
        updateToSecretAgentPowerup();
    else if (kind == &collapse::ColorBombPowerup::s_type)
        updateToColorBombPowerup();
    else if (kind == &collapse::BoxerPowerup::s_type || kind == &collapse::StagedBoxerPowerup::s_type)
        updateToBoxerPowerup();
    else if (kind == &collapse::ManualLinearPowerup::s_type || kind == &collapse::ManualMultipleLinearPowerup::s_type ||
             kind == &collapse::ManualAllDirectionsPowerup::s_type || kind == &collapse::ManualFatLinearPowerup::s_type)
        updateToManualPowerup();
    // Fetched after the look is settled, because the action runs on the display node and the calls
    // above may have replaced that node.
    stage::ActionInterval* animation = getAnimation();
    if (animation != nullptr && m_displayNode != nullptr)
        m_displayNode->runAction(animation);
}

void PieceNode::updateToLinearPowerup()
{
    // The powerup converts to its direction character. It is used unchecked, here and in the other
    // updateTo methods that read the piece, so the piece and its powerup must exist, as updateNode
    // ensures.
    char direction = static_cast<char>(*m_piece->getPowerup());
    if (direction == '+' || direction == 't' || direction == 'x')
        updateToMultipleLinearPowerup();
    else
        updateToSimpleLinearPowerup();
}

void PieceNode::addDirectionIndicator(float degrees)
{
    stage::Node* indicator = assets() != nullptr ? assets()->linearPowerupDirectionIndicator() : nullptr;
    // The game's asset manager may have no indicator to give.
    if (indicator == nullptr)
        return;
    indicator->setRotation(degrees);
    // The tag is how removeDisplayNode finds the indicators again; they hang on the piece node
    // itself, so removing the display node alone would leave them behind.
    indicator->setTag(kDirectionIndicatorTag);
    addChild(indicator);
}

void PieceNode::updateToSimpleLinearPowerup()
{
    removeDisplayNode();
    addDirectionIndicator(simpleLinearIndicatorAngle(static_cast<char>(*m_piece->getPowerup())));
    if (assets() != nullptr)
        showDisplayNode(assets()->linearPowerup(m_piece->getType()));
}

void PieceNode::updateToMultipleLinearPowerup()
{
    removeDisplayNode();
    std::pair<float, float> angles = multipleLinearIndicatorAngles(static_cast<char>(*m_piece->getPowerup()));
    addDirectionIndicator(angles.first);
    addDirectionIndicator(angles.second);
    if (assets() != nullptr)
        showDisplayNode(assets()->linearPowerup(m_piece->getType()));
}

void PieceNode::updateToSecretAgentPowerup()
{
    removeDisplayNode();
    if (assets() != nullptr)
        showDisplayNode(assets()->secretAgentPowerup(m_piece->getType()));
}

void PieceNode::updateToColorBombPowerup()
{
    removeDisplayNode();
    if (assets() != nullptr)
        showDisplayNode(assets()->colorBombPowerup(m_piece->getType()));
}

void PieceNode::updateToManualPowerup()
{
    removeDisplayNode();
    // An empty node rather than none, so that updateNode still has something to run the powerup's
    // animation on.
    m_displayNode = stage::Node::create();
    addChild(m_displayNode);
}

void PieceNode::removeDisplayNode()
{
    if (m_displayNode != nullptr && m_displayNode->getParent() != nullptr)
        m_displayNode->removeFromParent();
    m_displayNode = nullptr;
    // A two-line powerup has two indicators under the same tag, so the search is repeated until
    // none is left.
    while (stage::Node* indicator = getChildByTag(kDirectionIndicatorTag))
        indicator->removeFromParent(true);
}

void PieceNode::clearDisplayNode()
{
    if (m_displayNode != nullptr)
    {
        // Unlike removeDisplayNode this leaves the direction indicators alone and ends with a new
        // empty display node in place.
        m_displayNode->removeAllChildren();
        if (m_displayNode->getParent() != nullptr)
            m_displayNode->removeFromParent();
    }
    m_displayNode = stage::Node::create();
    addChild(m_displayNode);
}

stage::ActionInterval* PieceNode::getAnimation() const
{
    if (!m_piece || AnimationFactory::factory == nullptr)
        return nullptr;
    // The powerup's kind joins the piece type and state in the lookup. The action is only
    // returned; starting it is up to the caller.
    if (m_piece->getPowerup())
        return AnimationFactory::factory->getPowerupAnimation(m_piece->getType(), m_animationState,
                                                              m_piece->getPowerup()->getPowerupType());
    return AnimationFactory::factory->getAnimation(m_piece->getType(), m_animationState);
}

void PieceNode::moveToBoardLocation(const collapse::Point& target, Completion done)
{
    runAction(stage::Sequence::create({stage::MoveTo::create(0.0f, tilePosition(target)),
                                       stage::Call::create([this, target, done]() {
                                           // The location is stored before the completion runs, so
                                           // the completion sees the new one. setBoardLocation
                                           // also asks for the tile position afresh, so the node
                                           // ends on the tile as the board view places it at that
                                           // moment.
                                           setBoardLocation(target);
                                           if (done)
                                               done();
                                       })}));
}

void PieceNode::animateToBoardLocation(const collapse::Point& target, Completion done)
{
    runAction(stage::Sequence::create({stage::MoveTo::create(kGlideDuration, tilePosition(target)),
                                       stage::Call::create([this, target, done]() {
                                           setBoardLocation(target);
                                           if (done)
                                               done();
                                       })}));
}

void PieceNode::animateToBoardLocation(const collapse::Point& target, const float& speed, Completion done)
{
    stage::Vector2 p = tilePosition(target);
    // A distance of 300 at a speed of 600 takes half a second; a speed of zero or less gives a
    // move without duration instead of a division by zero.
    float duration = speed > 0.0f ? getPosition().distance(p) / speed : 0.0f;
    runAction(stage::Sequence::create({stage::MoveTo::create(duration, p), stage::Call::create([this, target, done]() {
                                           setBoardLocation(target);
                                           if (done)
                                               done();
                                       })}));
}

void PieceNode::animateToBoardLocation(const collapse::Point& target, const float& speed, const float& delay,
                                       Completion done)
{
    stage::Vector2 p = tilePosition(target);
    float duration = speed > 0.0f ? getPosition().distance(p) / speed : 0.0f;
    runAction(stage::Sequence::create({stage::Delay::create(delay),
                                       stage::easeIn(stage::MoveTo::create(duration, p), 2.0f),
                                       stage::Call::create([this, target, done]() {
                                           setBoardLocation(target);
                                           if (done)
                                               done();
                                       })}));
}

stage::ActionInterval* PieceNode::createPieceMoveAction(const collapse::Point& target, const float& acceleration)
{
    // The fall records this node's present position as its start, so it has to be created when the
    // piece is about to fall.
    return GravitationalFallAction::create(tilePosition(target), acceleration, this);
}

void PieceNode::animateToBoardLocationWithGravity(const collapse::Point& target, const float& acceleration,
                                                  bool sideFill, Completion done)
{
    stage::ActionInterval* fall = createPieceMoveAction(target, acceleration);
    // With no fall action the sequence holds just the final call, so the location is still stored
    // and the completion still reached.
    float duration = fall != nullptr ? fall->getDuration() : 0.0f;
    std::vector<stage::FiniteTimeAction*> steps;
    if (fall != nullptr)
        steps.push_back(fall);
    steps.push_back(stage::Call::create([this, target, done]() {
        setBoardLocation(target);
        // The completion is handed to the hook, not called here: an override has to call it, at
        // once or after its own animation, or whoever waits for the fall is never told.
        applyPieceCompletedFallAnimation(done);
    }));
    runAction(stage::Sequence::create(steps));
    applyPieceFallingAnimation(duration, sideFill);
}

void PieceNode::applyPieceCompletedFallAnimation(Completion done)
{
    if (done)
        done();
}

// The turns are relative. From a rest angle of 0 the lead-in goes to -5, then each pass swings to
// 5 and back to -5 in 0.1 seconds, so the angle does not drift.
void PieceNode::setShake(bool shake)
{
    m_shake = shake;
    if (!shake)
        return;
    // A wobble of 5 degrees either side of the rest angle, for as long as it runs.
    auto* wobble = LeadInRepeatForever::create(
        stage::RotateBy::create(0.05f, -5.0f),
        stage::Sequence::create({stage::RotateBy::create(0.05f, 10.0f), stage::RotateBy::create(0.05f, -10.0f)}));
    if (wobble == nullptr)
        return;
    wobble->setTag(kShakeActionTag);
    runAction(wobble);
}

void PieceNode::setThrob(bool throb)
{
    m_throb = throb;
    if (!throb)
        return;
    // The present scale counts as the rest scale that both beats return to, so the node should be
    // at rest when this is called.
    float s = getScale();
    int64_t ms = platform::clock::nowMicros() / 1000;
    // Seconds to the next half-second boundary, from 0.001 up to 0.5. At 200 ms past a boundary e
    // is 0.3, and the catch-up beat peaks at 1.06 times the rest scale; a full 0.5 gives 1.1, the
    // peak of the steady pulse. A shorter beat thus swells less.
    float e = static_cast<float>(500 - (ms % 500)) / 1000.0f;
    // The catch-up beat ends on the next half-second boundary, where the steady pulse starts.
    auto* pulse = LeadInRepeatForever::create(
        stage::Sequence::create({stage::easeInOut(stage::ScaleTo::create(e / 2.0f, s * (1.0f + 2.0f * 0.1f * e)), 2.0f),
                                 stage::easeInOut(stage::ScaleTo::create(e / 2.0f, s), 2.0f)}),
        stage::Sequence::create({stage::easeInOut(stage::ScaleTo::create(0.25f, 1.1f * s), 2.0f),
                                 stage::easeInOut(stage::ScaleTo::create(0.25f, s), 2.0f)}));
    if (pulse == nullptr)
        return;
    pulse->setTag(kThrobActionTag);
    runAction(pulse);
}

void PieceNode::tint(float amount)
{
    // An amount of 0.5 gives a = 127, so red, green and opacity are 127 and blue is (127 + 255) /
    // 2 = 191: lower amounts fade the piece towards blue. An amount of 1 gives full white. The
    // clamping comes before the cast because a value outside 0 to 255 would wrap around in a byte.
    int a = static_cast<int>(amount * 255.0f);
    uint8_t channel = static_cast<uint8_t>(std::max(0, std::min(255, a)));
    uint8_t blue = static_cast<uint8_t>(std::max(0, std::min(255, (a + 255) / 2)));
    // Reaches the direct children, which covers the display node and the indicators, but sets
    // nothing on the piece node itself.
    for (stage::Node* child : getChildren())
    {
        child->setColor(stage::Rgb{channel, channel, blue});
        child->setOpacity(channel);
    }
}

void PieceNode::tint(float amount, float duration)
{
    int a = static_cast<int>(amount * 255.0f);
    uint8_t channel = static_cast<uint8_t>(std::max(0, std::min(255, a)));
    uint8_t blue = static_cast<uint8_t>(std::max(0, std::min(255, (a + 255) / 2)));
    for (stage::Node* child : getChildren())
    {
        // Colour and opacity are separate actions started together, both ending on the values that
        // the immediate tint sets.
        child->runAction(stage::TintTo::create(duration, stage::Rgb{channel, channel, blue}));
        child->runAction(stage::FadeTo::create(duration, channel));
    }
}

} // namespace korvane::levelnodes
