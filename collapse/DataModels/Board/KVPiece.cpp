/*
 * Builds board pieces and turns what happens to them into events for the caller to run. Counters
 * live in a map, and the water and zombie ones are also copied into plain ints on each change, so
 * isWater and isZombie, and the swap, match and launch rules built on them, agree with the map. A
 * LaunchEvent passes through eventsForParent into eventsForLaunch, which sets the destroyed,
 * launched and bonus flags at once but leaves the counters alone.
 */
#include "collapse/DataModels/Board/KVPiece.h"

#include "collapse/DataModels/Board/KVPieceDescription.h"
#include "collapse/KVAddMovesEvent.h"
#include "collapse/KVColorBombPowerup.h"
#include "collapse/KVDestroyPieceEvent.h"
#include "collapse/KVLaunchEvent.h"
#include "collapse/KVWaterDecrementEvent.h"
#include "collapse/KVZombieDecrementEvent.h"
#include "utility/KVAssertHandler.h"

namespace korvane::collapse {

const std::string Piece::kPieceAttributeWater = "kPieceAttributeWater";
const std::string Piece::kPieceAttributeZombie = "kPieceAttributeZombie";

Piece::Piece() = default;

Piece::Piece(int type) : m_type(type) {}

// The steps are ordered so that a zombie ends with zombieType even when its powerup has just
// removed the colour. The counters are stored before isZombie is asked, since it reads the
// mirrored count. With type 3, "zombie" 2 and zombieType 7, the piece ends as type 7 with a zombie
// count of 2.
Piece::Piece(const PieceDescription& description, int zombieType)
{
    m_type = description.getType();
    m_powerup = description.getPowerup();
    if (m_powerup && m_powerup->shouldRemovePieceType())
        m_type = kNoType;
    setCountForKey(kPieceAttributeZombie, description.getCountForKey("zombie"));
    setCountForKey(kPieceAttributeWater, description.getCountForKey("water"));
    if (isZombie())
        m_type = zombieType;
}

Piece::~Piece() = default;

bool Piece::isMatchable() { return !isZombie(); }

bool Piece::isSwappable() { return !(m_blob != nullptr || isWater() || isZombie() || isInsidePunk()); }

bool Piece::canScramble() { return isSwappable(); }

bool Piece::canFreeze()
{
    // A colour bomb is refused before the swap rule is asked. Its kind is told by the address of
    // its type object, so no cast is needed.
    if (m_powerup && m_powerup->getPowerupType() == &ColorBombPowerup::s_type)
        return false;
    return isSwappable();
}

bool Piece::isCoswappable() { return m_coswappable; }
bool Piece::willDestroyOnMatch() { return true; }
bool Piece::isPowerupStopper() { return isZombie(); }
bool Piece::isPollen() const { return false; }
bool Piece::isWater() { return m_waterCount > 0; }
bool Piece::isZombie() { return m_zombieCount > 0; }
// Ice is water counted two or more, so an iced piece is water as well: a count of 1 is water only,
// 2 is both.
bool Piece::isIce() { return m_waterCount > 1; }
bool Piece::canAcceptWagglePowerup() { return m_type != kNoType && !m_powerup; }
bool Piece::isInsidePunk() { return false; }
bool Piece::canRemovePieceWithBooster() { return true; }

int Piece::getCountForKey(const std::string& key) const
{
    auto it = m_counters.find(key);
    return it == m_counters.end() ? 0 : it->second;
}

void Piece::setCountForKey(const std::string& key, int value)
{
    m_counters[key] = value;
    mirrorCounter(key, value);
}

void Piece::mirrorCounter(const std::string& key, int value)
{
    // Other keys live in the map alone. A change to either of these two in the map must be passed
    // on here, or isWater and isZombie go stale.
    if (key == kPieceAttributeWater)
        m_waterCount = value;
    else if (key == kPieceAttributeZombie)
        m_zombieCount = value;
}

// True only when the count went down: 2 becomes 1 and 1 becomes 0, but at 0 nothing changes. An
// unknown key raises the assert and is stored as 0.
bool Piece::decrementCountForKey(const std::string& key)
{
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
    mirrorCounter(key, it->second);
    return true;
}

bool Piece::shouldDestroyOnLaunch()
{
    if (m_destroyed || isZombie() || isWater() || isInsidePunk())
        return false;
    // A piece with a powerup goes only once that powerup is used, so the launch that fires it
    // leaves the piece standing.
    if (m_powerup)
        return m_powerup->isUsed();
    return true;
}

bool Piece::canAccetpBoosterPowerup()
{
    if (isWater() || isZombie() || m_powerup)
        return false;
    return isSwappable() && isMatchable();
}

std::shared_ptr<LaunchEvent> Piece::launchEvent(const Point& at, bool matchLaunch)
{
    m_matchLaunched = matchLaunch;
    auto event = std::make_shared<LaunchEvent>(at);
    event->setLaunchCauseType(&Powerup::s_type);
    return event;
}

Piece::EventList Piece::eventsForLaunch(const Point& at, const Powerup::Type* cause)
{
    EventList events;
    // A piece whose powerup has fired gives no further events until setLaunched clears the flag,
    // so a chain reaction cannot fire it twice.
    if (m_launched)
        return events;
    if (m_bonusMoves)
    {
        events.push_back(std::make_shared<AddMovesEvent>(at, 2));
        m_bonusMoves = false;
    }
    // This must come before the powerup is marked used below. The other way round,
    // shouldDestroyOnLaunch would see a used powerup and destroy the piece in the same launch.
    if (shouldDestroyOnLaunch())
    {
        m_destroyed = true;
        events.push_back(std::make_shared<DestroyPieceEvent>(at, cause));
    }
    if (m_powerup && !m_powerup->isUsed())
    {
        // A powerup answering no trigger (the double colour bomb) still counts as fired.
        if (auto trigger = m_powerup->eventAt(at, nullptr))
            events.push_back(trigger);
        m_launched = true;
        m_powerup->setUsed(true);
    }
    // The event carries the present count; nothing is subtracted here. On a piece with water,
    // derivedEventsForLaunch is not asked at all.
    if (isWater())
        events.push_back(std::make_shared<WaterDecrementEvent>(m_location, getCountForKey(kPieceAttributeWater)));
    else
        derivedEventsForLaunch(at, cause, events);
    return events;
}

Piece::EventList Piece::eventsForNeighborMatch(Match*)
{
    EventList events;
    // Water is dealt with before the zombie under it: with both counts above 0, only the water
    // event is given.
    if (isWater())
        events.push_back(std::make_shared<WaterDecrementEvent>(m_location, getCountForKey(kPieceAttributeWater)));
    else if (isZombie())
        events.push_back(std::make_shared<ZombieDecrementEvent>(m_location, getCountForKey(kPieceAttributeZombie)));
    return events;
}

void Piece::derivedEventsForLaunch(const Point&, const Powerup::Type*, EventList&) {}

Piece::EventList Piece::eventsForParent(const BoardEvent* parent)
{
    // The type tag is compared first and dynamic_cast then guards the access. With no parent, or
    // one of another type, the list is empty.
    if (parent != nullptr && parent->getEventType() == &LaunchEvent::s_type)
    {
        if (auto launch = dynamic_cast<const LaunchEvent*>(parent))
            return eventsForLaunch(launch->getLocation(), launch->getLaunchCauseType());
    }
    return {};
}

PollenPiece::PollenPiece() = default;
bool PollenPiece::isPollen() const { return true; }

PieceFactory::~PieceFactory() = default;

std::shared_ptr<Piece> PieceFactory::createPiece(const PieceDescription& description, int zombieType)
{
    return std::make_shared<Piece>(description, zombieType);
}

std::shared_ptr<Piece> PieceFactory::createPiece(int type) { return std::make_shared<Piece>(type); }

std::shared_ptr<Piece> PieceFactory::createPiece() { return std::make_shared<Piece>(); }

} // namespace korvane::collapse
