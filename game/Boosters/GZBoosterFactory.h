// Builds the cannon class of a definition's "type".
#pragma once

#include <memory>

namespace korvane::collapse {
class Booster;
}

namespace korvane::glazons {

class ProtoBooster;

class BoosterFactory
{
public:
    // Null for a null definition or a "type" outside 1 to 11.
    static std::shared_ptr<collapse::Booster> createBooster(ProtoBooster* definition, int barPosition);
};

} // namespace korvane::glazons
