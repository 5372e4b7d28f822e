// The device id when the app's Java side is absent: a desktop program standing in for the app (the
// level runner) gives one of its own, which getDeviceId then answers while the activity gives none.
#pragma once

#include <string>

namespace korvane::native
{

void setHostDeviceId(const std::string& id);
std::string hostDeviceId();

// Likewise the app's package name, version and version code, answered while the activity gives none.
void setHostAppIdentity(const std::string& packageName, const std::string& version, const std::string& versionCode);
std::string hostPackageName();
std::string hostAppVersion();
std::string hostAppVersionCode();

// Whether the host has a network, answered for isNetworkAvailable while there is no Java side (no
// network until the host says so).
void setHostNetworkAvailable(bool available);
bool hostNetworkAvailable();

} // namespace korvane::native
