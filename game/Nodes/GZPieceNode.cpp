/*
 * Shows one piece of the board and plays its looks and movements, from falls and landings to
 * powerup flips, freezing, infection, water and the dinosaur. Most looks are one display node
 * under the piece node, swapped when the piece changes; createDisplayNode picks the first one from
 * the kind of piece. Movements are action sequences or skeleton animations that set their next
 * step as a listener and call a completion along the way, so the replay can go on. The dinosaur's
 * skeleton is held apart from the display node and moved into each new one, and a flag tells
 * whether its idle loop may run.
 */
#include "game/Nodes/GZPieceNode.h"

#include "collapse/KVColorBombPowerup.h"
#include "collapse/KVLinearPowerup.h"
#include "collapse/KVStagedBoxerPowerup.h"
#include "game/DataModels/Board/GZDinoPiece.h"
#include "game/DataModels/Board/GZPiece.h"
#include "game/GZAudioManager.h"
#include "game/Nodes/GZAssetManager.h"
#include "game/Nodes/GZBoardView.h"
#include "levelnodes/Controllers/KVBoardController.h"
#include "platform/skeleton/SkeletonAnimation.h"
#include "platform/stage/Actions.h"
#include "platform/stage/Ease.h"
#include "platform/stage/Sprite.h"
#include "platform/system/Random.h"
#include "userinterface/Audio/KVAudioManager.h"
#include "utility/KVAssertHandler.h"
#include "utility/KVRandom.h"

#include <random>

namespace korvane::glazons {

namespace {

AssetManager* assets() { return AssetManager::getFactory(); }

// The engine's random source for the looks: uniform over [0, 1].
float r()
{
    std::uniform_real_distribution<float> unit(0.0f, 1.0f);
    return unit(platform::random::programGenerator());
}

void playEffect(const char* key) { userinterface::AudioManager::getInstance()->playEffect(key); }

constexpr const char* kDinoSkeleton = "spine/level/t-rex.json";
constexpr const char* kDinoAtlas = "Glazons/level/pieces/spine/t-rex.atlas";

stage::Call* call(std::function<void()> fn) { return stage::Call::create(std::move(fn)); }

} // namespace

bool PieceNode::isClimber() const { return m_gamePiece && m_gamePiece->getClimberDefinition() != nullptr; }

bool PieceNode::isDino() const { return m_gamePiece && m_gamePiece->isDino(); }

void PieceNode::bouncedBack() { glazons::landedPieceBouncedBack(m_boardView); }

// Two phases count as landing: the fall itself, while this node still runs actions, and the wobble
// after touchdown. The wobble is held by a handle, so it can outlive its run; a null target tells
// that it was stopped or has ended.
bool PieceNode::isLanding() const
{
    if (m_landingWobble && m_landingWobble->getTarget() != nullptr)
        return true;
    return m_falling && getNumberOfRunningActions() > 0;
}

void PieceNode::replaceDisplayNode(stage::Node* node)
{
    removeDisplayNode();
    showDisplayNode(node);
}

// The order of the tests decides the look: dinosaur, water and climber come first and return, so
// they never reach the ordinary picture. When the piece is not a game Piece the cast gives null,
// and isDino and isClimber both answer false.
void PieceNode::createDisplayNode()
{
    m_gamePiece = std::dynamic_pointer_cast<Piece>(m_piece);
    m_temporalAction.reset();
    // The base's setPiece has removed every child, the skeleton with them.
    m_dinoAnimation = nullptr;
    if (!m_piece)
        return;
    if (isDino())
    {
        auto* dino = dynamic_cast<DinoPiece*>(m_gamePiece.get());
        // The empty completion matters: it makes hatchDino go straight to the idle loop and
        // eggDino play without its sound or listener, as suits a piece being built and not a move
        // being replayed.
        if (dino != nullptr && dino->isInDinoState())
            hatchDino({});
        else if (dino != nullptr && dino->isInEggState())
            eggDino({});
        return;
    }
    if (m_piece->isWater())
    {
        displayWater(m_piece->getCountForKey(collapse::Piece::kPieceAttributeWater), {});
        return;
    }
    if (isClimber())
    {
        if (assets() == nullptr)
            return;
        showDisplayNode(assets()->climber());
        setLocalZOrder(1);
        return;
    }
    // A magic piece stays hidden under its punk cube until it is destroyed.
    if (m_piece->isInsidePunk() || m_piece->getType() == collapse::Piece::kNoType)
        return;
    resetPiece();
}

void PieceNode::updateType() { resetPiece(); }

// Rebuilds the plain look from the piece's type, without any powerup on it; unfreezeGlazon calls
// updateNode afterwards to bring that back.
void PieceNode::resetPiece()
{
    removeDisplayNode();
    if (!m_piece || assets() == nullptr)
        return;
    showDisplayNode(assets()->piece(m_piece->getType()));
    if (m_piece->isZombie())
        zombieBecomeInfected({});
    if (m_piece->hasBonusMoves() && m_displayNode != nullptr)
        if (stage::Node* mark = stage::Sprite::createWithFrameName("circle_plus.png"))
        {
            // The mark sits three quarters of the way across and up the picture, so at (60, 60) on
            // one of 80 by 80. As a child of the display node it goes away with that node.
            stage::Size size = m_displayNode->getContentSize();
            mark->setPosition(0.75f * size.width, 0.75f * size.height);
            m_displayNode->addChild(mark);
        }
}

void PieceNode::updateNode()
{
    // Ice is asked of the board's controller by location, not of the piece, and it wins over the
    // usual look: a frozen piece must not get its plain or powerup picture from the base.
    if (m_boardView != nullptr && m_boardView->getController() &&
        m_boardView->getController()->isPieceFrozen(m_boardLocation))
    {
        freezeGlazon();
        return;
    }
    levelnodes::PieceNode::updateNode();
    // A dinosaur or egg shown with a new look keeps its skeleton, and what waits for it.
    if (m_dinoAnimation)
        attachDinoAnimation();
}

void PieceNode::freezeGlazon()
{
    removeDisplayNode();
    if (!m_piece || assets() == nullptr)
        return;
    int type = m_piece->getType();
    stage::Node* picture = nullptr;
    // Powerup kinds are told apart by the address of their static type object. A linear powerup
    // converts to a character, and '|' means the vertical one; any other character gives the
    // horizontal picture.
    const std::shared_ptr<collapse::Powerup>& powerup = m_piece->getPowerup();
    if (!powerup)
        picture = assets()->freeze(type);
    else if (powerup->getPowerupType() == &collapse::LinearPowerup::s_type)
        picture = static_cast<char>(*powerup) == '|' ? assets()->freezeLinearV(type) : assets()->freezeLinearH(type);
    else if (powerup->getPowerupType() == &collapse::StagedBoxerPowerup::s_type)
        picture = assets()->freezeBoxer(type);
    else if (powerup->getPowerupType() == &collapse::ColorBombPowerup::s_type)
        KV_ASSERT(false, "There's no asset for frozen powerups!!");
    showDisplayNode(picture);
}

void PieceNode::unfreezeGlazon(Completion done)
{
    resetPiece();
    if (m_piece && m_piece->getPowerup())
        updateNode();
    if (done)
        done();
}

void PieceNode::stopPowerupAction()
{
    if (!m_temporalAction)
        return;
    // Only a running action has a target to be stopped on. The handle is dropped either way, so a
    // second call does nothing.
    if (stage::Node* target = m_temporalAction->getTarget())
        target->stopAction(m_temporalAction.get());
    m_temporalAction.reset();
}

// Plays the flip skeleton in place of the piece, then swaps in the indicator, the lasting powerup
// picture. The piece leaves the clipping node for the flip and returns to it once the picture is
// shown. With a null indicator the flip skeleton itself stays as the display node. The callers
// check that the piece exists and that there is an asset manager, since both are used here
// unchecked.
void PieceNode::flipToPowerup(const char* sound, const char* skin, stage::Node* indicator)
{
    playEffect(sound);
    removeDisplayNode();
    skeleton::SkeletonAnimation* flip = assets()->flipToPowerup(m_piece->getType());
    flip->setSkin(skin);
    if (m_boardView != nullptr)
        m_boardView->movePieceOutOfClippingNode(this);
    m_displayNode = flip;
    addChild(flip);
    setContentSize(flip->getContentSize());
    flip->addAnimation(0, "flip", false, 0.0f);
    stopPowerupAction();
    if (indicator == nullptr)
        return;
    // The indicator has no parent until the flip ends, so the handle copied into the listener is
    // what keeps it alive meanwhile.
    stage::Handle<stage::Node> held(indicator);
    flip->setCompleteListener([this, held](int, int) {
        stage::Handle<stage::Node> next = held;
        if (m_displayNode != nullptr)
        {
            // The flip is hidden at once but removed by an action, because this code runs inside
            // the flip's own listener. Clearing the pointer first keeps showDisplayNode from
            // meeting the old node.
            m_displayNode->setVisible(false);
            m_displayNode->runAction(stage::RemoveSelf::create());
            m_displayNode = nullptr;
        }
        showDisplayNode(next.get());
        if (m_dinoAnimation)
            attachDinoAnimation();
        if (m_boardView != nullptr)
            m_boardView->movePieceToClippingNode(this);
    });
}

void PieceNode::updateToSimpleLinearPowerup()
{
    if (!m_piece || !m_piece->getPowerup() || assets() == nullptr)
        return;
    bool vertical = static_cast<char>(*m_piece->getPowerup()) == '|';
    int type = m_piece->getType();
    flipToPowerup(AudioManager::kAudioEffectPowerupCreatedStinger, vertical ? "vertical" : "horizontal",
                  vertical ? assets()->linearPowerupV(type) : assets()->linearPowerupH(type));
}

void PieceNode::updateToBoxerPowerup()
{
    if (!m_piece || assets() == nullptr)
        return;
    flipToPowerup(AudioManager::kAudioEffectPowerupCreatedExploder, "stars", assets()->boxer(m_piece->getType()));
}

void PieceNode::updateToColorBombPowerup()
{
    playEffect(AudioManager::kAudioEffectPowerupCreatedColorbomb);
    levelnodes::PieceNode::updateToColorBombPowerup();
    stopPowerupAction();
}

stage::ActionInterval* PieceNode::createPieceMoveAction(const collapse::Point& target, const float& acceleration)
{
    // A climber gets the base's movement with a slow start and end instead of the plain fall; a
    // null from the base is passed on as it is.
    stage::ActionInterval* fall = levelnodes::PieceNode::createPieceMoveAction(target, acceleration);
    if (fall != nullptr && isClimber())
        return stage::easeInOut(fall, 2.0f);
    return fall;
}

void PieceNode::animateToBoardLocationWithGravity(const collapse::Point& target, const float& acceleration,
                                                  bool skipSquash, Completion done)
{
    if (isClimber())
        animateClimber(m_boardLocation < target);
    // Set before the base starts the movement, so that isLanding covers the fall from its first
    // action. applyPieceCompletedFallAnimation clears it.
    m_falling = true;
    levelnodes::PieceNode::animateToBoardLocationWithGravity(target, acceleration, skipSquash, std::move(done));
}

void PieceNode::applyPieceFallingAnimation(float d, bool skip)
{
    if (skip)
        return;
    // The three steps add up to d, so the piece is back at its own scale just as the fall ends.
    // With d = 1 the stretch takes 0.7, the hold 0.2993 and the snap back 0.0007.
    float b = 0.7f * d;
    runAction(stage::Sequence::create({stage::ScaleTo::create(b, 0.9f, 1.05f), stage::Delay::create(d - b - 0.001f * b),
                                       stage::ScaleTo::create(0.001f * b, 1.0f)}));
}

// Squashes the piece on touchdown, then lets it wobble out. The completion comes after the first
// 0.11 seconds, so the replay does not wait for the remaining half second or so; the board view
// hears of the end through bouncedBack.
void PieceNode::applyPieceCompletedFallAnimation(Completion done)
{
    m_falling = false;
    // The anchor is moved below the piece for the squash only, so the scaling works from beneath
    // and not from the middle. The old values are kept here and put back before the completion
    // runs, which therefore finds the node placed as before.
    stage::Vector2 anchor = getAnchorPoint();
    bool ignore = isIgnoreAnchorForPosition();
    setAnchorPoint({0.0f, -1.0f});
    setIgnoreAnchorForPosition(true);
    m_landingWobble = runAction(stage::Sequence::create(
        {call([]() { userinterface::AudioManager::getInstance()->playEffectGroup(AudioManager::kAudioEffectGroupLand); }),
         stage::ScaleTo::create(0.11f, 1.05f, 0.95f), call([this, anchor, ignore, done]() {
             setAnchorPoint(anchor);
             setIgnoreAnchorForPosition(ignore);
             if (done)
                 done();
         }),
         stage::ScaleTo::create(0.066f, 0.95f, 1.025f), stage::ScaleTo::create(0.25f, 1.03f, 0.97f),
         stage::ScaleTo::create(0.15f, 0.97f, 1.015f), stage::ScaleTo::create(0.0396f, 1.0f), call([this]() {
             // The handle goes first, so that isLanding no longer reports the wobble when
             // bouncedBack tells the board view.
             m_landingWobble.reset();
             bouncedBack();
         })}));
    showDustAnimation();
}

void PieceNode::showDustAnimation()
{
    if (assets() == nullptr)
        return;
    // A coin toss picks whether the first puff lies behind or in front of the piece, and the sign
    // turns for each next one, so the puffs come out as behind, front, behind or the reverse.
    int z = (platform::random::programGenerator()() & 1) != 0 ? -1 : 1;
    const float sides[] = {-1.0f, 1.0f, -1.0f};
    stage::Size size = getContentSize();
    std::vector<stage::Node*> puffs;
    for (float s : sides)
    {
        stage::Node* puff = assets()->dust();
        if (puff != nullptr)
        {
            // Two puffs start left of the middle and one right, each at most 14 percent of the
            // width away: up to 11.2 for a piece 80 wide. They start a little below the lower half
            // of the piece's height.
            puff->setPosition(s * size.width * 0.2f * 0.7f * r(), -0.55f * size.height);
            puff->setScale(0.3f + 0.3f * r());
            addChild(puff, z);
            puffs.push_back(puff);
        }
        z = -z;
    }
    for (stage::Node* puff : puffs)
    {
        float t = 0.4f + 0.5f * r();
        // Each puff drifts on towards the side it started on and spins the opposite way, by 180 to
        // 720 degrees. The fade lasts as long as the drift, and the puff removes itself when it is
        // done.
        float sigma = puff->getPosition().x < 0.0f ? -1.0f : 1.0f;
        stage::Size p = puff->getContentSize();
        stage::Vector2 by(sigma * p.width * (0.1f + 0.25f * r()), p.height * (0.2f + 0.1f * r()));
        float turn = -sigma * (180.0f + 540.0f * r());
        puff->runAction(stage::Spawn::create(
            {stage::easeOut(stage::Spawn::create({stage::MoveBy::create(t, by), stage::ScaleBy::create(t, 1.15f),
                                                  stage::RotateBy::create(t, turn)}),
                            2.0f),
             stage::Sequence::create({stage::FadeOut::create(t), stage::RemoveSelf::create()})}));
    }
}

void PieceNode::pausePiece()
{
    if (m_displayNode != nullptr)
        m_displayNode->setOpacity(100);
}

void PieceNode::unPausePiece()
{
    if (m_displayNode != nullptr)
        m_displayNode->setOpacity(255);
}

void PieceNode::startPulse()
{
    if (m_displayNode == nullptr)
        return;
    stage::Action* pulse = stage::RepeatForever::create(
        stage::Sequence::create({stage::easeInOut(stage::ScaleTo::create(0.4f, 1.35f), 2.0f),
                                 stage::easeInOut(stage::ScaleTo::create(0.4f, 1.0f), 2.0f)}));
    // The tag lets stopPulse end this action alone and leave others on the display node running.
    // The pulse can be cut at any size up to 1.35, which is why stopPulse also sets the scale back
    // to 1.
    pulse->setTag(kPulseActionTag);
    m_displayNode->runAction(pulse);
}

void PieceNode::stopPulse()
{
    if (m_displayNode == nullptr)
        return;
    m_displayNode->stopActionByTag(kPulseActionTag);
    m_displayNode->setScale(1.0f);
}

void PieceNode::showDiagonal()
{
    stage::Node* arrow = stage::Sprite::createWithFrameName("pink_arrow.png");
    if (arrow == nullptr)
        return;
    // hideDiagonal finds the arrow again by this name, so no pointer to it is kept. The order of
    // -1 puts it behind the picture.
    addChild(arrow, -1, kDiagonalName);
    arrow->runAction(stage::RepeatForever::create(stage::Sequence::create(
        {stage::easeInOut(stage::FadeOut::create(0.35f), 2.0f), stage::easeInOut(stage::FadeIn::create(0.35f), 2.0f)})));
}

void PieceNode::hideDiagonal()
{
    if (stage::Node* arrow = getChildByName(kDiagonalName))
        arrow->removeFromParent();
}

void PieceNode::startCannonTargeting()
{
    // A start does nothing while a crosshair is already shown, or when a stop came before it. With
    // no crosshair to remove, stopCannonTargeting sets the settled flag instead, so the order
    // stop, start leaves no crosshair blinking on a target already dealt with.
    if (m_targetSettled || m_crosshair)
        return;
    stage::Node* crosshair = stage::Sprite::createWithFrameName("cannon_crosshairs.png");
    if (crosshair == nullptr)
        return;
    m_crosshair = crosshair;
    crosshair->setPosition(0.0f, 2.0f);
    addChild(crosshair, 10);
    crosshair->runAction(stage::RepeatForever::create(stage::Sequence::create(
        {stage::FadeIn::create(0.2f), stage::Delay::create(0.7f), stage::FadeOut::create(0.2f)})));
}

void PieceNode::stopCannonTargeting()
{
    if (!m_crosshair)
    {
        m_targetSettled = true;
        return;
    }
    m_crosshair->removeFromParent();
    m_crosshair.reset();
    m_targetSettled = false;
}

// The zombie lunges halfway to its victim and comes back. From x = 100 to a tile at x = 160 it
// goes to 130 and returns to 100, and the completion comes after one second. Its board location
// does not change.
void PieceNode::zombieInfectOtherPiece(const collapse::Point& target, Completion done)
{
    stage::Vector2 here = getPosition();
    stage::Vector2 there = tilePosition(target);
    stage::Vector2 middle((here.x + there.x) / 2.0f, (here.y + there.y) / 2.0f);
    runAction(stage::Sequence::create({stage::MoveTo::create(0.5f, middle), stage::MoveTo::create(0.5f, here),
                                       call([done]() {
                                           if (done)
                                               done();
                                       })}));
}

// Blackens the picture after half a second and then completes. With no display node there is
// nothing to tint, so the completion runs at once and the replay is not held up.
void PieceNode::zombieBecomeInfected(Completion done)
{
    if (m_displayNode == nullptr)
    {
        if (done)
            done();
        return;
    }
    m_displayNode->runAction(stage::Sequence::create({stage::Delay::create(0.5f),
                                                      stage::TintTo::create(0.01f, stage::Rgb{0, 0, 0}),
                                                      call([done]() {
                                                          if (done)
                                                              done();
                                                      })}));
}

void PieceNode::zombieUninfected(Completion done)
{
    if (m_displayNode != nullptr)
    {
        m_displayNode->setColor({255, 255, 255});
        showDustAnimation();
    }
    if (done)
        done();
}

// Shows the foam for the layers left, or pops the cup when none is left. The completion runs
// before this returns, so the replay does not wait for the pop.
void PieceNode::displayWater(int layers, Completion done)
{
    if (layers < 1)
    {
        setVisible(false);
        if (stage::Node* parent = getParent())
        {
            // This node has just been hidden and would hide its children too, so the popping cup
            // is added to the parent, at the tile's position. It removes itself half a second
            // after its animation ends.
            auto* cup = skeleton::SkeletonAnimation::create("spine/CoffeeCup.json", "Glazons/effects/CoffeeCup.atlas", 0.5f);
            cup->setPosition(tilePosition(m_boardLocation));
            parent->addChild(cup);
            cup->setAnimation(0, "Pop", false);
            cup->setCompleteListener([cup](int, int) {
                cup->setCompleteListener({});
                cup->runAction(stage::Sequence::create({stage::Delay::create(0.5f), stage::RemoveSelf::create()}));
            });
        }
        playEffect(AudioManager::kAudioEffectCoffeeBreak);
    }
    else if (assets() != nullptr)
    {
        replaceDisplayNode(assets()->water(layers));
        playEffect(AudioManager::kAudioEffectCappucinoFoam);
    }
    if (done)
        done();
}

void PieceNode::moveClimberTo(const collapse::Point& target, Completion done)
{
    runAction(stage::Sequence::create({stage::easeInOut(stage::MoveTo::create(0.7f, tilePosition(target)), 2.0f),
                                       call([this, target, done]() {
                                           // The board location changes only on arrival, before
                                           // the board view and the completion are told, so both
                                           // find the piece on its new tile.
                                           setBoardLocation(target);
                                           bouncedBack();
                                           if (done)
                                               done();
                                       })}));
}

void PieceNode::animateClimber(bool smoke)
{
    if (!isClimber())
        return;
    if (auto* climber = dynamic_cast<skeleton::SkeletonAnimation*>(m_displayNode))
    {
        // The drive plays once and the queued loop takes over after it. A display node that is no
        // skeleton skips this, yet the smoke can still be made.
        climber->setAnimation(0, "drive", false);
        climber->addAnimation(0, "loop", true, 0.0f);
    }
    stage::Node* parent = getParent();
    if (!smoke || parent == nullptr || assets() == nullptr)
        return;
    // The smoke is a second climber skeleton playing one of smoke_01 to smoke_03. It is added to
    // the parent, so it stays where the climber set off instead of travelling along, and goes
    // after a second.
    skeleton::SkeletonAnimation* puff = assets()->climber();
    puff->setAnimation(0, "smoke_0" + std::to_string(1 + platform::random::lrand48() % 3), false);
    puff->setPosition(puff->getPosition() + getPosition());
    parent->addChild(puff, 0);
    puff->runAction(stage::Sequence::create({stage::Delay::create(1.0f), stage::RemoveSelf::create()}));
}

// Each piece waits between half a second and about one and a half before it moves, so a scramble
// does not start all at once. Growing and shrinking take 0.3 seconds each and so fill the 0.6 of
// the move.
void PieceNode::scrambleToBoardLocation(const collapse::Point& target, Completion done)
{
    runAction(stage::Sequence::create(
        {stage::Delay::create(0.5f + utility::randomFloat()),
         stage::Spawn::create({stage::easeInOut(stage::MoveTo::create(0.6f, tilePosition(target)), 3.0f),
                               stage::Sequence::create({stage::easeOut(stage::ScaleTo::create(0.3f, 1.5f), 3.0f),
                                                        stage::easeOut(stage::ScaleTo::create(0.3f, 1.0f), 3.0f)})}),
         call([this, target, done]() {
             setBoardLocation(target);
             if (done)
                 done();
         })}));
}

// The dinosaur.

void PieceNode::setDinoAnimation()
{
    if (m_displayNode == nullptr)
    {
        // An empty node stands in when the piece has no picture, since the skeleton needs a
        // display node to hang from.
        m_displayNode = stage::Node::create();
        addChild(m_displayNode);
    }
    attachDinoAnimation();
    m_dinoIdle = true;
}

void PieceNode::attachDinoAnimation()
{
    if (m_displayNode == nullptr)
        return;
    if (!m_dinoAnimation)
    {
        m_dinoAnimation = skeleton::SkeletonAnimation::create(kDinoSkeleton, kDinoAtlas, 0.5f);
        m_dinoAnimation->setPosition(0.0f, kDinoOffsetY);
        m_displayNode->addChild(m_dinoAnimation.get());
        setContentSize(m_displayNode->getContentSize());
        return;
    }
    // A new look of the piece (a powerup given to it) replaces the display node and takes the
    // skeleton in it along: off the stage it would stand still, and a completion waiting for its
    // animation would never come. The held skeleton moves into the node shown now, its animation
    // and listeners with it.
    if (m_dinoAnimation->getParent() == m_displayNode)
        return;
    stage::Handle<skeleton::SkeletonAnimation> held(m_dinoAnimation);
    held->removeFromParent();
    held->setPosition(0.0f, kDinoOffsetY);
    m_displayNode->addChild(held.get());
    setContentSize(m_displayNode->getContentSize());
}

// Plays the laying of the egg. With a completion, the end of the animation leads to
// eggDinoFinished, which calls it, tells the board view and clears the listener.
void PieceNode::eggDino(Completion done)
{
    setDinoAnimation();
    m_dinoAnimation->setAnimation(0, "egg_add", false);
    if (done)
    {
        m_dinoAnimation->setCompleteListener([this, done](int, int) { eggDinoFinished(done); });
        m_displayNode->runAction(stage::Sequence::create(
            {stage::Delay::create(0.5f), call([]() { playEffect(AudioManager::kAudioEffectDinoLayEgg); })}));
    }
    setLocalZOrder(10000);
}

void PieceNode::eggDinoFinished(Completion done)
{
    if (done)
        done();
    bouncedBack();
    if (m_dinoAnimation)
        m_dinoAnimation->setCompleteListener({});
}

// With a completion the hatch is played in two parts, egg_crack and then egg_hatch, and ends in
// the idle loop. Without one the dinosaur is shown as already hatched and starts to breathe.
void PieceNode::hatchDino(Completion done)
{
    if (done)
    {
        // The replay goes on at once, and what it does next may take this node off the board.
        stage::Handle<stage::Node> self(this);
        done();
        setDinoAnimation();
        m_dinoAnimation->setAnimation(0, "egg_crack", false);
        // The completion has already been called above; it is handed on only to tell
        // addHatchDinoAnimation that a replay is under way, and is not called again.
        m_dinoAnimation->setCompleteListener([this, done](int, int) { addHatchDinoAnimation(done); });
        m_displayNode->runAction(stage::Sequence::create(
            {stage::Delay::create(0.5f), call([]() { playEffect(AudioManager::kAudioEffectDinoEggRemove); })}));
    }
    else
    {
        setDinoAnimation();
        breathDino(false);
    }
    setLocalZOrder(10001);
}

void PieceNode::addHatchDinoAnimation(Completion done)
{
    m_dinoAnimation->setAnimation(0, "egg_hatch", false);
    if (done)
    {
        m_dinoAnimation->setCompleteListener([this](int, int) { hatchDinoAnimationFinished(); });
        playEffect(AudioManager::kAudioEffectDinoHatch);
    }
    else
        m_dinoAnimation->setCompleteListener({});
}

void PieceNode::hatchDinoAnimationFinished()
{
    bouncedBack();
    breathDino(false);
}

void PieceNode::breathDino(bool reverse)
{
    if (!m_dinoAnimation)
        return;
    // The start listener must be in place before setAnimation, or the start of this very animation
    // would be missed. reverseDinoNode clears it again, so one request mirrors the dinosaur once.
    if (reverse)
        m_dinoAnimation->setStartListener([this](int) { reverseDinoNode(); });
    m_dinoAnimation->setAnimation(0, "idle", false);
    m_dinoAnimation->setCompleteListener([this](int, int) { breathOrBlinkDinoFinished(false); });
}

void PieceNode::blinkDino()
{
    if (!m_dinoAnimation)
        return;
    m_dinoAnimation->setAnimation(0, "idle_blink", false);
    m_dinoAnimation->setCompleteListener([this](int, int) { breathOrBlinkDinoFinished(true); });
}

// Keeps the idle loop going: after a pause of 0.1 to 0.6 seconds it breathes or blinks with equal
// chance. After a blink it always breathes, so two blinks never follow each other directly. The
// flag and the current animation are checked after the pause, as a jump may have begun during it.
void PieceNode::breathOrBlinkDinoFinished(bool afterBlink)
{
    runAction(stage::Sequence::create({stage::Delay::create(0.1f + 0.5f * r()), call([this, afterBlink]() {
                                           if (!m_dinoIdle || !isDinoIdleShown())
                                               return;
                                           if (afterBlink || r() > 0.5f)
                                               breathDino(false);
                                           else
                                               blinkDino();
                                       })}));
}

bool PieceNode::isDinoIdleShown() const
{
    // A hatch, a turn or a jump started meanwhile: the idle loop gives way to it, and the end of
    // that animation starts the loop again.
    const skeleton::TrackEntry* entry = m_dinoAnimation ? m_dinoAnimation->getCurrent(0) : nullptr;
    return entry != nullptr && (entry->getAnimationName() == "idle" || entry->getAnimationName() == "idle_blink");
}

void PieceNode::reverseDinoNode()
{
    if (m_displayNode != nullptr)
    {
        // Mirrors the display node, not the skeleton, through an action on that same node. A scale
        // of 1 becomes -1 and anything else becomes 1, so two calls bring the first facing back.
        stage::Node* display = m_displayNode;
        display->runAction(call([display]() { display->setScaleX(display->getScaleX() != 1.0f ? 1.0f : -1.0f); }));
    }
    if (m_dinoAnimation)
        m_dinoAnimation->setStartListener({});
}

// Jumps to another tile through jump_in, jump_fly and jump_out. For a target further left the
// dinosaur first plays flip_side and is mirrored as jump_in starts; after landing it plays
// flip_side again and is mirrored back as the idle animation starts. From x = 200 to 120 it turns,
// while to 200 or 280 it does not.
void PieceNode::moveDinoTo(const collapse::Point& target, Completion done)
{
    // The jump's completion comes from the skeleton, which must stand in the node shown.
    setDinoAnimation();
    // This has to follow setDinoAnimation, which turns the flag on. While it is off, a pending
    // idle step cannot start breathing over the jump; jumpOutAnimationFinished turns it on again.
    m_dinoIdle = false;
    if (m_dinoAnimation)
        m_dinoAnimation->setCompleteListener({});
    if (tilePosition(target).x < getPosition().x)
        flipDino([this, target, done]() { jumpDinoTo(target, done, true); });
    else
        jumpDinoTo(target, done, false);
    playEffect(AudioManager::kAudioEffectDinoRemove);
}

void PieceNode::flipDino(Completion next)
{
    // Without a skeleton (the dinosaur died) there is nothing to turn: what follows goes on at once.
    if (!m_dinoAnimation)
    {
        if (next)
            next();
        return;
    }
    m_dinoAnimation->setAnimation(0, "flip_side", false);
    m_dinoAnimation->setCompleteListener([this, next](int, int) { reverseDinoFinished(next); });
}

void PieceNode::reverseDinoFinished(Completion next)
{
    // Cleared before the next step, which sets a listener of its own that would otherwise be
    // wiped. The next step was passed by value, so it survives the old listener that held it.
    if (m_dinoAnimation)
        m_dinoAnimation->setCompleteListener({});
    if (next)
        next();
}

void PieceNode::jumpDinoTo(const collapse::Point& target, Completion done, bool reverse)
{
    // The node slides for 0.7 seconds while the skeleton plays its own chain; neither waits for
    // the other.
    runAction(stage::MoveTo::create(0.7f, tilePosition(target)));
    jumpInDino(std::move(done), reverse);
}

void PieceNode::jumpInDino(Completion done, bool reverse)
{
    // Without a skeleton nothing would ever call back: the jump is over as it starts.
    if (!m_dinoAnimation)
    {
        if (done)
            done();
        return;
    }
    if (reverse)
        m_dinoAnimation->setStartListener([this](int) { reverseDinoNode(); });
    m_dinoAnimation->setAnimation(0, "jump_in", false);
    m_dinoAnimation->setCompleteListener([this, done, reverse](int, int) { addJumpFlyDinoAnimation(done, reverse); });
}

void PieceNode::addJumpFlyDinoAnimation(Completion done, bool reverse)
{
    // The replay goes on here, when jump_in ends and the flight begins, not when the dinosaur has
    // landed.
    if (done)
        done();
    m_dinoAnimation->setAnimation(0, "jump_fly", false);
    m_dinoAnimation->setCompleteListener([this, reverse](int, int) { addJumpOutDinoAnimation(reverse); });
}

void PieceNode::addJumpOutDinoAnimation(bool reverse)
{
    m_dinoAnimation->setAnimation(0, "jump_out", false);
    m_dinoAnimation->setCompleteListener([this, reverse](int, int) { jumpOutAnimationFinished(reverse); });
}

void PieceNode::jumpOutAnimationFinished(bool reverse)
{
    m_dinoIdle = true;
    if (!reverse)
        breathDino(false);
    else
        flipDino([this]() { breathDino(true); });
}

void PieceNode::dieDino(Completion done)
{
    auto* dying = skeleton::SkeletonAnimation::create(kDinoSkeleton, kDinoAtlas, 0.5f);
    dying->setAnimation(0, "die", false);
    // The dying dinosaur outlives the piece node, which its destroy presentation removes.
    dying->setCompleteListener([dying](int, int) { dieDinoAnimationFinished(dying); });
    dying->setPosition(getPosition() + stage::Vector2(0.0f, kDinoOffsetY));
    if (stage::Node* parent = getParent())
        parent->addChild(dying, 10001);
    stage::Handle<skeleton::SkeletonAnimation> own(m_dinoAnimation);
    // Letting go of the skeleton now ends the idle loop: isDinoIdleShown answers false without it,
    // and a later flip or jump completes at once.
    m_dinoAnimation = nullptr;
    if (own)
        own->setVisible(false);
    // Run from the piece node, so that removing the skeleton does not cut the step short.
    runAction(call([own, done]() {
        if (own)
            own->removeFromParent();
        if (done)
            done();
    }));
    playEffect(AudioManager::kAudioEffectDinoEggRemove);
}

void PieceNode::dieDinoAnimationFinished(skeleton::SkeletonAnimation* dying)
{
    dying->setCompleteListener({});
    dying->setVisible(false);
    dying->runAction(stage::RemoveSelf::create());
}

} // namespace korvane::glazons
