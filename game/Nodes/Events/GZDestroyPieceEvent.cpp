/*
 * Presents the destruction of a piece: a plain shrink, a dino's own death, a black hole, or a pull
 * towards the bomb that caused it. Each of these routes ends in animateDefaultDone, which takes
 * the piece off the board view, presents the child events and runs the completion; a missing view,
 * event or piece node leads there at once where the route needs it. The shrink and the pull move a
 * node that another destroy may remove, so they go through completeOnce, which still finishes
 * them. Stars, ghosts, the rainbow, the cup and the beam are decoration that no completion waits
 * for.
 */
#include "game/Nodes/Events/GZDestroyPieceEvent.h"

#include "collapse/DataModels/Board/KVPiece.h"
#include "collapse/KVBoardEvent.h"
#include "collapse/KVTriggerDoubleColorBombPowerupEvent.h"
#include "game/GZAudioManager.h"
#include "game/Nodes/GZAssetManager.h"
#include "game/Nodes/GZBoardTile.h"
#include "game/Nodes/GZParticleFactory.h"
#include "game/Nodes/GZPieceNode.h"
#include "game/Nodes/Events/GZPresentationSupport.h"
#include "levelnodes/Views/KVBoardView.h"
#include "levelnodes/Views/KVLevelView.h"
#include "platform/skeleton/SkeletonAnimation.h"
#include "platform/stage/Actions.h"
#include "platform/stage/Ease.h"
#include "platform/stage/Sprite.h"
#include "platform/stage/SpriteFrames.h"
#include "platform/stage/Texture.h"
#include "platform/system/Random.h"
#include "userinterface/Utility/KVNodeUtils.h"
#include "utility/KVRandom.h"

#include <iostream>

namespace korvane::glazons {

namespace p = presentation;
namespace c = korvane::collapse;

namespace {

constexpr const char* kRainbowSkeleton = "spine/Rainbow.json";
constexpr const char* kRainbowAtlas = "Glazons/level/powerups/colorbomb/Rainbow.atlas";
constexpr const char* kRainbowAnimation = "Rainbow";
// The cup of animateMagicPopper looks for its destination under this node name; if the search
// fails, the cup stays over its tile.
constexpr const char* kHudName = "hud_background";
// How often a destroy whose time is up looks again for the end of its piece's motion.
constexpr float kRecheckSeconds = 1.0f / 60.0f;

// lrand48 over 2^31: uniform in [0, 1).
float unitDraw() { return static_cast<float>(platform::random::lrand48()) / 2147483648.0f; }

void diagnostic(const char* prefix, const p::Event& event)
{
    if (event)
        std::cout << prefix << event->getDescription() << "\n";
}

// The location of an event two levels up, falling back one level at a time.
const c::BoardEvent* suctionEvent(const p::Event& event)
{
    if (!event)
        return nullptr;
    std::shared_ptr<c::BoardEvent> parent = event->getParent();
    if (!parent)
        return event.get();
    std::shared_ptr<c::BoardEvent> grandparent = parent->getParent();
    return grandparent ? grandparent.get() : parent.get();
}

} // namespace

// Where a single bomb's victims are pulled to. A null event gives (0, 0), and an event without a
// parent gives its own location.
c::Point DestroyPieceEvent::suctionSource(const Event& event)
{
    const c::BoardEvent* source = suctionEvent(event);
    return source != nullptr ? source->getLocation() : c::Point(0, 0);
}

std::pair<c::Point, c::Point> DestroyPieceEvent::suctionSources(const Event& event)
{
    const c::BoardEvent* source = suctionEvent(event);
    if (source == nullptr)
        return {c::Point(0, 0), c::Point(0, 0)};
    // Only a double colour bomb has two places. Any other source is returned twice, so the
    // midpoint taken in suckIn is simply that place.
    if (auto* pair = dynamic_cast<const c::TriggerDoubleColorBombPowerupEvent*>(source))
        return {pair->getLocation(), pair->getFirstLocation()};
    return {source->getLocation(), source->getLocation()};
}

// Scatters up to four stars around the node's origin, timed in multiples of d. With d = 1 they
// start at 0.5, 0.9, 1.3 and 1.7 s and grow to scales of 0.65, 0.43, 0.33 and 0.26, so later stars
// are smaller.
void DestroyPieceEvent::glitter(stage::Node* node, float d)
{
    AssetManager* assets = AssetManager::getFactory();
    if (node == nullptr || assets == nullptr)
        return;
    const stage::Size size = node->getContentSize();
    for (int i = 0; i < 4; ++i)
    {
        stage::Node* star = assets->blinkStar();
        if (star == nullptr)
            return;
        star->setOpacity(0);
        star->setScale(0.0f);
        // Named variables fix the order of the two draws; as function arguments they could be
        // evaluated in either order.
        const float r1 = unitDraw();
        const float r2 = unitDraw();
        star->setPosition((r1 - 0.5f) * size.width, (r2 - 0.5f) * size.height);
        const float delay = d * (0.5f + 0.4f * static_cast<float>(i));
        node->addChild(star);
        // This sequence lasts 1.0 d after the delay and then removes the star. The fade below
        // would need 1.4 d and is cut short, which does not show because the star has shrunk to
        // nothing by then.
        star->runAction(stage::Sequence::create({stage::Delay::create(delay),
                                                 stage::ScaleTo::create(0.2f * d, 1.3f / static_cast<float>(i + 2)),
                                                 stage::ScaleBy::create(0.5f * d, 0.4f, 1.0f),
                                                 stage::ScaleBy::create(0.3f * d, 0.0f), stage::RemoveSelf::create()}));
        star->runAction(stage::Sequence::create(
            {stage::Delay::create(delay), stage::FadeTo::create(0.7f * d, 200), stage::FadeOut::create(0.7f * d)}));
    }
}

// The common end of the animations. The piece leaves the view before the children are presented,
// and the completion comes last, so whoever waits on it finds the cell cleared and the children
// already handed on.
void DestroyPieceEvent::animateDefaultDone(const Event& event, levelnodes::LevelController* controller,
                                           const Completion& done)
{
    if (levelnodes::BoardView* view = p::boardOf(controller); view != nullptr && event)
        view->removePieceAtLocation(event->getLocation());
    p::processChildren(event, controller);
    diagnostic("callback ", event);
    p::complete(done);
}

// The end of an animation on the piece node, once. Another destroy of the same cell may take the
// node off the board first, and its actions with it, even in the very step in which this one's clock
// runs out: so after its time the board keeps looking, a frame at a time, until the node has left
// or its motion has ended or been stopped.
DestroyPieceEvent::Completion DestroyPieceEvent::completeOnce(levelnodes::PieceNode* node, levelnodes::BoardView* view, float seconds,
                                           const Event& event, levelnodes::LevelController* controller,
                                           const Completion& done, const std::shared_ptr<Motion>& motion)
{
    // Shared by the motion's callback and the board's check; whichever comes first sets it and the
    // other then does nothing.
    auto ended = std::make_shared<bool>(false);
    Completion once = [ended, event, controller, done]() {
        if (*ended)
            return;
        *ended = true;
        animateDefaultDone(event, controller, done);
    };
    // Keeps the node alive after it has left the board, so that the check can still ask whether it
    // is running.
    stage::Handle<levelnodes::PieceNode> held(node);
    stage::Handle<levelnodes::BoardView> board(view);
    auto check = std::make_shared<std::function<void()>>();
    // The function captures itself weakly, since a strong capture would be a cycle that never
    // frees it. Between looks, the callback waiting on the board holds the strong reference.
    std::weak_ptr<std::function<void()>> again = check;
    *check = [held, board, motion, ended, once, again]() {
        if (*ended)
            return;
        // The motion is still empty when completeOnce returns, because the caller needs the
        // returned callback to build it. Both the pointer and its content are therefore tested.
        const bool motionGone = motion && *motion && (*motion)->isStopped();
        if (!held->isRunning() || motionGone || !board)
        {
            once();
            return;
        }
        if (std::shared_ptr<std::function<void()>> next = again.lock())
            p::runAfter(board.get(), kRecheckSeconds, [next]() { (*next)(); });
    };
    // The clock runs on the board, not on the node, so it survives the node's removal.
    p::runAfter(view, seconds, [check]() { (*check)(); });
    return once;
}

void DestroyPieceEvent::animateDefault(Event event, levelnodes::LevelController* controller, Completion done) const
{
    levelnodes::BoardView* view = p::boardOf(controller);
    if (view == nullptr || !event)
    {
        animateDefaultDone(event, controller, done);
        return;
    }
    const c::Point location = event->getLocation();
    // The existence check comes first, so getPiece is asked only for a cell that has one.
    levelnodes::PieceNode* node = view->existsPieceAtLocation(location) ? view->getPiece(location) : nullptr;
    glitter(view->getCell(location), kShrinkSeconds);
    diagnostic("creating ", event);
    if (node == nullptr)
    {
        animateDefaultDone(event, controller, done);
        return;
    }
    auto* gameNode = dynamic_cast<PieceNode*>(node);
    if (gameNode != nullptr && gameNode->isDino())
    {
        // A dino plays its own death and reports its end through the callback, so it needs neither
        // the shrink nor completeOnce.
        gameNode->runAction(stage::Call::create([gameNode, event, controller, done]() {
            gameNode->dieDino([event, controller, done]() { animateDefaultDone(event, controller, done); });
        }));
    }
    else
    {
        // Created before the action exists: completeOnce captures the holder, its callback goes
        // into the sequence, and the running action is then stored in the holder for the check to
        // see.
        auto motion = std::make_shared<Motion>();
        Completion once = completeOnce(node, view, kShrinkSeconds, event, controller, done, motion);
        *motion = node->runAction(stage::Sequence::create({stage::easeOut(stage::ScaleTo::create(kShrinkSeconds, 0.0f), 2.0f),
                                                           stage::Hide::create(), stage::Call::create(once)}));
    }
    // Runs beside the shrink or the dino's death and has no say in the completion.
    std::shared_ptr<c::Piece> piece = node->getPiece();
    if (piece && piece->isInsidePunk())
        animateMagicPopper(event, controller);
}

void DestroyPieceEvent::animateLinearPowerup(Event event, levelnodes::LevelController* controller,
                                             Completion done) const
{
    animateDefault(std::move(event), controller, std::move(done));
}

void DestroyPieceEvent::animateLinearPiece(Event event, levelnodes::LevelController* controller, Completion done) const
{
    animateDefault(std::move(event), controller, std::move(done));
}

void DestroyPieceEvent::animateColorBombPowerup(Event event, levelnodes::LevelController* controller,
                                                Completion done) const
{
    levelnodes::BoardView* view = p::boardOf(controller);
    AssetManager* assets = AssetManager::getFactory();
    if (view == nullptr || !event || assets == nullptr)
    {
        animateDefaultDone(event, controller, done);
        return;
    }
    const c::Point location = event->getLocation();
    // On this route the completion hangs on the hole's callback alone; the branches that show no
    // hole have to complete by themselves.
    stage::Sprite* hole =
        assets->blackHole([event, controller, done]() { animateDefaultDone(event, controller, done); });
    if (hole == nullptr)
    {
        animateDefaultDone(event, controller, done);
        return;
    }
    levelnodes::PieceNode* node = view->existsPieceAtLocation(location) ? view->getPiece(location) : nullptr;
    // The node's current position is preferred, as it can differ from its tile's; the tile serves
    // when the cell has no node.
    hole->setPosition(node != nullptr ? node->getPosition() : view->boardTilePosition(location));
    hole->setScale(0.7f);
    if (node != nullptr)
    {
        // The picture goes at once, but the node itself stays on the board until
        // animateDefaultDone removes it.
        node->clearDisplayNode();
        node->setLocalZOrder(100);
    }
    view->addChild(hole);
}

void DestroyPieceEvent::animateColorBombPiece(Event event, levelnodes::LevelController* controller,
                                              Completion done) const
{
    suckIn(event, controller, done, false);
}

void DestroyPieceEvent::animateDoubleColorBombPiece(Event event, levelnodes::LevelController* controller,
                                                    Completion done) const
{
    suckIn(event, controller, done, true);
}

// Pulls the piece into the bomb, or for a pair of bombs into the midpoint between them: tiles at
// (100, 200) and (300, 200) give (200, 200). Ghosts trail the moving node and a rainbow plays at
// its start.
void DestroyPieceEvent::suckIn(const Event& event, levelnodes::LevelController* controller, const Completion& done,
                               bool pairOfBombs)
{
    levelnodes::BoardView* view = p::boardOf(controller);
    if (view == nullptr || !event)
    {
        animateDefaultDone(event, controller, done);
        return;
    }
    const c::Point location = event->getLocation();
    levelnodes::PieceNode* node = view->existsPieceAtLocation(location) ? view->getPiece(location) : nullptr;
    glitter(view->getCell(location), kSuctionSeconds);
    if (node == nullptr)
    {
        animateDefaultDone(event, controller, done);
        return;
    }
    stage::Vector2 target;
    if (pairOfBombs)
    {
        auto sources = suctionSources(event);
        const stage::Vector2 a = view->boardTilePosition(sources.first);
        const stage::Vector2 b = view->boardTilePosition(sources.second);
        target = stage::Vector2((a.x + b.x) / 2.0f, (a.y + b.y) / 2.0f);
    }
    else
    {
        target = view->boardTilePosition(suctionSource(event));
    }
    node->setLocalZOrder(1111);
    std::shared_ptr<c::Piece> piece = node->getPiece();
    const int type = piece ? piece->getType() : c::Piece::kNoType;
    AssetManager* assets = AssetManager::getFactory();
    // For a pair, a piece without a type leaves no ghosts; for a single bomb the asset manager is
    // asked whatever the type is.
    if (assets != nullptr && (!pairOfBombs || type >= 0))
    {
        // One frame (or texture) for all four ghosts of this firing.
        stage::Handle<stage::SpriteFrame> frame;
        stage::Handle<stage::Texture2D> texture;
        // This sprite is never shown. It only supplies the picture, which the handles keep for the
        // ghosts created later; the texture is used when there is no frame.
        if (auto* sprite = dynamic_cast<stage::Sprite*>(assets->piece(type)))
        {
            frame = sprite->getSpriteFrame();
            texture = sprite->getTexture();
        }
        if (frame || texture)
        {
            // The ghosts keep the node alive: something else may take it off the board first.
            stage::Handle<levelnodes::PieceNode> held(node);
            for (int i = 1; i <= kGhosts; ++i)
            {
                // Ghost i appears after i fifths of the suction time, so the third comes at 0.6 of
                // it. The delays run on the board, and the position is read when the ghost is
                // made, which is what spreads the ghosts along the node's path.
                view->runAction(stage::Sequence::create(
                    {stage::Delay::create(static_cast<float>(i) * kSuctionSeconds / 5.0f),
                     stage::Call::create([view, held, frame, texture]() {
                         stage::Sprite* ghost = frame ? stage::Sprite::createWithFrame(frame.get())
                                                      : stage::Sprite::createWithTexture(texture.get());
                         if (ghost == nullptr)
                             return;
                         ghost->setPosition(held->getPosition());
                         ghost->setOpacity(100);
                         view->addChild(ghost);
                         ghost->runAction(stage::Sequence::create({stage::FadeOut::create(0.5f), stage::RemoveSelf::create()}));
                         ghost->runAction(stage::ScaleTo::create(0.5f, 0.0f));
                     })}));
            }
        }
    }
    // Read before the move starts, so the rainbow plays where the piece was.
    const stage::Vector2 start = node->getPosition();
    auto motion = std::make_shared<Motion>();
    Completion once = completeOnce(node, view, kSuctionSeconds, event, controller, done, motion);
    *motion = node->runAction(stage::Sequence::create(
        {stage::easeBackIn(stage::MoveTo::create(kSuctionSeconds, target)), stage::Call::create(once)}));
    auto* rainbow = skeleton::SkeletonAnimation::create(kRainbowSkeleton, kRainbowAtlas, 1.0f);
    rainbow->setPosition(start);
    view->addChild(rainbow);
    // Played without looping, so that the complete listener set below marks the end of the effect.
    rainbow->setAnimation(0, kRainbowAnimation, false);
    rainbow->setColor(AssetManager::colorForType(type));
    rainbow->setCompleteListener([rainbow](int track, int loops) { onSpineFinished(track, loops, rainbow); });
}

void DestroyPieceEvent::onSpineFinished(int, int, skeleton::SkeletonAnimation* skeleton)
{
    // This runs inside the skeleton's own listener, so the removal is left to the helper instead
    // of being done in the middle of the callback.
    p::hideAndRemoveLater(skeleton);
}

// Bursts fireworks over the tile and sends a golden cup to the centre of the HUD background. It
// has no completion and simply returns when something is missing; the fireworks appear even if
// there is no cup.
void DestroyPieceEvent::animateMagicPopper(const Event& event, levelnodes::LevelController* controller)
{
    levelnodes::BoardView* view = p::boardOf(controller);
    AssetManager* assets = AssetManager::getFactory();
    if (view == nullptr || !event || assets == nullptr)
        return;
    const stage::Vector2 at = view->boardTilePosition(event->getLocation());
    p::particleBurst(ParticleFactory::createMagicPopperFireworks(), view, at, 100);
    stage::Node* cup = assets->goldenCoffee();
    if (cup == nullptr)
        return;
    cup->setScale(0.4f);
    cup->setPosition(at);
    view->addChild(cup, 101);
    // Starting from the tile's position means that without a HUD the later move goes nowhere and
    // the cup shrinks away in place.
    stage::Vector2 target = at;
    if (levelnodes::LevelView* level = p::levelViewOf(controller))
        if (stage::Node* hud = userinterface::findChild<stage::Node>(kHudName, level))
        {
            const stage::Size size = hud->getContentSize();
            // The HUD and the cup have different parents, so the centre goes through world
            // coordinates into the board's: a HUD of 200 by 80 contributes its local point (100,
            // 40).
            target = view->convertToNode(hud->convertToWorld(stage::Vector2(size.width / 2.0f, size.height / 2.0f)));
        }
    // The steps add up to 2.75 s: 0.5 waiting, 0.75 growing, 0.5 resting, 0.75 flying and 0.25
    // shrinking. The sound starts with the first step.
    cup->runAction(stage::Sequence::create(
        {stage::Call::create([]() { p::playEffect(AudioManager::kAudioEffectCoffeeFound); }),
         stage::Delay::create(0.5f), stage::easeBounceOut(stage::ScaleTo::create(0.75f, 1.0f)),
         stage::Delay::create(0.5f), stage::easeInOut(stage::MoveTo::create(0.75f, target), 1.25f),
         stage::easeBounceIn(stage::ScaleTo::create(0.25f, 0.0f)), stage::RemoveSelf::create()}));
}

// Shoots a beam up from the bottom edge of the piece and lets a few stars rise along it. The beam
// is added to the board here and removes itself after 4 d, the stars after 3 d.
void DestroyPieceEvent::showVerticalBeamEffect(stage::Node* beam, levelnodes::PieceNode* pieceNode,
                                               levelnodes::BoardView* boardView, float d)
{
    if (beam == nullptr || pieceNode == nullptr || boardView == nullptr)
        return;
    const float scaleX = beam->getScaleX();
    const float scaleY = beam->getScaleY() * 0.45f;
    beam->setScaleY(scaleY);
    // Anchored at the middle of its lower edge, the beam stretches upwards only and its foot stays
    // on the base point.
    beam->setAnchorPoint(stage::Vector2(0.5f, 0.0f));
    // Half the height below the node's position: a node of height 80 at y = 200 gives a base at y
    // = 160.
    const stage::Vector2 base =
        pieceNode->getPosition() - stage::Vector2(0.0f, pieceNode->getContentSize().height / 2.0f);
    beam->setPosition(base);
    boardView->addChild(beam);
    // Both targets build on the scales read above: with an initial vertical scale of 2, the beam
    // starts at 0.9 and ends at 1.17, while its width falls to 0.3 of what it was.
    beam->runAction(stage::Sequence::create({stage::ScaleTo::create(d, 0.3f * scaleX, 1.3f * scaleY),
                                             stage::FadeOut::create(3.0f * d), stage::RemoveSelf::create()}));
    userinterface::AssetManager* assets = AssetManager::getFactory();
    if (assets == nullptr)
        return;
    // The remainder is 0 to 4, so there are 2 to 6 stars.
    const int stars = 2 + static_cast<int>(platform::random::lrand48() % 5);
    for (int i = 0; i < stars; ++i)
    {
        stage::Node* star = assets->colorBombPowerupStarDecoration();
        if (star == nullptr)
            return;
        const float width = pieceNode->getContentSize().width;
        star->setPosition(base + stage::Vector2((utility::randomFloat() - 0.5f) * width, 0.0f));
        boardView->addChild(star, beam->getLocalZOrder() + 1);
        const float rise = 3.0f * d;
        const float turn = 180.0f + 540.0f * utility::randomFloat();
        // Climb and turn share the whole rise, and the fade takes its second half: with d = 0.2 a
        // star rises for 0.6 s and fades during the last 0.3 s.
        star->runAction(stage::Spawn::create(
            {stage::MoveBy::create(rise, stage::Vector2(0.0f, pieceNode->getContentSize().height)),
             stage::easeOut(stage::RotateBy::create(rise, turn), 2.0f),
             stage::Sequence::create({stage::Delay::create(rise / 2.0f), stage::FadeOut::create(rise / 2.0f)})}));
        star->runAction(stage::Sequence::create({stage::Delay::create(rise), stage::RemoveSelf::create()}));
    }
}

} // namespace korvane::glazons
