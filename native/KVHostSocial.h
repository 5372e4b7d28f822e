// The social network when the app's Java side is absent: a desktop program standing in for the app
// (the headless app) installs its own account, whose answers the social bridge functions then give
// in place of the activity's. The host answers as the Java side does: later, through the Java
// callbacks' receiver.
#pragma once

#include <string>

namespace korvane::data
{
class Value;
}

namespace korvane::native
{

class HostSocial
{
public:
    virtual ~HostSocial() = default;

    virtual void connectToNetwork(int network) = 0;
    virtual void disconnectFromNetwork(int network) = 0;
    virtual bool isConnected(int network) = 0;
    virtual void syncNetwork(int network) = 0;
    virtual void sendInvites(int network) = 0;
    virtual void sendRequests(int network, int callbackId, int type, const korvane::data::Value& data) = 0;
    virtual void post(int network, int callbackId, const korvane::data::Value& data, bool flag) = 0;
    virtual std::string accessToken(int network) = 0;
};

// Not owned; null removes it. Consulted only while the process has no Java side
// (isJavaSideAbsent): with the activity there, the activity answers.
void setHostSocial(HostSocial* host);
HostSocial* hostSocial();

} // namespace korvane::native
