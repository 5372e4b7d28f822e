// The game's one-time set-up of the A/B-testing service: its projects from "abtestingProjects.json"
// and the service's two credentials, which are settings of the build read at launch.
#pragma once

#include <string>

namespace korvane::glazons {

class ABtesting
{
public:
    ABtesting() = delete;

    static constexpr const char* kProjectsFile = "abtestingProjects.json";

    // A credential that is missing or not of its form is logged by its setting's name and leaves the
    // service unconfigured. A missing or malformed projects file is logged and the service starts
    // with no projects. True when the service was configured.
    static bool configure(const std::string& key, const std::string& secret);
};

} // namespace korvane::glazons
