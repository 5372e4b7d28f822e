// The device id when the app's Java side is absent: a desktop program standing in for the app (the
// level runner) gives one of its own, which getDeviceId then answers while the activity gives none.
// The package name likewise, answered by getPackageName.
#pragma once

#include <string>

namespace korvane::native
{

void setHostDeviceId(const std::string& id);
std::string hostDeviceId();
void setHostPackageName(const std::string& name);
std::string hostPackageName();

} // namespace korvane::native
