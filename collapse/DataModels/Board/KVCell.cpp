/*
 * Turns a cell's level counts into named counters and answers from them what may happen at that
 * position. The description constructor scales and stores the starting values; predicates then
 * read them, and the eventsFor methods translate positive counters into events for a launch or a
 * neighbouring match. Those methods gather events and write no counter themselves. Writes after
 * construction go through setCountForKey or decrementCountForKey, which also discard the cached
 * swappable answer.
 */
#include "collapse/DataModels/Board/KVCell.h"

#include "collapse/DataModels/Board/KVCellDescription.h"
#include "collapse/KVCellDefreezeEvent.h"
#include "collapse/KVCollapseServiceLocator.h"
#include "collapse/KVGameDefinition.h"
#include "collapse/KVHitBearEvent.h"
#include "collapse/KVHitLadybugEvent.h"
#include "collapse/KVHitNeighborBearEvent.h"
#include "collapse/KVHitNeighborLadybugEvent.h"
#include "collapse/KVHitWatermelonTieEvent.h"
#include "collapse/KVHitYetiEvent.h"
#include "collapse/KVHoneyDecrementEvent.h"
#include "collapse/KVLaunchEvent.h"
#include "collapse/KVMoleHoleDecrementEvent.h"
#include "collapse/KVPunkDecrementEvent.h"
#include "utility/KVAssertHandler.h"

namespace korvane::collapse {

// Counter keys are not the short keys of the level file: asking a cell for "honey" finds nothing
// and yields 0, so use these constants.
const std::string Cell::kCellAttributeFreeze = "kCellAttributeFreeze";
const std::string Cell::kCellAttributePunk = "kCellAttributePunk";
const std::string Cell::kCellAttributeHoney = "kCellAttributeHoney";
const std::string Cell::kCellAttributePassthrough = "kCellAttributePassthrough";
const std::string Cell::kCellAttributeBear = "kCellAttributeBear";
const std::string Cell::kCellAttributeBearNeighbor = "kCellAttributeBearNeighbor";
const std::string Cell::kCellAttributeLadybug = "kCellAttributeLadybug";
const std::string Cell::kCellAttributeLadybugNeighbor = "kCellAttributeLadybugNeighbor";
const std::string Cell::kCellAttributeResources = "kCellAttributeResources";
const std::string Cell::kCellAttributeWarpEntry = "kCellAttributeWarpEntry";
const std::string Cell::kCellAttributeWarpExit = "kCellAttributeWarpExit";
const std::string Cell::kCellAttributeWatermelon = "kCellAttributeWatermelon";
const std::string Cell::kCellAttributeWatermelonNeighbor = "kCellAttributeWatermelonNeighbor";
const std::string Cell::kCellAttributeWatermelonTie = "kCellAttributeWatermelonTie";
const std::string Cell::kCellAttributeWatermelonTieHits = "kCellAttributeWatermelonTieHits";
const std::string Cell::kCellAttributeMoleHole = "kCellAttributeMoleHole";
const std::string Cell::kCellAttributeMole = "kCellAttributeMole";
const std::string Cell::kCellAttributeRock = "kCellAttributeRock";
const std::string Cell::kCellAttributeYeti = "kCellAttributeYeti";
const std::string Cell::kCellAttributeYetiStunCount = "kCellAttributeYetiStunCount";
const std::string Cell::kCellAttributeConveyor = "kCellAttributeConveyor";
const std::string Cell::kCellAttributeFishWater = "kCellAttributeFishWater";

namespace {

int multiplierFor(const std::string& key)
{
    // With no locator or no game definition installed the factor is 1 and level counts pass
    // unscaled, so the definition has to be in place before cells are built.
    CollapseServiceLocator* locator = CollapseServiceLocator::peekInstance();
    GameDefinition* definition = locator != nullptr ? locator->getGameDefinition() : nullptr;
    return definition != nullptr ? definition->getCellAtrributeCountMultiplier(key) : 1;
}

// Counts from a level file may be anything; the scaled start value saturates instead of overflowing.
int scaled(int count, int multiplier)
{
    // Widening comes before the multiplication, so the product of two ints fits; 2000000000 times
    // 2 gives 4000000000 here and is then cut to INT_MAX.
    long long product = static_cast<long long>(count) * multiplier;
    if (product > INT_MAX)
        return INT_MAX;
    if (product < INT_MIN)
        return INT_MIN;
    return static_cast<int>(product);
}

} // namespace

Cell::Cell(const Point& location) : m_location(location) {}

Cell::Cell(const CellDescription& d, const Point& location) : m_location(location)
{
    // Stores a key even when its count is 0. A later decrementCountForKey then finds the key and
    // returns false, whereas a plain cell, which starts without keys, hits the assertion.
    auto set = [this](const std::string& key, int count) { m_counters[key] = scaled(count, multiplierFor(key)); };
    set(kCellAttributeHoney, d.getCountForKey("honey"));
    {
        // Two level keys feed one counter: "punk" is taken as it stands and "full-punk" is
        // multiplied. With a multiplier of 3, punk 1 and full-punk 2 give 1 + 6 = 7. The sum is
        // formed in long long and clamped, as both parts may be near the int limits.
        long long punk = static_cast<long long>(d.getCountForKey("punk")) +
                         static_cast<long long>(scaled(d.getCountForKey("full-punk"), multiplierFor(kCellAttributePunk)));
        m_counters[kCellAttributePunk] =
            punk > INT_MAX ? INT_MAX : (punk < INT_MIN ? INT_MIN : static_cast<int>(punk));
    }
    set(kCellAttributeFreeze, d.getCountForKey("freeze"));
    set(kCellAttributeBear, d.getCountForKey("bear"));
    set(kCellAttributeBearNeighbor, d.getCountForKey("bearNeighbor"));
    set(kCellAttributeLadybug, d.getCountForKey("ladybug"));
    set(kCellAttributeLadybugNeighbor, d.getCountForKey("ladybugNeighbor"));
    set(kCellAttributeWarpEntry, d.getCountForKey("warpEntry"));
    set(kCellAttributeWarpExit, d.getCountForKey("warpExit"));
    set(kCellAttributeWatermelon, d.getCountForKey("watermelon"));
    set(kCellAttributeWatermelonNeighbor, d.getCountForKey("watermelonNeighbor"));
    set(kCellAttributeWatermelonTie, d.getCountForKey("watermelonTie"));
    // The hit counter starts at the multiplier, however large a positive level count is. With
    // watermelonTie 4 and a multiplier of 2, the tie counter holds 8 but the hits start at 2.
    m_counters[kCellAttributeWatermelonTieHits] =
        d.getCountForKey("watermelonTie") > 0 ? multiplierFor(kCellAttributeWatermelonTie) : 0;
    // For the hole and the mole the level count is just a switch: moleHole 5 with a multiplier of
    // 2 stores 2, not 10.
    m_counters[kCellAttributeMoleHole] = d.getCountForKey("moleHole") > 0 ? multiplierFor(kCellAttributeMoleHole) : 0;
    m_counters[kCellAttributeMole] = d.getCountForKey("mole") > 0 ? multiplierFor(kCellAttributeMole) : 0;
    set(kCellAttributeRock, d.getCountForKey("rock"));
    set(kCellAttributeYeti, d.getCountForKey("yeti"));
    // No level key sets the stun; creating it at 0 lets it be decremented without an assertion.
    m_counters[kCellAttributeYetiStunCount] = 0;
    set(kCellAttributeConveyor, d.getCountForKey("conveyor"));
    set(kCellAttributeFishWater, d.getCountForKey("fishWater"));
}

Cell::~Cell() = default;

int Cell::getCountForKey(const std::string& key) const
{
    // A find instead of operator[] keeps a read from adding keys to the map.
    auto it = m_counters.find(key);
    return it == m_counters.end() ? 0 : it->second;
}

void Cell::setCountForKey(const std::string& key, int value)
{
    m_counters[key] = value;
    m_swappable = -1;
}

// Returns true only when the counter really dropped: 1 becomes 0 with true, while 0 and negative
// values stay put with false.
bool Cell::decrementCountForKey(const std::string& key)
{
    m_swappable = -1;
    auto it = m_counters.find(key);
    if (it == m_counters.end())
    {
        KV_ASSERT(false, "key does not exist");
        m_counters[key] = 0;
        return false;
    }
    if (it->second < 1)
        return false;
    --it->second;
    return true;
}

bool Cell::isFrozen() const { return above(kCellAttributeFreeze); }
bool Cell::isLaunchable() const { return !isFrozen(); }
bool Cell::isBear() const { return above(kCellAttributeBear); }
bool Cell::isBearNeighbor() const { return above(kCellAttributeBearNeighbor); }
bool Cell::isLadybug() const { return above(kCellAttributeLadybug); }
bool Cell::isLadybugNeighbor() const { return above(kCellAttributeLadybugNeighbor); }
bool Cell::isWatermelon() const { return above(kCellAttributeWatermelon); }
bool Cell::isWatermelonNeighbor() const { return above(kCellAttributeWatermelonNeighbor); }
bool Cell::isWatermelonTie() const { return above(kCellAttributeWatermelonTie); }
bool Cell::isMoleHole() const { return above(kCellAttributeMoleHole); }
bool Cell::isMole() const { return above(kCellAttributeMole); }
bool Cell::isRock() const { return above(kCellAttributeRock); }
bool Cell::isYeti() const { return above(kCellAttributeYeti); }
bool Cell::isYetiStunned() const { return isYeti() && above(kCellAttributeYetiStunCount); }
bool Cell::isConveyor() const { return above(kCellAttributeConveyor); }
bool Cell::isFishWater() const { return above(kCellAttributeFishWater); }

bool Cell::isSwappable() const
{
    if (m_swappable < 0)
        m_swappable = computeSwappable() ? 1 : 0;
    return m_swappable != 0;
}

// Honey, warps, conveyors, fish water and a mole without a hole do not prevent a swap. Punk is
// compared with 0 rather than tested as positive, so a negative punk count blocks swapping while
// isPowerupStopper lets it pass.
bool Cell::computeSwappable() const
{
    return !(getCountForKey(kCellAttributePunk) != 0 || isFrozen() || isBear() || isBearNeighbor() || isLadybug() ||
             isLadybugNeighbor() || isWatermelon() || isWatermelonNeighbor() || isWatermelonTie() || isMoleHole() ||
             isRock() || isYeti());
}

// These three follow the swappable rule and its cache, so an obstacle added to computeSwappable
// affects scrambling, filling and freezing as well.
bool Cell::canScramble() const { return isSwappable(); }
bool Cell::isCollapseFillable() const { return isSwappable(); }
bool Cell::canFreeze() { return isSwappable(); }

bool Cell::isPowerupStopper() const
{
    return above(kCellAttributePunk) || isFrozen() || isBear() || isBearNeighbor() || isLadybug() ||
           isLadybugNeighbor() || isWatermelon() || isWatermelonNeighbor() || isWatermelonTie() || isMoleHole() ||
           isRock() || isYeti();
}

bool Cell::isBarrier() const
{
    // Narrower than isPowerupStopper: bears, ladybugs and their neighbour cells stop a powerup but
    // do not count as a barrier.
    return above(kCellAttributePunk) || isFrozen() || isWatermelon() || isWatermelonNeighbor() || isWatermelonTie() ||
           isMoleHole() || isRock() || isYeti();
}

bool Cell::canAcceptWagglePowerup() const { return true; }

int Cell::getWarpEntryIdentifier() const { return getCountForKey(kCellAttributeWarpEntry); }
int Cell::getWarpExitIdentifier() const { return getCountForKey(kCellAttributeWarpExit); }

// The tests are independent, so one launch can yield several events: a frozen yeti cell gives a
// defreeze and then a yeti hit.
Cell::EventList Cell::eventsForLaunch()
{
    EventList events;
    // Punk shields honey. With honey 2 and punk 1 only the punk event is made; honey is reached by
    // a launch after punk has dropped to 0.
    if (above(kCellAttributeHoney) && getCountForKey(kCellAttributePunk) <= 0)
        events.push_back(std::make_shared<HoneyDecrementEvent>(this));
    if (above(kCellAttributePunk))
        events.push_back(std::make_shared<PunkDecrementEvent>(this));
    if (above(kCellAttributeFreeze))
        events.push_back(std::make_shared<CellDefreezeEvent>(this));
    if (above(kCellAttributeBear))
        events.push_back(std::make_shared<HitBearEvent>(this));
    if (above(kCellAttributeBearNeighbor))
        events.push_back(std::make_shared<HitNeighborBearEvent>(this));
    if (above(kCellAttributeLadybug))
        events.push_back(std::make_shared<HitLadybugEvent>(this));
    if (above(kCellAttributeLadybugNeighbor))
        events.push_back(std::make_shared<HitNeighborLadybugEvent>(this));
    // Driven by the remaining hits, not by the tie counter, so a tie with no hits left makes no
    // event even though isWatermelonTie may still be true.
    if (above(kCellAttributeWatermelonTieHits))
        events.push_back(std::make_shared<HitWatermelonTieEvent>(this));
    if (isMoleHole() && isMole())
        events.push_back(std::make_shared<MoleHoleDecrementEvent>(this));
    if (isYeti())
        events.push_back(std::make_shared<HitYetiEvent>(this));
    return events;
}

// Honey, freeze and bears do not react to a match beside them. The result depends on the counters
// alone, not on which match it was.
Cell::EventList Cell::eventsForNeighborMatch(Match*)
{
    EventList events;
    if (above(kCellAttributePunk))
        events.push_back(std::make_shared<PunkDecrementEvent>(this));
    if (above(kCellAttributeLadybug))
        events.push_back(std::make_shared<HitLadybugEvent>(this));
    if (above(kCellAttributeLadybugNeighbor))
        events.push_back(std::make_shared<HitNeighborLadybugEvent>(this));
    if (above(kCellAttributeWatermelonTieHits))
        events.push_back(std::make_shared<HitWatermelonTieEvent>(this));
    if (isMoleHole() && isMole())
        events.push_back(std::make_shared<MoleHoleDecrementEvent>(this));
    if (isYeti())
        events.push_back(std::make_shared<HitYetiEvent>(this));
    return events;
}

Cell::EventList Cell::eventsForParent(const BoardEvent* parent)
{
    // The event type is compared by the address of its static tag; a null parent or another type
    // yields an empty list.
    if (parent != nullptr && parent->getEventType() == &LaunchEvent::s_type)
        return eventsForLaunch();
    return {};
}

} // namespace korvane::collapse
