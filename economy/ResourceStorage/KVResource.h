// One countable kind of thing the player owns (golden currency, lives, boosters, world keys...), named by
// an id text. Resources are static objects of the subsystem that owns each id; everything else keeps
// plain pointers to them.
#pragma once

#include <string>

namespace korvane::economy {

class Resource
{
public:
    explicit Resource(std::string id);
    virtual ~Resource() = default;

    virtual std::string getId() const;

    // Two resources with the same id are the same kind, wherever they were declared.
    bool operator==(const Resource& other) const;
    bool operator!=(const Resource& other) const { return !(*this == other); }

private:
    std::string m_id;
};

} // namespace korvane::economy
