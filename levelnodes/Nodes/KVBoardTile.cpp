/*
 * Builds a board cell's node and keeps the counts it shows. Creation copies the cell's honey, punk
 * and freeze counts into m_visibleCounts; from then on these change only through the setter and
 * the decrement, so the display can lag behind the model while animations run. The neighbour mask
 * reads the same visible counts from the surrounding tiles, and so matches what is on screen.
 */
#include "levelnodes/Nodes/KVBoardTile.h"

#include "collapse/DataModels/Board/KVBoardGeometry.h"
#include "collapse/DataModels/Board/KVCell.h"
#include "collapse/DataModels/KVMatchBoardModel.h"
#include "levelnodes/Controllers/KVBoardController.h"
#include "levelnodes/Views/KVBoardView.h"
#include "platform/stage/Actions.h"
#include "userinterface/Utility/KVAssetManager.h"
#include "utility/KVAssertHandler.h"

#include <algorithm>
#include <cmath>

namespace korvane::levelnodes {

BoardTile* BoardTile::createWithCell(BoardView* view, std::shared_ptr<collapse::Cell> cell)
{
    auto* tile = new (std::nothrow) BoardTile();
    if (tile == nullptr)
        return nullptr;
    // Read before the cell is moved into the call below, since the order in which arguments are
    // evaluated is not fixed. A null cell gives a tile at (0, 0).
    collapse::Point location = cell ? cell->getLocation() : collapse::Point(0, 0);
    if (!tile->initWithCell(view, location, std::move(cell)))
    {
        delete tile;
        return nullptr;
    }
    // The caller must add the tile to a parent or retain it, or the pool releases it.
    tile->autorelease();
    return tile;
}

bool BoardTile::initWithCell(BoardView* view, const collapse::Point& location, std::shared_ptr<collapse::Cell> cell)
{
    if (!stage::Node::init())
        return false;
    m_boardView = view;
    m_boardLocation = location;
    // Cell and location must be set before the two virtual steps below: initUIValues reads the
    // cell's counts and createCell asks for the background by location.
    m_cell = std::move(cell);
    initUIValues();
    if (m_boardView != nullptr)
        setPosition(m_boardView->boardTilePosition(location));
    createCell();
    return true;
}

void BoardTile::initUIValues()
{
    for (const std::string* key : {&collapse::Cell::kCellAttributeHoney, &collapse::Cell::kCellAttributePunk,
                                   &collapse::Cell::kCellAttributeFreeze})
        setCountForKey(*key, getAttributeCount(*key));
}

void BoardTile::createCell()
{
    userinterface::AssetManager* assets = userinterface::AssetManager::factory;
    if (assets == nullptr)
        return;
    m_cellDisplayNode =
        assets->cell(stage::Vector2(static_cast<float>(m_boardLocation.x), static_cast<float>(m_boardLocation.y)));
    if (m_cellDisplayNode == nullptr)
        return;
    addChild(m_cellDisplayNode, 0);
    // The tile takes its background's size, which the touch test relies on through boundingBox.
    setContentSize(m_cellDisplayNode->getContentSize());
}

bool BoardTile::containsTouchPoint(const stage::Vector2& point)
{
    stage::Rectangle box = boundingBox();
    // Centres the box on the position: an origin of (100, 60) with size 40 x 40 becomes (80, 40),
    // covering 80 to 120 by 40 to 80.
    box.origin.x -= box.size.width / 2.0f;
    box.origin.y -= box.size.height / 2.0f;
    return box.containsPoint(point);
}

void BoardTile::throb(const stage::Rgb& colour, float duration, float strength)
{
    if (m_cellDisplayNode == nullptr)
        return;
    auto mix = [strength](uint8_t channel) {
        // Blends towards white: strength 0.5 and channel 100 give 127.5 + 50 = 177.5, rounded to
        // 178. The clamp keeps a strength outside 0 to 1 within a byte.
        float value = strength * 255.0f + (1.0f - strength) * static_cast<float>(channel);
        return static_cast<uint8_t>(std::max(0.0f, std::min(255.0f, std::round(value))));
    };
    stage::Rgb flash{mix(colour.r), mix(colour.g), mix(colour.b)};
    // The whole flash lasts one and a half times duration: 0.4 means 0.2 s to the flash colour and
    // 0.4 s back to white, which is no tint.
    m_cellDisplayNode->runAction(stage::Sequence::create(
        {stage::TintTo::create(duration / 2.0f, flash), stage::TintTo::create(duration, stage::Rgb{255, 255, 255})}));
}

int BoardTile::getCountForKey(const std::string& key) const
{
    auto found = m_visibleCounts.find(key);
    return found != m_visibleCounts.end() ? found->second : 0;
}

void BoardTile::setCountForKey(const std::string& key, int value) { m_visibleCounts[key] = value; }

bool BoardTile::decrementCountForKey(const std::string& key)
{
    KV_ASSERT(m_visibleCounts.count(key) > 0, "key does not exist");
    // If the check lets execution continue, a missing key is inserted with 0 and the result is
    // false.
    int& count = m_visibleCounts[key];
    if (count < 1)
        return false;
    --count;
    return true;
}

int BoardTile::getAttributeCount(const std::string& key) const { return m_cell ? m_cell->getCountForKey(key) : 0; }

int BoardTile::getAdjacentsMask(int minimum) const
{
    if (m_boardView == nullptr || !m_boardView->getController())
        return 0;
    std::shared_ptr<collapse::MatchBoardModel> model = m_boardView->getController()->getBoardModel();
    if (!model || model->getGeometry() == nullptr || !model->getState())
        return 0;
    std::vector<collapse::Point> neighbours = model->getGeometry()->adjacentsAt(m_boardLocation);
    int mask = 0;
    // The limit keeps the shift below within the width of the mask.
    for (size_t i = 0; i < neighbours.size() && i < 32; ++i)
    {
        const collapse::Point& neighbour = neighbours[i];
        if (!model->locationIsUsed(neighbour) || model->locationIsPassthrough(neighbour))
            continue;
        std::shared_ptr<collapse::Cell> cell = model->getState()->cellAt(neighbour);
        if (!cell)
            continue;
        if (minimum != 0)
        {
            // The visible count goes first, the model's serves only where no tile exists. A
            // neighbour still showing 2 honey passes a minimum of 2 even if its cell is already at
            // 1.
            BoardTile* tile = m_boardView->getCell(neighbour);
            int honey = tile != nullptr ? tile->getCountForKey(collapse::Cell::kCellAttributeHoney)
                                        : cell->getCountForKey(collapse::Cell::kCellAttributeHoney);
            if (honey < minimum)
                continue;
        }
        // With neighbours 0 and 2 accepted the mask is 1 + 4 = 5.
        mask |= 1 << i;
    }
    return mask;
}

} // namespace korvane::levelnodes
