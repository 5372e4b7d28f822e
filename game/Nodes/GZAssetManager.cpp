/*
 * Turns board state such as a type, level, count or rank into display nodes. Piece pictures take
 * their frame names from the definitions in ProtoDataManager, while the other pictures use names
 * fixed here. File-local helpers do the shared work of looking up definitions, making sprites and
 * setting up skeletons. Some skeletons come back already looping and others idle, so that the
 * caller can start them at the right moment. Apart from the shared factory slot, no state is kept
 * between calls.
 */
#include "game/Nodes/GZAssetManager.h"

#include "game/GZProtoDataManager.h"
#include "platform/layout/Loader.h"
#include "platform/skeleton/SkeletonAnimation.h"
#include "platform/stage/Actions.h"
#include "platform/stage/Label.h"
#include "platform/stage/Sprite.h"
#include "platform/stage/SpriteFrames.h"
#include "platform/system/Random.h"
#include "utility/KVAssertHandler.h"
#include "utility/KVLog.h"

#include <algorithm>
#include <cstdio>

namespace korvane::glazons {

namespace {

constexpr const char* kGridFolder = "level/grid/";

stage::Node* frame(const std::string& name) { return stage::Sprite::createWithFrameName(name); }

// Looks up with find, so asking for an unknown type does not insert an empty entry into the shared
// map.
std::shared_ptr<ProtoPiece> definition(int type)
{
    const auto& pieces = ProtoDataManager::instance()->pieces;
    auto found = pieces.find(type);
    return found != pieces.end() ? found->second : nullptr;
}

// The definition-field pictures; a type without a definition gives no node.
stage::Node* definitionFrame(int type, std::string ProtoPiece::*field)
{
    std::shared_ptr<ProtoPiece> piece = definition(type);
    if (!piece)
        return nullptr;
    // The member pointer picks which string of the definition to read: &ProtoPiece::boxer reads
    // boxer, so one helper serves all seven pictures.
    return frame((*piece).*field);
}

skeleton::SkeletonAnimation* skeletonAt(const char* file, const char* atlas, float scale)
{
    return skeleton::SkeletonAnimation::create(file, atlas, scale);
}

// Shared set-up for the entries and exits. Without loop no animation is started, which leaves that
// to the caller; mirrored flips the art upside down through a negative y scale.
skeleton::SkeletonAnimation* warpZone(const char* file, const char* atlas, const char* skin, bool loop, bool mirrored)
{
    skeleton::SkeletonAnimation* zone = skeletonAt(file, atlas, 0.5f);
    zone->setSkin(skin);
    if (loop)
        zone->setAnimation(0, "loop", true);
    if (mirrored)
        zone->setScaleY(-1.0f);
    return zone;
}

std::string numbered(const char* format, int n)
{
    char text[64];
    // The size limit cuts a longer result to 63 characters plus the terminator instead of writing
    // past the buffer.
    std::snprintf(text, sizeof text, format, n);
    return text;
}

} // namespace

// The slot is a static of the base class, so framework code and game code share one instance. It
// is filled only when empty, so an instance put there earlier stays, and the cast then decides
// whether it can be used here.
AssetManager* AssetManager::getFactory()
{
    if (userinterface::AssetManager::factory == nullptr)
        userinterface::AssetManager::factory = new AssetManager();
    return dynamic_cast<AssetManager*>(userinterface::AssetManager::factory);
}

std::string AssetManager::pieceFrame(int type)
{
    std::shared_ptr<ProtoPiece> piece = definition(type);
    // An empty sprite name counts as unknown too. The fallback is looked up in the same map, so it
    // can also be missing; the result is then an empty name instead of a null dereference.
    if (!piece || piece->sprite.empty())
    {
        utility::kvwarn("invalid type: %d", type);
        piece = definition(0);
    }
    return piece ? piece->sprite : std::string();
}

stage::Node* AssetManager::piece(int type) { return frame(pieceFrame(type)); }

stage::Node* AssetManager::linearPowerupH(int type) { return definitionFrame(type, &ProtoPiece::linear_powerup_h); }
stage::Node* AssetManager::linearPowerupV(int type) { return definitionFrame(type, &ProtoPiece::linear_powerup_v); }
stage::Node* AssetManager::boxer(int type) { return definitionFrame(type, &ProtoPiece::boxer); }
stage::Node* AssetManager::freeze(int type) { return definitionFrame(type, &ProtoPiece::freeze); }
stage::Node* AssetManager::freezeBoxer(int type) { return definitionFrame(type, &ProtoPiece::freezeBoxer); }
stage::Node* AssetManager::freezeLinearV(int type) { return definitionFrame(type, &ProtoPiece::freezeLinearV); }
stage::Node* AssetManager::freezeLinearH(int type) { return definitionFrame(type, &ProtoPiece::freezeLinearH); }

stage::Node* AssetManager::cell(const stage::Vector2& location)
{
    // The casts drop the fraction, so (3.9, 2.0) becomes column 3, row 2.
    return cell(collapse::Point(static_cast<int>(location.x), static_cast<int>(location.y)));
}

stage::Node* AssetManager::cell(const collapse::Point& location)
{
    // Adjacent cells differ by one in column or row, so the parity of the sum gives a
    // checkerboard: (2, 3) sums to 5 and is white, (2, 2) sums to 4 and is grey.
    bool odd = ((location.x + location.y) & 1) != 0;
    return layout::Loader::getInstance().createNode(std::string(kGridFolder) +
                                                    (odd ? "WhiteBoardTileBackground.csb" : "GreyBoardTileBackground.csb"));
}

stage::Node* AssetManager::cellHighlight()
{
    return layout::Loader::getInstance().createNode(std::string(kGridFolder) + "HighlightBackground.csb");
}

stage::Node* AssetManager::honey(int level)
{
    KV_ASSERT(level <= getMaxHoney(), "honey level not ready");
    // The check above only bounds the level from above. Level 0 passes it and is caught here, by
    // the null file name.
    const char* file = level == 1 ? "BlueTileBackground.csb" : level == 2 ? "PurpleTileBackground.csb" : nullptr;
    if (file == nullptr)
    {
        KV_ASSERT(false, "honey grid level not ready");
        return nullptr;
    }
    return layout::Loader::getInstance().createNode(std::string(kGridFolder) + file);
}

stage::Node* AssetManager::punkCell(int count)
{
    // An empty parent holds the parts, so that the cube is child 0 and the hat child 1.
    // runPunkCellAnimation picks its animations by that order.
    stage::Node* node = stage::Node::create();
    skeleton::SkeletonAnimation* cube = skeletonAt("spine/level/sugarCube/sugar_cube.json",
                                                   "Glazons/level/pieces/sugarCubes/sugar_cube.atlas", 0.5f);
    cube->setAnimation(0, "cube_still", false);
    // The remainder is 0 to 2, so the skin is cube_1, cube_2 or cube_3. It is drawn anew on each
    // call, so rebuilding a cell can change its look.
    cube->setSkin("cube_" + std::to_string(platform::random::lrand48() % 3 + 1));
    node->addChild(cube);
    if (count > 1)
    {
        skeleton::SkeletonAnimation* hat = skeletonAt("spine/level/sugarCube/sugar_cube_hat.json",
                                                      "Glazons/level/pieces/sugarCubes/sugar_cube_hat.atlas", 0.5f);
        hat->setAnimation(0, "hat_still", false);
        node->addChild(hat);
    }
    return node;
}

void AssetManager::runPunkCellAnimation(stage::Node* punkNode)
{
    if (punkNode == nullptr)
        return;
    const auto& children = punkNode->getChildren();
    const char* names[] = {"cube_idle", "hat_idle"};
    // Pairs children with names by index: a lone cube plays only cube_idle. The limit of 2 keeps
    // the index inside names if the node has more children, and the cast passes over children that
    // are not skeletons.
    for (size_t i = 0; i < children.size() && i < 2; ++i)
        if (auto* part = dynamic_cast<skeleton::SkeletonAnimation*>(children[i]))
            part->setAnimation(0, names[i], false);
}

stage::Node* AssetManager::water(int layers)
{
    stage::Node* cup = frame("coffee_cup.png");
    if (cup == nullptr)
        return nullptr;
    stage::Size size = cup->getContentSize();
    // The toppings sit at the middle of the cup's width and 58% of its height, in the cup's own
    // coordinates: a 100 by 100 cup puts them at (50, 58).
    stage::Vector2 at(0.5f * size.width, 0.58f * size.height);
    if (layers >= 2)
        if (stage::Node* cream = frame("coffee_cream.png"))
        {
            cream->setPosition(at);
            cup->addChild(cream);
        }
    // The layers add up: 1 gives the bare cup, 2 adds cream, and 3 or more adds sprinkles after
    // the cream, so they draw over it. A missing topping frame is skipped and the cup is still
    // returned.
    if (layers >= 3)
        if (stage::Node* sprinkles = frame("coffee_sprinkles.png"))
        {
            sprinkles->setPosition(at);
            cup->addChild(sprinkles);
        }
    return cup;
}

stage::Node* AssetManager::goldenCoffee() { return frame("golden_coffee.png"); }

skeleton::SkeletonAnimation* AssetManager::bear()
{
    skeleton::SkeletonAnimation* mug =
        skeletonAt("spine/granny_mug.json", "Glazons/level/pieces/grannyMug/granny_mug.atlas", 0.25f);
    mug->setPosition(-32.0f, -80.0f);
    return mug;
}

skeleton::SkeletonAnimation* AssetManager::ladybug()
{
    skeleton::SkeletonAnimation* cage = skeletonAt("spine/Cage.json", "Glazons/level/pieces/cage/Cage.atlas", 0.5f);
    cage->setPosition(0.0f, -32.0f);
    return cage;
}

skeleton::SkeletonAnimation* AssetManager::climber()
{
    skeleton::SkeletonAnimation* climber =
        skeletonAt("spine/level/climber.json", "Glazons/level/pieces/climber/climber.atlas", 0.5f);
    climber->setAnimation(0, "loop", true);
    climber->setPosition(0.0f, -35.0f);
    return climber;
}

stage::Node* AssetManager::yeti(int) { return stage::Label::withSystemFont("Y", "Arial", 50); }

stage::Node* AssetManager::conveyor(int direction)
{
    stage::Label* marker = stage::Label::withSystemFont(">", "Arial", 100);
    if (marker == nullptr)
        return nullptr;
    marker->setTextColor({0, 0, 0, 255});
    // A quarter turn per direction, shifted so that direction 1 is the unrotated sign: 0 gives
    // -90, 1 gives 0, 2 gives 90 and 3 gives 180 degrees.
    marker->setRotation(static_cast<float>(direction * 90 - 90));
    return marker;
}

skeleton::SkeletonAnimation* AssetManager::warpEntryTop()
{
    return warpZone("spine/warpZones/warp_zone_01.json", "Glazons/level/pieces/warpZones/warp_zone_01.atlas", "BLUE",
                    true, false);
}

skeleton::SkeletonAnimation* AssetManager::warpEntryBottom()
{
    return warpZone("spine/warpZones/warp_zone_03.json", "Glazons/level/pieces/warpZones/warp_zone_03.atlas", "BLUE",
                    true, false);
}

// The effect skeleton is returned with its skin set but nothing playing, unlike the looping top
// and bottom parts.
skeleton::SkeletonAnimation* AssetManager::warpEntryAnimation()
{
    return warpZone("spine/warpZones/warp_zone_02_fx.json", "Glazons/level/pieces/warpZones/warp_zone_02_fx.atlas",
                    "BLUE", false, false);
}

// Exits reuse the entry files: only the PINK skin and the upside-down flip set them apart, so a
// change to the shared art shows on both.
skeleton::SkeletonAnimation* AssetManager::warpExitTop()
{
    return warpZone("spine/warpZones/warp_zone_01.json", "Glazons/level/pieces/warpZones/warp_zone_01.atlas", "PINK",
                    true, true);
}

skeleton::SkeletonAnimation* AssetManager::warpExitBottom()
{
    return warpZone("spine/warpZones/warp_zone_03.json", "Glazons/level/pieces/warpZones/warp_zone_03.atlas", "PINK",
                    true, true);
}

skeleton::SkeletonAnimation* AssetManager::warpExitAnimation()
{
    return warpZone("spine/warpZones/warp_zone_02_fx.json", "Glazons/level/pieces/warpZones/warp_zone_02_fx.atlas",
                    "PINK", false, true);
}

// The type is ignored, so the bomb looks the same whichever piece type it is asked for.
stage::Node* AssetManager::colorBombPowerup(int)
{
    skeleton::SkeletonAnimation* bomb =
        skeletonAt("spine/RainbowGlazon.json", "Glazons/level/pieces/RainbowGlazon/RainbowGlazon.atlas", 0.5f);
    bomb->setAnimation(0, "animation", true);
    return bomb;
}

stage::Node* AssetManager::linearPowerupDirectionIndicator()
{
    KV_ASSERT(false, "not ready");
    return nullptr;
}

stage::Node* AssetManager::linearPowerupActiveBeam()
{
    KV_ASSERT(false, "not ready");
    return nullptr;
}

// The number selects the skeleton and its atlas together: 2 loads flip_2.json with flip_2.atlas,
// so both files must exist for each number passed.
skeleton::SkeletonAnimation* AssetManager::flipToPowerup(int n)
{
    std::string number = std::to_string(n);
    skeleton::SkeletonAnimation* flip =
        skeleton::SkeletonAnimation::create("spine/flip_" + number + ".json",
                                            "Glazons/level/pieces/spine/flip_" + number + ".atlas", 0.5f);
    flip->setPosition(-1.0f, 3.0f);
    return flip;
}

skeleton::SkeletonAnimation* AssetManager::flipBlast()
{
    return skeletonAt("spine/blast.json", "Glazons/effects/blast.atlas", 0.5f);
}

stage::Sprite* AssetManager::blackHole(std::function<void()> done)
{
    std::vector<std::string> frames;
    // Both ends are included, which gives 70 names, from black_hole_00465.png to
    // black_hole_00534.png. The list is never empty, so front() below is valid.
    for (int n = 465; n <= 534; ++n)
        frames.push_back(numbered("black_hole_%05d.png", n));
    stage::Sprite* hole = stage::Sprite::createWithFrameName(frames.front());
    if (hole == nullptr)
        return nullptr;
    // The sequence order matters: done runs after the last frame and before the sprite removes
    // itself. The test inside guards against an empty callback, since calling an empty
    // std::function throws.
    hole->runAction(stage::Sequence::create({stage::FrameAnimation::create(frames, 0.025f), stage::Call::create([done]() {
                                                 if (done)
                                                     done();
                                             }),
                                             stage::RemoveSelf::create()}));
    return hole;
}

stage::Node* AssetManager::dust() { return frame("EXPLOSION_00000.png"); }

stage::Node* AssetManager::blinkStar() { return frame("fruit-tile_blink-star.png"); }

stage::Node* AssetManager::outlinedStar(int type)
{
    // Indexed by piece type, so the order is fixed: type 4 gives star_emitter_red.png. Types
    // outside 0 to 6 get the white star instead of reading past the table.
    static const char* const kColours[] = {"brown", "purple", "pink", "green", "red", "blue", "yellow"};
    if (type < 0 || type > 6)
        return frame("white_star_emitter.png");
    return frame(std::string("star_emitter_") + kColours[type] + ".png");
}

stage::Rgb AssetManager::colorForType(int type)
{
    // Keeps the same type order as the star names in outlinedStar, so type 3 is green in both. A
    // new type needs an entry in both tables and a higher limit in both range tests. White is the
    // answer for the rest.
    static const stage::Rgb kColours[] = {{123, 9, 3},   {176, 25, 210}, {254, 111, 163}, {143, 221, 11},
                                          {225, 14, 45}, {4, 192, 216},  {254, 198, 4}};
    if (type < 0 || type > 6)
        return {255, 255, 255};
    return kColours[type];
}

stage::Node* AssetManager::scoreMultiplierText(int multiplier)
{
    // Only 5 and 10 are tested, so every other multiplier shows the x15 picture.
    const char* file = multiplier == 5    ? "Glazons/level/cannon/yellow_cannon/x5.png"
                       : multiplier == 10 ? "Glazons/level/cannon/yellow_cannon/x10.png"
                                          : "Glazons/level/cannon/yellow_cannon/x15.png";
    return stage::Sprite::create(file);
}

std::string AssetManager::medalFrameForRank(int rank, bool big)
{
    // The clamp comes first, so the branches below only see 1 to 15: rank 0 becomes 1 and gets
    // gold, rank 20 becomes 15.
    rank = std::max(1, std::min(15, rank));
    std::string prefix = big ? "big_" : "";
    if (rank == 1)
        return prefix + "gold-rank.png";
    // Numbering restarts within each metal: ranks 2 to 10 map to bronze 1 to 9, and ranks 11 to 15
    // to silver 1 to 5. Rank 12 with big set gives big_silver-rank-2.png.
    if (rank <= 10)
        return prefix + "bronze-rank-" + std::to_string(rank - 1) + ".png";
    return prefix + "silver-rank-" + std::to_string(rank - 10) + ".png";
}

stage::Node* AssetManager::getMedalForRank(int rank)
{
    // The medal frames come from their own sheet, which has to be in the cache before frame looks
    // one up by name. Each medal call asks for it, so callers need no set-up step.
    stage::SpriteFrameCache::getInstance().addFramesFromSheet(kMedalsSheet);
    return frame(medalFrameForRank(rank, false));
}

stage::Node* AssetManager::getBigMedalForRank(int rank)
{
    stage::SpriteFrameCache::getInstance().addFramesFromSheet(kMedalsSheet);
    return frame(medalFrameForRank(rank, true));
}

} // namespace korvane::glazons
