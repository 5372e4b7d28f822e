// What the level catalogue needs of the holder of the master configuration (the game-server session):
// the current configuration, a place for its validator and whether a stored copy was loaded. The
// session announces every accepted configuration on the event bus under kEventKeyMasterConfigReceived.
#pragma once

#include "data/KVValue.h"

#include <functional>
#include <string>

namespace korvane::level {

class MasterConfigSource
{
public:
    using Validator = std::function<bool(const data::Value& config, std::string& error)>;

    // The session's event name for an accepted master configuration.
    static constexpr const char* kEventKeyMasterConfigReceived = "EventKeyMasterConfigReceived";

    virtual ~MasterConfigSource() = default;

    virtual const data::Value& getCurrentMasterJson() const = 0;
    // Run on every downloaded configuration before it is accepted.
    virtual void addMasterConfigValidator(Validator validator) = 0;
    // True when the configuration was read from the stored file at start.
    virtual bool didConfigureFromFilesystem() const = 0;
};

} // namespace korvane::level
