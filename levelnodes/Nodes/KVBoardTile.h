// Shows one cell of the board: its background and the visible counts of the cell's attributes
// (honey, punk, freeze), which follow the presentations rather than the model; it also answers
// whether a touch falls inside it.
#pragma once

#include "collapse/DataModels/Board/KVPoint.h"
#include "platform/stage/Geometry.h"
#include "platform/stage/Node.h"

#include <map>
#include <memory>
#include <string>

namespace korvane::collapse {
class Cell;
}

namespace korvane::levelnodes {

class BoardView;

class BoardTile : public stage::Node
{
public:
    // Null when the initialisation refuses.
    static BoardTile* createWithCell(BoardView* view, std::shared_ptr<collapse::Cell> cell);

    using stage::Node::init;
    virtual bool initWithCell(BoardView* view, const collapse::Point& location, std::shared_ptr<collapse::Cell> cell);
    // The visible counts start from the cell's own.
    virtual void initUIValues();
    virtual void createCell();
    virtual void updateDecorations() {}
    virtual void createCellAnimation() {}
    // The tile's position is the centre of its cell.
    virtual bool containsTouchPoint(const stage::Vector2& point);
    // A strength of 1 flashes white, 0 the colour itself.
    virtual void throb(const stage::Rgb& colour, float duration, float strength);

    // 0 for a key not shown.
    int getCountForKey(const std::string& key) const;
    void setCountForKey(const std::string& key, int value);
    // False, changing nothing, when the count is below 1.
    bool decrementCountForKey(const std::string& key);
    // The cell's own count in the model.
    int getAttributeCount(const std::string& key) const;
    // Bit i: neighbour i (in the geometry's order) is a used, non-pass-through location with a cell,
    // and shows at least `minimum` honey (any, for 0).
    int getAdjacentsMask(int minimum) const;

    BoardView* getBoardView() const { return m_boardView; }
    const collapse::Point& getBoardLocation() const { return m_boardLocation; }
    std::shared_ptr<collapse::Cell> getBoardCell() const { return m_cell; }
    stage::Node* getCellDisplayNode() const { return m_cellDisplayNode; }

    const char* className() const override { return "BoardTile"; }

protected:
    BoardView* m_boardView = nullptr;
    collapse::Point m_boardLocation{0, 0};
    std::shared_ptr<collapse::Cell> m_cell;
    stage::Node* m_cellDisplayNode = nullptr;
    std::map<std::string, int> m_visibleCounts;
};

} // namespace korvane::levelnodes
