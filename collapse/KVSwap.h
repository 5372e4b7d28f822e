// The player's exchange of two neighbouring pieces.
#pragma once

#include "collapse/KVPlay.h"

#include <ostream>

namespace korvane::collapse {

class Match;
class MatchBoardModel;

class Swap : public Move
{
public:
    static EventType s_type;

    Swap(const Point& from, const Point& to);
    // A swap offered as a move, with the match it would form.
    Swap(const Point& from, const Point& to, std::shared_ptr<Match> match);

    void setModel(BoardDataModel* model) override;
    void addChild(std::shared_ptr<BoardEvent> child) override;
    void doEvent() override;
    void notifyDelegate(BoardInterpreterDelegate* delegate, std::function<void()> done) override;
    const EventType* getEventType() const override;
    std::string getDescription() override;
    std::shared_ptr<BoardEvent> undo() override;
    bool canPlay() override;

    const Point& getFrom() const { return m_from; }
    const Point& getTo() const { return m_to; }
    std::shared_ptr<Match> getMatch() const { return m_match; }
    void setMatch(std::shared_ptr<Match> match) { m_match = std::move(match); }
    MatchBoardModel* getMatchModel() const { return m_matchModel; }

private:
    Point m_from;
    Point m_to;
    std::shared_ptr<Match> m_match;
    MatchBoardModel* m_matchModel = nullptr;
};

// Swaps a swap back when it made nothing.
class InvalidSwapReturnEvent : public BoardEvent
{
public:
    static EventType s_type;

    explicit InvalidSwapReturnEvent(const std::shared_ptr<Swap>& swap);

    void doEvent() override;
    void notifyDelegate(BoardInterpreterDelegate* delegate, std::function<void()> done) override;
    const EventType* getEventType() const override;
    std::string getDescription() override;

    const Point& getFrom() const { return m_from; }
    const Point& getTo() const { return m_to; }

private:
    Point m_from;
    Point m_to;
};

} // namespace korvane::collapse

// True when the two points are one step apart in the installed game definition's geometry.
bool cellLocationsAreAdjacent(korvane::collapse::Point a, korvane::collapse::Point b);

std::ostream& operator<<(std::ostream& out, const korvane::collapse::Swap& swap);
