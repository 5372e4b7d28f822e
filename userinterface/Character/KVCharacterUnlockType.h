// How a playable character is unlocked.
#pragma once

namespace korvane::userinterface {

enum CharacterUnlockType
{
    kCharacterUnlockNotDefined = 0,
    kCharacterUnlockWithResources = 1,
    kCharacterUnlockWithCards = 2,
    kCharacterUnlockAtLevel = 3,
    kCharacterUnlockNoRules = 4,
};

} // namespace korvane::userinterface
