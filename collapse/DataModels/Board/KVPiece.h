// What stands on a cell: a coloured piece, possibly carrying a powerup, or a typeless one.
#pragma once

#include "collapse/DataModels/Board/KVPoint.h"
#include "collapse/KVPowerup.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace korvane::collapse {

class BoardEvent;
class Blob;
class LaunchEvent;
class Match;
class PieceDescription;

// Pieces are shared: the factory makes them with make_shared, and shared_from_this works only on a
// piece that a shared_ptr owns. The virtual questions call one another, so overriding isZombie,
// isWater or isInsidePunk also changes isSwappable, canScramble, canFreeze and the launch rules.
class Piece : public std::enable_shared_from_this<Piece>
{
public:
    using EventList = std::vector<std::shared_ptr<BoardEvent>>;

    static const std::string kPieceAttributeWater;
    static const std::string kPieceAttributeZombie;
    // The type of a piece without colour.
    static constexpr int kNoType = -100000;

    Piece();
    explicit Piece(int type);
    Piece(const PieceDescription& description, int zombieType);
    virtual ~Piece();

    virtual bool isMatchable();
    virtual bool isSwappable();
    virtual bool canScramble();
    virtual bool canFreeze();
    virtual bool isCoswappable();
    virtual bool willDestroyOnMatch();
    virtual bool isPowerupStopper();
    virtual bool isPollen() const;
    virtual bool isWater();
    virtual bool isZombie();
    virtual bool isIce();
    virtual bool canAcceptWagglePowerup();
    // Asking has effects: it spends the bonus moves and sets the destroyed and launched flags, so
    // call it once for each real launch.
    virtual EventList eventsForLaunch(const Point& at, const Powerup::Type* cause);
    virtual EventList eventsForNeighborMatch(Match* match);
    // Lets a subclass append to the same list. eventsForLaunch calls it last, and only for a piece
    // without water that was not already launched.
    virtual void derivedEventsForLaunch(const Point& at, const Powerup::Type* cause, EventList& events);
    virtual EventList eventsForParent(const BoardEvent* parent);
    virtual bool isInsidePunk();
    virtual bool canRemovePieceWithBooster();

    void setLocation(const Point& location) { m_location = location; }
    const Point& getLocation() const { return m_location; }
    int getType() const { return m_type; }
    void setType(int type) { m_type = type; }
    void removeType() { m_type = kNoType; }

    const std::shared_ptr<Powerup>& getPowerup() const { return m_powerup; }
    void setPowerup(std::shared_ptr<Powerup> powerup) { m_powerup = std::move(powerup); }

    int getCountForKey(const std::string& key) const;
    // Also refreshes the mirrored water and zombie counts, which a direct write to m_counters
    // would miss.
    void setCountForKey(const std::string& key, int value);
    bool decrementCountForKey(const std::string& key);

    // Only reads the state; eventsForLaunch is what sets the destroyed flag.
    bool shouldDestroyOnLaunch();
    bool canAccetpBoosterPowerup();
    // Builds the event without running it, but records matchLaunch on the piece straight away,
    // replacing the earlier value.
    std::shared_ptr<LaunchEvent> launchEvent(const Point& at, bool matchLaunch);

    bool getCoswappable() const { return m_coswappable; }
    void setCoswappable(bool value) { m_coswappable = value; }
    bool isHeld() const { return m_held; }
    void setHeld(bool value) { m_held = value; }
    bool isMatchLaunched() const { return m_matchLaunched; }
    void setMatchLaunched(bool value) { m_matchLaunched = value; }
    bool isInMatch() const { return m_inMatch; }
    void setInMatch(bool value) { m_inMatch = value; }
    bool isDestroyed() const { return m_destroyed; }
    void setDestroyed(bool value) { m_destroyed = value; }
    bool isPowerupPending() const { return m_powerupPending; }
    void setPowerupPending(bool value) { m_powerupPending = value; }
    bool hasBonusMoves() const { return m_bonusMoves; }
    void setBonusMoves(bool value) { m_bonusMoves = value; }
    bool isLaunched() const { return m_launched; }
    void setLaunched(bool value) { m_launched = value; }
    Blob* getBlob() const { return m_blob; }
    void setBlob(Blob* blob) { m_blob = blob; }

protected:
    bool m_coswappable = true;
    // Gravity passes over a held piece and looks for another one further along the source path.
    bool m_held = false;
    bool m_matchLaunched = false;
    int m_type = kNoType;
    bool m_inMatch = false;
    bool m_destroyed = false;
    std::shared_ptr<Powerup> m_powerup;
    // The water and zombie events are addressed to this point, not to the launch point, so it must
    // follow the piece around the board.
    Point m_location = Point::NULL_POINT;
    bool m_powerupPending = false;
    // Worth two moves at the next launch that gets past the m_launched check, then cleared.
    bool m_bonusMoves = false;
    std::map<std::string, int> m_counters;
    bool m_launched = false;
    // Not owned: the destructor leaves it alone. While it is set, the piece cannot be swapped.
    Blob* m_blob = nullptr;

private:
    // The water and zombie counters, mirrored out of the map: every match and move search asks
    // isMatchable and isSwappable of every piece, and a lookup by text key costs far more.
    void mirrorCounter(const std::string& key, int value);
    // Both are written by mirrorCounter alone, and being private they are out of reach for
    // subclasses, which must go through setCountForKey.
    int m_waterCount = 0;
    int m_zombieCount = 0;
};

// A typeless piece brought in by pollen sources.
class PollenPiece : public Piece
{
public:
    PollenPiece();
    bool isPollen() const override;
};

// Makes the pieces of the board; the game installs its own.
class PieceFactory
{
public:
    virtual ~PieceFactory();
    virtual std::shared_ptr<Piece> createPiece(const PieceDescription& description, int zombieType);
    virtual std::shared_ptr<Piece> createPiece(int type);
    // Gives a piece of type kNoType with no counters set.
    virtual std::shared_ptr<Piece> createPiece();
};

} // namespace korvane::collapse
