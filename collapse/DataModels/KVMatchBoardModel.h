// The board model of swap-and-match play: finds the matches of the settled board by shape, tests
// swaps, lists the possible moves and judges a freshly filled board.
#pragma once

#include "collapse/DataModels/KVBoardDataModel.h"

#include <memory>
#include <vector>

namespace korvane::collapse {

class Match;
class MatchGameDefinition;
class Shape;
class Swap;

class MatchBoardModel : public BoardDataModel
{
public:
    MatchBoardModel(BoardDataSource* source, MatchGameDefinition* matchDefinition, GameDefinition* definition);
    ~MatchBoardModel() override;

    bool isViableStartState() override;
    EventList derivedRootEvents() override;
    MoveList allMoves() const override;
    virtual EventList specialPiecesEvents();

    std::shared_ptr<Match> orientedShapeAt(Shape* shape, int orientation, const Point& root) const;
    bool isOrientedShape(Shape* shape, int orientation, const Point& root) const;
    std::vector<Point> rootsForMatchFinding() const;
    std::shared_ptr<Match> matchForSwap(const Point& a, const Point& b) const;
    std::shared_ptr<Match> matchForSwap(const std::shared_ptr<Swap>& swap) const;
    std::shared_ptr<Swap> getPowerupSwap(const Point& a, const Point& b, int direction) const;
    std::shared_ptr<Match> anyMatch() const;
    std::shared_ptr<Swap> anySwap() const;

    // Counts every match of the level; the level controller sets it back between turns.
    int getMatchCount() const { return m_matchCount; }
    void setMatchCount(int count) { m_matchCount = count; }
    const std::vector<Shape*>& getShapes() const { return m_shapes; }
    const std::vector<Shape*>& getRootShapes() const { return m_rootShapes; }

protected:
    MatchGameDefinition* m_matchDefinition;
    std::vector<Shape*> m_shapes;
    std::vector<Shape*> m_rootShapes;
    int m_matchCount = 0;

private:
    // Whether the shape fits at root, without the draw that finding a match makes.
    bool fitsOrientedShape(Shape* shape, int orientation, const Point& root) const;
    // By cell index: whether the cell lies in some fit of a configured shape; any tells whether
    // there is a fit at all.
    std::vector<char> cellsInFits(bool& any) const;

    // The swap patterns of the configured shapes, kept with the shape list they were built from.
    struct SwapPatterns;
    // For the geometry's half directions, asked of it by the caller.
    const SwapPatterns& swapPatterns(const std::vector<Point>& directions) const;
    mutable std::shared_ptr<const SwapPatterns> m_swapPatterns;
    // What a move search reads of the board, kept from one search to the next.
    struct MoveSearchScratch;
    mutable std::unique_ptr<MoveSearchScratch> m_moveSearch;
};

// The numbers 0 to n - 1 in a random order.
template <class T>
std::vector<T> shuffledVector(T n);

} // namespace korvane::collapse
