// The player's counts of created powerups and launched powerup effects, across levels and runs,
// kept in the data store under "kGameHistory". The game derives its own class to keep further
// counts by name.
#pragma once

#include "collapse/KVBoardEvent.h"
#include "collapse/KVPowerup.h"

#include <string>

namespace korvane::collapse {

// Counts are addressed by text, not by enum value, so reordering an enum does not shift stored
// counts, while changing a text below does. getKey gives the text for a kind, the two virtual
// methods work on a count's name, and the powerup methods take the kinds themselves.
class GameHistory
{
public:
    // It holds no slash, so DataManager reads it as a single segment directly under its data map.
    static constexpr const char* kGameHistoryKey = "kGameHistory";
    // The two prefixes must stay different: names such as "Boxer" and "Linear" occur in both lists
    // below, so the name alone does not tell a created powerup from a launched effect.
    static constexpr const char* kCreatedPrefix = "created_";
    static constexpr const char* kLaunchedPrefix = "launched_";

    // Kind names as saved data carries them; several keep their historical misspellings, which
    // stored counts depend on.
    struct PowerupNames
    {
        static constexpr const char* Boxer = "Boxer";
        static constexpr const char* ColorBomb = "ColorBomb";
        static constexpr const char* DoubleColorBomb = "DoubleColorBomb";
        static constexpr const char* Linear = "Linear";
        static constexpr const char* MultipleLinear = "MultipleLinear";
        static constexpr const char* SecretAgent = "SecretAgent";
        // This text differs from EventNames::StagedBoxer, which is "StagedBoxer", so the two
        // constants cannot stand in for each other.
        static constexpr const char* StagedBoxer = "StagetBoxer";
        static constexpr const char* ManualLinear = "ManualLinear";
        static constexpr const char* ManualMultipleLinear = "ManualMultipleLinear";
        static constexpr const char* ManualAllDirections = "ManualAllDirections";
        static constexpr const char* ManualFatLinear = "ManualFatLinear";
    };
    // Names for launched effects. This list is longer than the one above because combinations such
    // as ColorBombBoxer have names of their own.
    struct EventNames
    {
        static constexpr const char* Boxer = "Boxer";
        static constexpr const char* ColorBombLinear = "ColorBombLinear";
        static constexpr const char* ColorBombBoxer = "ColorBombBoxer";
        // The text says "Multi" where the constant says Multiple; lookups have to use the constant
        // rather than a text typed from its name.
        static constexpr const char* ColorBombMultipleLinear = "ColorBombMultiLinear";
        static constexpr const char* ColorBomb = "ColorBomb";
        static constexpr const char* ColorBombSecretAgent = "ColorBombSecretAgent";
        static constexpr const char* ColorBombStagedBoxer = "ColorBombStagedBoxer";
        static constexpr const char* DoubleColorBomb = "DoubleColorBomb";
        static constexpr const char* DoubleLinear = "DoubleLinear";
        static constexpr const char* DoubleSecretAgent = "DoubleSecretAgent";
        static constexpr const char* DoubleStagedBoxer = "DoubleStagedBoxer";
        static constexpr const char* DoubleTriLinear = "DoubleTriLinear";
        static constexpr const char* FatLinear = "FatLinear";
        static constexpr const char* Linear = "Linear";
        static constexpr const char* MaxLengthSecretAgent = "MaxLenghtSecretAgent";
        static constexpr const char* MultipleLinear = "MultipleLinear";
        static constexpr const char* MultipleSecretAgent = "MultipleSecretAnget";
        static constexpr const char* SecretAgent = "SecretAgent";
        static constexpr const char* StagedBoxer = "StagedBoxer";
        static constexpr const char* TriLinear = "TriLinear";
        static constexpr const char* ManualLinear = "ManualLinear";
        static constexpr const char* ManualMultipleLinear = "ManualMultipleLinear";
        static constexpr const char* ManualAllDirections = "ManualAllDirections";
        static constexpr const char* ManualFatLinear = "ManualFatLinear";
        static constexpr const char* ColorBombManualLinear = "ColorBombManualLinear";
        static constexpr const char* ColorBombManualMultipleLinear = "ColorBombManualMultipleLinear";
        static constexpr const char* ColorBombManualAllDirections = "ColorBombManualAllDirections";
    };

    GameHistory();
    // Virtual, so that deleting a derived history through a GameHistory pointer also runs the
    // derived destructor.
    virtual ~GameHistory();

    // A derived class that overrides this to keep a count elsewhere has to override
    // getValueWithKey to match, or reads and increments part ways.
    virtual void incrementValueWithKey(const std::string& name);
    // 0 for a count never made.
    virtual int getValueWithKey(const std::string& name);

    // The kind's saved name; a kind without one fails the check "undefined type" and gives "".
    std::string getKey(const Powerup::Type* type) const;
    // The overloads differ only in pointer type, so a bare nullptr is ambiguous and does not
    // compile.
    std::string getKey(const BoardEvent::EventType* type) const;

    // Created and launched take different enum types, so the compiler refuses a launched effect
    // passed as a created powerup.
    void incrementPowerupCreated(const Powerup::Type* type);
    int getPowerupCreated(const Powerup::Type* type);
    void incrementPowerupLaunched(const BoardEvent::EventType* type);
    int getPowerupLaunched(const BoardEvent::EventType* type);
};

} // namespace korvane::collapse
