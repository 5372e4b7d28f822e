// The playable characters of the game, their order and the current one.
#pragma once

namespace korvane::userinterface {

class CharactersManager
{
public:
    virtual ~CharactersManager() = default;
};

} // namespace korvane::userinterface
