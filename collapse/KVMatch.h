// The event of one found match: the cells of a shape at a root, in one orientation, of one colour.
#pragma once

#include "collapse/KVBoardEvent.h"

#include <vector>

namespace korvane::collapse {

class MatchBoardModel;
class Shape;

class Match : public BoardEvent
{
public:
    static EventType s_type;

    Match(MatchBoardModel* model, const Shape* shape, int orientation, const Point& root, int pieceType,
          bool overlapsEarlierMatch, int matchIndex);

    void doEvent() override;
    void notifyDelegate(BoardInterpreterDelegate* delegate, std::function<void()> done) override;
    const EventType* getEventType() const override;
    std::string getDescription() override;
    int getScore() const override;

    // The root plus each offset of the orientation, the root first.
    std::vector<Point> getLocations() const;
    Point getRandomLocationInMatch() const;
    void setCausalPoint(const Point& point);
    const Point& getCausalPoint() const { return m_causalPoint; }
    void setCausalDirection(const unsigned& direction) { m_causalDirection = direction; }
    unsigned getCausalDirection() const { return m_causalDirection; }
    // Follows the triangular numbers of the match index: 1; 2, 3; 4 to 6; ...
    int scoreMultiplier() const;

    MatchBoardModel* getMatchModel() const { return m_matchModel; }
    const Shape* getShape() const { return m_shape; }
    int getOrientation() const { return m_orientation; }
    const Point& getRoot() const { return m_root; }
    int getPieceType() const { return m_pieceType; }
    bool getOverlapsEarlierMatch() const { return m_overlapsEarlierMatch; }
    int getMatchIndex() const { return m_matchIndex; }

private:
    MatchBoardModel* m_matchModel;
    const Shape* m_shape;
    int m_orientation;
    Point m_root;
    int m_pieceType;
    bool m_overlapsEarlierMatch;
    int m_matchIndex;
    Point m_causalPoint = Point::NULL_POINT;
    unsigned m_causalDirection = 0;
};

} // namespace korvane::collapse
