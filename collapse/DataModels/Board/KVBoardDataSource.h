// The board section of a level file, read once per level into an immutable description.
#pragma once

#include "collapse/DataModels/Board/KVBoardArray.h"
#include "collapse/DataModels/Board/KVCellDescription.h"
#include "collapse/DataModels/Board/KVLocation.h"
#include "collapse/DataModels/Board/KVPieceDescription.h"
#include "data/KVValue.h"

#include <map>
#include <memory>
#include <vector>

namespace korvane::collapse {

class GameDefinition;
class LevelGoal;

class BoardDataSource
{
public:
    // typeCount and allowBonus arrive by reference but are kept in plain int and float members, so
    // later changes to the caller's variables are not seen.
    BoardDataSource(const data::Value& board, GameDefinition* gameDefinition, std::shared_ptr<LevelGoal> goal,
                    const int& typeCount, const float& allowBonus);
    virtual ~BoardDataSource();
    // The grid of raw Location pointers owns nothing; ownership sits in the vector of unique_ptr
    // beside it, so one object stays the sole holder of both.
    BoardDataSource(const BoardDataSource&) = delete;
    BoardDataSource& operator=(const BoardDataSource&) = delete;

    bool locationIsUsed(const Point& p) const;
    bool locationIsPassthrough(const Point& p) const;
    // Returns the whole map by value, so each call copies it. Take one copy before a loop, and do
    // not pair begin() and end() from two calls, since they would belong to different temporaries.
    std::map<Point, CellDescription> getCells() const { return m_cells; }
    std::map<Point, PieceDescription> getPieces() const { return m_pieces; }
    // The honey a clear-honey goal starts from.
    int initialHoneyCount() const;

    // The reference and the pointers in it are borrowed: they must not be used after this object
    // is destroyed, nor deleted by the caller.
    const BoardArray<Location*>& getLocations() const { return m_locations; }
    int getTypeCount() const { return m_typeCount; }
    float getAllowBonus() const { return m_allowBonus; }
    GameDefinition* getGameDefinition() const { return m_gameDefinition; }
    int getWidth() const { return m_width; }
    int getHeight() const { return m_height; }
    int getMinX() const { return m_minX; }
    int getMinY() const { return m_minY; }
    int getMaxX() const { return m_maxX; }
    int getMaxY() const { return m_maxY; }
    // Hands out a share of ownership, so a goal obtained here can outlive the data source.
    std::shared_ptr<LevelGoal> getGoal() const { return m_goal; }
    const std::vector<Point>& getPollenSources() const { return m_pollenSources; }
    // Every used location once, in the order the board is refilled.
    const std::vector<Point>& getFillOrder() const { return m_fillOrder; }

private:
    void computeFillOrder();
    void breakGravityLoops();

    int m_width;
    int m_height;
    BoardArray<Location*> m_locations;
    std::vector<std::unique_ptr<Location>> m_ownedLocations;
    int m_typeCount;
    float m_allowBonus;
    GameDefinition* m_gameDefinition;
    std::map<Point, PieceDescription> m_pieces;
    std::map<Point, CellDescription> m_cells;
    int m_minX;
    int m_minY;
    int m_maxX;
    int m_maxY;
    std::shared_ptr<LevelGoal> m_goal;
    std::vector<Point> m_pollenSources;
    std::vector<Point> m_fillOrder;
};

} // namespace korvane::collapse
