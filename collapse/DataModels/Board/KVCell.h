// One position of the board grid with the obstacles on and around it, kept as named counters.
#pragma once

#include "collapse/DataModels/Board/KVPoint.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace korvane::collapse {

class BoardEvent;
class CellDescription;
class Match;

// Apart from one cached answer, the counters hold the cell's whole changing state. A key that was
// never written reads as 0, so an absent obstacle and one worn down to 0 look alike to the
// queries.
class Cell
{
public:
    using EventList = std::vector<std::shared_ptr<BoardEvent>>;

    static const std::string kCellAttributeFreeze;
    static const std::string kCellAttributePunk;
    static const std::string kCellAttributeHoney;
    // Neither constructor writes this counter, so it reads 0 until setCountForKey gives it a
    // value.
    static const std::string kCellAttributePassthrough;
    static const std::string kCellAttributeBear;
    static const std::string kCellAttributeBearNeighbor;
    static const std::string kCellAttributeLadybug;
    static const std::string kCellAttributeLadybugNeighbor;
    // Like the passthrough key, left unset by both constructors.
    static const std::string kCellAttributeResources;
    static const std::string kCellAttributeWarpEntry;
    static const std::string kCellAttributeWarpExit;
    static const std::string kCellAttributeWatermelon;
    static const std::string kCellAttributeWatermelonNeighbor;
    static const std::string kCellAttributeWatermelonTie;
    // Counts the hits still to take, separately from the tie's own counter, which alone decides
    // isWatermelonTie.
    static const std::string kCellAttributeWatermelonTieHits;
    static const std::string kCellAttributeMoleHole;
    static const std::string kCellAttributeMole;
    static const std::string kCellAttributeRock;
    static const std::string kCellAttributeYeti;
    static const std::string kCellAttributeYetiStunCount;
    static const std::string kCellAttributeConveyor;
    static const std::string kCellAttributeFishWater;

    // A plain cell without counters.
    explicit Cell(const Point& location);
    // Counters from the level's description, scaled by the installed game definition's multipliers.
    Cell(const CellDescription& description, const Point& location);
    virtual ~Cell();

    // The default follows isSwappable, but a subclass can override it, so callers should not treat
    // the two as equal.
    virtual bool canFreeze();
    virtual EventList eventsForParent(const BoardEvent* parent);

    const Point& getLocation() const { return m_location; }

    int getCountForKey(const std::string& key) const;
    // Stores the value as given, negative ones included, without the multiplier the constructor
    // applies.
    void setCountForKey(const std::string& key, int value);
    bool decrementCountForKey(const std::string& key);
    // A live view: later writes show up in it, and a plain cell's map starts empty rather than
    // filled with zeros.
    const std::map<std::string, int>& getCounters() const { return m_counters; }

    bool isFrozen() const;
    bool isLaunchable() const;
    bool isBear() const;
    bool isBearNeighbor() const;
    bool isLadybug() const;
    bool isLadybugNeighbor() const;
    bool isWatermelon() const;
    bool isWatermelonNeighbor() const;
    bool isWatermelonTie() const;
    bool isMoleHole() const;
    bool isMole() const;
    bool isRock() const;
    bool isYeti() const;
    bool isYetiStunned() const;
    bool isConveyor() const;
    bool isFishWater() const;
    bool isSwappable() const;
    bool canScramble() const;
    bool isCollapseFillable() const;
    bool isPowerupStopper() const;
    bool isBarrier() const;
    bool canAcceptWagglePowerup() const;

    // Gives 0 when the cell has no such counter; a value from the level has already been through
    // the multiplier.
    int getWarpEntryIdentifier() const;
    int getWarpExitIdentifier() const;

    EventList eventsForLaunch();
    EventList eventsForNeighborMatch(Match* match);

private:
    // Strictly positive, so a missing key, 0 and a negative count all read as not there.
    bool above(const std::string& key) const { return getCountForKey(key) > 0; }

    bool computeSwappable() const;

    Point m_location;
    // Write to it only where m_swappable is reset too; otherwise isSwappable could go on returning
    // the old answer.
    std::map<std::string, int> m_counters;
    // isSwappable reads a dozen counters and is asked for every cell of every move search; its
    // answer is kept until a counter changes (-1: not known).
    mutable signed char m_swappable = -1;
};

} // namespace korvane::collapse
