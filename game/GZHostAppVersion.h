// The version of the game that the desktop hosts report where a device's Java side would: the
// headless app (itself, or through its Java stand-in) and the level runner give the game server and
// the level catalogue the same one, so both are held to the worlds' minimum versions alike.
#pragma once

namespace korvane::glazons {

struct HostAppVersion
{
    static constexpr const char* kVersion = "1.0";
    static constexpr const char* kVersionCode = "1";
};

} // namespace korvane::glazons
