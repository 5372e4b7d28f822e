/*
 * Draws one board cell and keeps its obstacles and decorations in step with the cell's counts.
 * createWithCell reads the passthrough flag and initWithCell makes the two holder nodes that
 * createCell and updateDecorations then fill. Several decorations are looked up by node name, so a
 * repeated update adds no second copy, while honey layers and the mole hole are taken down and
 * built anew. Honey, moles and the upper warp parts hang beside the holders, so they need the
 * holders to have a parent first.
 */
#include "game/Nodes/GZBoardTile.h"

#include "collapse/DataModels/Board/KVCell.h"
#include "collapse/DataModels/KVMatchBoardModel.h"
#include "game/Nodes/GZAssetManager.h"
#include "levelnodes/Controllers/KVBoardController.h"
#include "levelnodes/Views/KVBoardView.h"
#include "platform/skeleton/SkeletonAnimation.h"
#include "platform/stage/Actions.h"
#include "platform/stage/Sprite.h"
#include "platform/system/Random.h"
#include "utility/KVAssertHandler.h"

#include <string>
#include <unordered_map>

namespace korvane::glazons {

namespace {

using collapse::Cell;

// One bit for each of the eight neighbours, so a full mask is 255. The values have to agree with
// the mask that getAdjacentsMask returns.
enum Neighbour
{
    T = 1 << 0,
    R = 1 << 1,
    B = 1 << 2,
    L = 1 << 3,
    BL = 1 << 4,
    TR = 1 << 5,
    BR = 1 << 6,
    TL = 1 << 7,
};

// Ties a named child of a cell layout to the rule that shows it. A layout may leave out an
// optional piece without setting off the assertion in configureVisibilityGrid.
struct FramePiece
{
    const char* name;
    bool (*visible)(int mask);
    bool optional;
};

// Wants all the given bits, while lacks wants none of them, so the two are not opposites: with T
// alone in the mask, both are false for T | R.
bool has(int mask, int bits) { return (mask & bits) == bits; }
bool lacks(int mask, int bits) { return (mask & bits) == 0; }

// Each row is judged on its own, so several pieces can show at one corner. A mask of T alone shows
// straightTopRightRight, straightTopLeftLeft and the two lower roundedExternal corners. A mask of
// TR alone shows squaredTopRight together with both roundedInternalTopRight pieces.
const FramePiece kFramePieces[] = {
    {"squaredTopRight", [](int m) { return has(m, T | R) || has(m, TR); }, false},
    {"squaredTopLeft", [](int m) { return has(m, T | L) || has(m, TL); }, false},
    {"squaredBottomRight", [](int m) { return has(m, R | B) || has(m, BR); }, false},
    {"squaredBottomLeft", [](int m) { return has(m, B | L) || has(m, BL); }, false},
    {"straightTopRightUp", [](int m) { return has(m, R) && lacks(m, T | TR); }, false},
    {"straightTopRightRight", [](int m) { return has(m, T) && lacks(m, R | TR); }, false},
    {"straightBottomRightRight", [](int m) { return has(m, B) && lacks(m, R | BR); }, false},
    {"straightBottomRightBottom", [](int m) { return has(m, R) && lacks(m, B | BR); }, false},
    {"straightBottomLeftBottom", [](int m) { return has(m, L) && lacks(m, B | BL); }, false},
    {"straightBottomLeftLeft", [](int m) { return has(m, B) && lacks(m, L | BL); }, false},
    {"straightTopLeftLeft", [](int m) { return has(m, T) && lacks(m, L | TL); }, false},
    {"straightTopLeftUp", [](int m) { return has(m, L) && lacks(m, T | TL); }, false},
    {"roundedInternalTopRightUp", [](int m) { return has(m, TR) && lacks(m, T); }, false},
    {"roundedInternalTopRightRight", [](int m) { return has(m, TR) && lacks(m, R); }, false},
    {"roundedInternalTopLeftUp", [](int m) { return has(m, TL) && lacks(m, T); }, false},
    {"roundedInternalTopLeftLeft", [](int m) { return has(m, TL) && lacks(m, L); }, false},
    {"roundedExternalTopRight", [](int m) { return lacks(m, T | R | TR); }, false},
    {"roundedExternalBottomRight", [](int m) { return lacks(m, R | B | BR); }, false},
    {"roundedExternalBottomLeft", [](int m) { return lacks(m, B | L | BL); }, false},
    {"roundedExternalTopLeft", [](int m) { return lacks(m, L | T | TL); }, false},
    {"squaredBottomRightExternal", [](int m) { return has(m, BR) && lacks(m, B); }, true},
    {"squaredBottomLeftExternal", [](int m) { return has(m, BL) && lacks(m, B); }, true},
};

AssetManager* assets() { return AssetManager::getFactory(); }

skeleton::SkeletonAnimation* asSkeleton(stage::Node* node) { return dynamic_cast<skeleton::SkeletonAnimation*>(node); }

// Plays once on track 0. The cast gives null for a null node or one that is no skeleton, so
// callers can pass the result of a name lookup straight in.
void play(stage::Node* node, const char* animation)
{
    if (skeleton::SkeletonAnimation* animated = asSkeleton(node))
        animated->setAnimation(0, animation, false);
}

stage::FiniteTimeAction* after(float delay, std::function<void()> fn)
{
    return stage::Sequence::create({stage::Delay::create(delay), stage::Call::create(std::move(fn))});
}

} // namespace

BoardTile* BoardTile::createWithCell(levelnodes::BoardView* view, std::shared_ptr<collapse::Cell> cell)
{
    auto* tile = new (std::nothrow) BoardTile();
    if (tile == nullptr)
        return nullptr;
    // Read before the cell is moved into initWithCell below; a null cell counts as lying at (0,
    // 0).
    collapse::Point location = cell ? cell->getLocation() : collapse::Point(0, 0);
    // The flag has to be set before createCell runs, because that method chooses between an empty
    // sprite and a real cell by it. Without a view, controller or model it stays false.
    if (view != nullptr && view->getController())
        if (std::shared_ptr<collapse::MatchBoardModel> model = view->getController()->getBoardModel())
            tile->m_passthrough = model->locationIsPassthrough(location);
    if (!tile->initWithCell(view, location, std::move(cell)))
    {
        // The tile has not been given to autorelease yet, so it is deleted directly.
        delete tile;
        return nullptr;
    }
    tile->autorelease();
    return tile;
}

bool BoardTile::initWithCell(levelnodes::BoardView* view, const collapse::Point& location,
                             std::shared_ptr<collapse::Cell> cell)
{
    // Both holders are made before the base class initialises, since createCell and
    // updateDecorations use them without a null check.
    m_decorationNode = stage::Node::create();
    m_cellLayerNode = stage::Node::create();
    if (!m_decorationNode || !m_cellLayerNode)
        return false;
    if (view != nullptr)
    {
        // The holders are not children of the tile and so do not follow its position; they need
        // the board position themselves.
        stage::Vector2 at = view->boardTilePosition(location);
        m_decorationNode->setPosition(at);
        m_cellLayerNode->setPosition(at);
    }
    m_cellLayerNode->setLocalZOrder(0);
    return levelnodes::BoardTile::initWithCell(view, location, std::move(cell));
}

void BoardTile::createCell()
{
    if (m_passthrough)
    {
        // A passthrough cell gets a sprite without an image, so there is a display node but no
        // frame. The content size is left as it was.
        m_cellDisplayNode = stage::Sprite::create();
        m_cellLayerNode->addChild(m_cellDisplayNode, 0);
        return;
    }
    if (assets() == nullptr)
        return;
    m_cellDisplayNode = assets()->cell(m_boardLocation);
    if (m_cellDisplayNode == nullptr)
        return;
    // Zero is passed for the cell itself and for its highlight; updateHoney passes the number of
    // the honey layer instead.
    configureVisibilityGrid(m_cellDisplayNode, getAdjacentsMask(0));
    m_cellLayerNode->addChild(m_cellDisplayNode, 0);
    setContentSize(m_cellDisplayNode->boundingBox().size);
}

void BoardTile::configureVisibilityGrid(stage::Node* node, int mask)
{
    if (node == nullptr)
        return;
    constexpr std::size_t kPieceCount = sizeof(kFramePieces) / sizeof(kFramePieces[0]);
    // One pass over the layout's children: every child named after a frame piece shows or hides.
    static const std::unordered_map<std::string, std::size_t> byName = [] {
        // Built on the first call and shared by all tiles afterwards. It leads from a piece's name
        // to its row in kFramePieces.
        std::unordered_map<std::string, std::size_t> names;
        for (std::size_t i = 0; i < kPieceCount; ++i)
            names.emplace(kFramePieces[i].name, i);
        return names;
    }();
    // Notes which rows met a child, so that the loop at the end can assert on a required piece the
    // layout lacks. Children with other names keep their visibility.
    bool found[kPieceCount] = {};
    for (stage::Node* child : node->getChildren())
    {
        auto piece = byName.find(child->getName());
        if (piece == byName.end())
            continue;
        child->setVisible(kFramePieces[piece->second].visible(mask));
        found[piece->second] = true;
    }
    for (std::size_t i = 0; i < kPieceCount; ++i)
        if (!found[i] && !kFramePieces[i].optional)
            KV_ASSERT(false, "a cell layout lacks a frame piece");
}

// Null until the decoration node has been put into a layer, so callers check it before adding
// anything.
stage::Node* BoardTile::decorationParent() const { return m_decorationNode->getParent(); }

// Meant for nodes added beside the decoration node: they share its coordinate space, so its
// position plus the offset places them relative to this tile.
stage::Vector2 BoardTile::decorationPosition(const stage::Vector2& offset) const
{
    return m_decorationNode->getPosition() + offset;
}

// Adds what the counts ask for and is not there yet. For bears, ladybugs, warps and conveyors a
// count that falls to zero removes nothing here.
void BoardTile::updateDecorations()
{
    int bears = getAttributeCount(Cell::kCellAttributeBear);
    int ladybugs = getAttributeCount(Cell::kCellAttributeLadybug);
    int warpEntries = getAttributeCount(Cell::kCellAttributeWarpEntry);
    int warpExits = getAttributeCount(Cell::kCellAttributeWarpExit);
    int conveyor = getAttributeCount(Cell::kCellAttributeConveyor);
    stage::Node* ladybugNode = getChildByName(kLadybugNodeName);
    stage::Node* entryNode = getChildByName(kWarpEntryNodeName);
    stage::Node* exitNode = getChildByName(kWarpExitNodeName);
    stage::Node* conveyorNode = m_cellLayerNode->getChildByName(kConveyorNodeName);

    // These run ahead of the asset check below because each of them looks after its own needs;
    // updateMoles, for one, does not use the asset manager at all.
    updateHoney();
    updatePunks();
    updateMoles();
    updateYetis();
    if (assets() == nullptr)
        return;

    // The bear is tracked by pointer and not by name, so getBearAnimation later returns this same
    // one.
    if (bears > 0 && m_bearAnimation == nullptr)
    {
        m_bearAnimation = assets()->bear();
        m_decorationNode->addChild(m_bearAnimation, 100);
        runBearAnimation(m_bearAnimation);
    }
    if (ladybugs > 0 && ladybugNode == nullptr)
    {
        skeleton::SkeletonAnimation* cage = assets()->ladybug();
        addChild(cage, 100, kLadybugNodeName);
        cage->setAnimation(0, "CageState00", false);
    }
    if (warpEntries > 0 && entryNode == nullptr)
        addWarp(true);
    if (warpExits > 0 && exitNode == nullptr)
        addWarp(false);
    if (conveyor > 0 && conveyorNode == nullptr)
        if (stage::Node* marker = assets()->conveyor(conveyor))
            m_cellLayerNode->addChild(marker, 0, kConveyorNodeName);
}

// Splits a warp between two places: the bottom half is a child of the tile, the top half and the
// effect go beside the decoration node. All three share one offset, -25 in y for an entry and 25
// for an exit.
void BoardTile::addWarp(bool entry)
{
    stage::Vector2 offset(0.0f, entry ? -25.0f : 25.0f);
    const char* name = entry ? kWarpEntryNodeName : kWarpExitNodeName;
    skeleton::SkeletonAnimation* top = entry ? assets()->warpEntryTop() : assets()->warpExitTop();
    skeleton::SkeletonAnimation* bottom = entry ? assets()->warpEntryBottom() : assets()->warpExitBottom();
    skeleton::SkeletonAnimation* effect = entry ? assets()->warpEntryAnimation() : assets()->warpExitAnimation();
    bottom->setPosition(offset);
    addChild(bottom, 0, name);
    // The top half and the effect are drawn above the pieces, beside the decoration node.
    if (stage::Node* parent = decorationParent())
    {
        top->setPosition(decorationPosition(offset));
        parent->addChild(top, 0, name);
        effect->setPosition(decorationPosition(offset));
        // Tiles share this parent, so the location is added to the name to tell the effects apart.
        // createCellAnimation builds the same name to find the effect again, so the two must
        // change together.
        parent->addChild(effect, 0,
                         std::string(entry ? kWarpEntryAnimationName : kWarpExitAnimationName) +
                             collapse::toString(m_boardLocation));
    }
}

// Serves both the punk idle and the passing of a piece through a warp: the board view calls it for
// either, and each part does nothing when the tile lacks the node.
void BoardTile::createCellAnimation()
{
    if (stage::Node* punk = m_decorationNode->getChildByName(kPunkNodeName))
        if (assets() != nullptr)
            assets()->runPunkCellAnimation(punk);
    stage::Node* parent = decorationParent();
    if (parent == nullptr)
        return;
    std::string at = collapse::toString(m_boardLocation);
    play(parent->getChildByName(kWarpEntryAnimationName + at), "in_01");
    play(parent->getChildByName(kWarpExitAnimationName + at), "out_01");
}

void BoardTile::highlightTile()
{
    // With all eight bits set, the table would show just the four squared corners and no edge, so
    // a tile inside the board has no border to light up and is skipped below.
    int mask = getAdjacentsMask(0);
    // One blinking highlight per tile: a second would outlive the cancel, which removes one.
    if (mask == 255 || m_passthrough || assets() == nullptr || getChildByName(kHighlightName) != nullptr)
        return;
    stage::Node* highlight = assets()->cellHighlight();
    if (highlight == nullptr)
        return;
    addChild(highlight, 0, kHighlightName);
    configureVisibilityGrid(highlight, mask);
    highlight->runAction(
        stage::RepeatForever::create(stage::Sequence::create({stage::FadeOut::create(0.35f), stage::FadeIn::create(0.35f)})));
}

void BoardTile::cancelHighlight()
{
    stage::Node* highlight = getChildByName(kHighlightName);
    if (highlight == nullptr)
        return;
    // The blink repeats forever, so it is stopped before the node leaves the tile.
    highlight->stopAllActions();
    highlight->removeFromParent();
}

// A bear made here is a child of the tile, while one made by updateDecorations hangs on the
// decoration node. Both are kept in m_bearAnimation, so whichever method comes first prevents a
// second bear.
skeleton::SkeletonAnimation* BoardTile::getBearAnimation()
{
    if (m_bearAnimation == nullptr && assets() != nullptr)
    {
        m_bearAnimation = assets()->bear();
        addChild(m_bearAnimation, 100);
        runBearAnimation(m_bearAnimation);
    }
    return m_bearAnimation;
}

// One round of the idle loop. A random bit picks "idle_sleep" after 3 seconds or "idle_blink"
// after 1.5, and the end of that animation starts the next round through onIdleBearAnimationEnded.
void BoardTile::runBearAnimation(skeleton::SkeletonAnimation* bear)
{
    if (bear == nullptr)
        return;
    bool sleep = (platform::random::lrand48() & 1) != 0;
    bear->runAction(after(sleep ? 3.0f : 1.5f, [this, bear, sleep]() {
        // Marking the tile as released ends the loop here: nothing more is queued and no listener
        // is set.
        if (m_released)
            return;
        bear->addAnimation(0, sleep ? "idle_sleep" : "idle_blink", false, 0.0f);
        bear->setCompleteListener(
            [this, bear](int track, int loopCount) { onIdleBearAnimationEnded(track, loopCount, bear); });
    }));
}

void BoardTile::onIdleBearAnimationEnded(int, int, skeleton::SkeletonAnimation* bear)
{
    // The listener is cleared before the next wait begins; left in place, another completion
    // during the wait would start a second loop beside this one.
    bear->setCompleteListener({});
    runBearAnimation(bear);
}

skeleton::SkeletonAnimation* BoardTile::getLadybugAnimation()
{
    if (auto* cage = asSkeleton(getChildByName(kLadybugNodeName)))
        return cage;
    if (assets() == nullptr)
        return nullptr;
    skeleton::SkeletonAnimation* cage = assets()->ladybug();
    addChild(cage, 100, kLadybugNodeName);
    return cage;
}

// Builds the hole anew on each update, which is why the old animation is removed first. Cells
// without a mole hole are left alone.
void BoardTile::updateMoles()
{
    if (!m_cell || !m_cell->isMoleHole())
        return;
    stage::Node* parent = decorationParent();
    if (parent == nullptr)
        return;
    if (m_moleAnimation != nullptr)
        m_moleAnimation->removeFromParent();
    m_moleAnimation = skeleton::SkeletonAnimation::create("spine/whack_a_mole.json",
                                                          "Glazons/level/pieces/whack_a_mole.atlas", 0.2f);
    m_moleAnimation->setPosition(decorationPosition({0.0f, -10.0f}));
    parent->addChild(m_moleAnimation, 100, kMoleName);
    m_moleAnimation->setAnimation(0, "hole_still", false);
    // The hole is shown still at first, and a mole that is present comes up 0.1 seconds later.
    if (m_cell->isMole())
        runAction(after(0.1f, [this]() { showMoles(0.0f, {}); }));
}

// Brings the mole up after the delay and starts its idle loop. The random parts are drawn once per
// call, so the rounds keep the same rhythm: with delay 0, r1 = 2 and r2 = 1, "idle_01" plays at 3
// seconds, "idle_02" at 5, and the round ends at 9. The completion runs one second after the
// delay.
void BoardTile::showMoles(float delay, Completion done)
{
    // Without this a second call would leave two idle loops running on the tile.
    stopActionByTag(kMoleLoopTag);
    runAction(after(delay, [this]() {
        if (m_moleAnimation == nullptr)
            return;
        // While a mole is up, a smaller y puts it further in front: y = 3 gives 148 and y = 5
        // gives 146. hideMoles sets the order back to 100.
        m_moleAnimation->setLocalZOrder(151 - m_boardLocation.y);
        m_moleAnimation->setAnimation(0, "in", false);
    }));
    float r1 = static_cast<float>(platform::random::lrand48() % 4);
    float r2 = static_cast<float>(platform::random::lrand48() % 4);
    stage::Action* loop = stage::RepeatForever::create(stage::Sequence::create(
        {stage::Delay::create(delay + 1.0f + r1), stage::Call::create([this]() { play(m_moleAnimation, "idle_01"); }),
         stage::Delay::create(r2 + 1.0f), stage::Call::create([this]() { play(m_moleAnimation, "idle_02"); }),
         stage::Delay::create(4.0f)}));
    loop->setTag(kMoleLoopTag);
    runAction(loop);
    if (done)
        runAction(after(delay + 1.0f, std::move(done)));
}

// The completion runs on both paths: one second after "out" starts, or at once when there is no
// mole to hide. A caller waiting for it is therefore not held up.
void BoardTile::hideMoles(Completion done)
{
    stopActionByTag(kMoleLoopTag);
    if (m_cell && m_cell->isMoleHole() && m_moleAnimation != nullptr)
    {
        m_moleAnimation->setAnimation(0, "out", false);
        m_moleAnimation->setLocalZOrder(100);
        if (done)
            runAction(after(1.0f, std::move(done)));
        return;
    }
    if (done)
        done();
}

void BoardTile::moleHit()
{
    // Stopped first, so that an idle animation does not cut into the hit.
    stopActionByTag(kMoleLoopTag);
    if (m_moleAnimation == nullptr)
        return;
    m_moleAnimation->setAnimation(0, "hit", false);
    runAction(after(1.2f, [this]() { play(m_moleAnimation, "hole_close"); }));
}

void BoardTile::updatePunks()
{
    int count = getCountForKey(Cell::kCellAttributePunk);
    // A punk node that is already there is left as it is; its later looks come from
    // punkHitReceived.
    if (count < 1 || m_decorationNode->getChildByName(kPunkNodeName) != nullptr || assets() == nullptr)
        return;
    m_decorationNode->addChild(assets()->punkCell(count), 10, kPunkNodeName);
}

// Works from the count before the hit and lowers it last. At 1 the cube breaks and the whole node
// goes, at 2 the hat breaks off, and at 3 or more the hat stays and plays "hat_idle". The cube is
// expected as the first child and the hat as the second.
void BoardTile::punkHitReceived()
{
    int count = getCountForKey(Cell::kCellAttributePunk);
    if (count < 1)
        return;
    if (stage::Node* punk = m_decorationNode->getChildByName(kPunkNodeName))
    {
        const auto& parts = punk->getChildren();
        stage::Node* cube = parts.size() > 0 ? parts[0] : nullptr;
        stage::Node* hat = parts.size() > 1 ? parts[1] : nullptr;
        if (count == 1)
        {
            play(cube, "cube_break_1");
            // The handle keeps the node alive while it has no parent. Moving it to the tile also
            // means that a lookup by name in the decoration node no longer finds it while the
            // break animation plays out.
            stage::Handle<stage::Node> keep(punk);
            punk->removeFromParent(false);
            addChild(punk);
            punk->runAction(stage::Sequence::create({stage::Delay::create(1.5f), stage::RemoveSelf::create()}));
        }
        else
        {
            play(cube, "cube_break_hat");
            if (hat != nullptr && count == 2)
            {
                play(hat, "hat_break");
                hat->runAction(stage::Sequence::create({stage::Delay::create(1.5f), stage::RemoveSelf::create()}));
            }
            else if (hat != nullptr)
                play(hat, "hat_idle");
        }
    }
    decrementCountForKey(Cell::kCellAttributePunk);
}

void BoardTile::updateYetis()
{
    stage::Node* yeti = m_decorationNode->getChildByName(kYetiNodeName);
    // A yeti that is already shown is not built again; it just turns blue once its cell is no
    // longer stunned.
    if (yeti != nullptr)
    {
        if (m_cell && !m_cell->isYetiStunned())
            yeti->setColor({0, 0, 255});
        return;
    }
    if (getAttributeCount(Cell::kCellAttributeYeti) < 1 || assets() == nullptr)
        return;
    yeti = assets()->yeti(getAttributeCount(Cell::kCellAttributeYeti));
    if (yeti == nullptr)
        return;
    yeti->setColor({0, 0, 255});
    m_decorationNode->addChild(yeti, 10, kYetiNodeName);
}

// Does not lower the count itself, unlike punkHitReceived, but goes by what is left: at zero the
// node is removed, otherwise it turns red until updateYetis colours it blue again.
void BoardTile::yetiHit()
{
    stage::Node* yeti = m_decorationNode->getChildByName(kYetiNodeName);
    if (yeti == nullptr)
        return;
    if (getAttributeCount(Cell::kCellAttributeYeti) < 1)
        yeti->removeFromParent();
    else
        yeti->setColor({255, 0, 0});
}

// Layer 2 at (3, 4) gives "GLAZONS_CELL_HONEY_NODE_honeyCount2_position3-4". The location is
// needed because honey layers of different tiles share a parent.
std::string BoardTile::getNodeName(int layer) const
{
    return "GLAZONS_CELL_HONEY_NODE_honeyCount" + std::to_string(layer) + "_position" +
           std::to_string(m_boardLocation.x) + "-" + std::to_string(m_boardLocation.y);
}

void BoardTile::removeHoneyImages()
{
    stage::Node* parent = m_cellLayerNode->getParent();
    if (parent == nullptr || assets() == nullptr)
        return;
    // Goes up to the highest possible layer and not to the current count, which may already have
    // dropped below the layers still on screen.
    for (int i = 1; i <= assets()->getMaxHoney(); ++i)
        if (stage::Node* layer = parent->getChildByName(getNodeName(i)))
            layer->removeFromParent();
}

// Takes all layers down and builds them again, because each layer's border depends on its own
// neighbour mask.
void BoardTile::updateHoney()
{
    removeHoneyImages();
    if (assets() == nullptr)
        return;
    int count = getCountForKey(Cell::kCellAttributeHoney);
    for (int i = 1; i <= count; ++i)
    {
        stage::Node* layer = assets()->honey(i);
        if (layer == nullptr)
            continue;
        configureVisibilityGrid(layer, getAdjacentsMask(i));
        // The order is the tile's total and not the layer's number, so a tile with three layers is
        // drawn over a neighbour with one.
        layer->setLocalZOrder(count);
        layer->setName(getNodeName(i));
        if (stage::Node* parent = m_cellLayerNode->getParent())
        {
            // The layer is a sibling of the cell layer node, so it needs a copy of that node's
            // position.
            layer->setPosition(m_cellLayerNode->getPosition());
            parent->addChild(layer, count);
        }
    }
}

} // namespace korvane::glazons
