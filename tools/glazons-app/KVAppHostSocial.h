// The social network as a phone's gives it, for a run without the Java side: one account on Facebook
// (network 1) that connects and disconnects, gives its user and friends when synced, its access token
// while connected, and sends requests to the friends a request names; each answer arrives later on
// the main thread through the Java callbacks' receiver, as the platform's do. "none" is a phone
// without an account: connecting fails as the platform reports it. With the Java side the stand-in
// activity answers for the same account instead; setAnswer reaches whichever runs.
#pragma once

#include "native/KVHostSocial.h"

#include <mutex>
#include <string>
#include <vector>

namespace korvane::apprun {

// The account both stand-ins give: the player and the friends (the last one without the game).
struct AppSocialAccount
{
    struct Person
    {
        const char* id;
        const char* name;
        const char* firstName;
        const char* lastName;
        bool installed;
    };
    static const Person kPlayer;
    static const std::vector<Person>& friends();
    // The account's access token on this stand-in: the local game server is told which account it
    // stands for (it is no credential of any real network).
    static const char* const kAccessToken;
    // The account's user and friends as the Java side hands them over (JSON texts).
    static std::string userJson();
    static std::string friendsJson();
};

class AppHostSocial : public native::HostSocial
{
public:
    // "connected" (the phone has the account) or "none" (no account: connecting fails).
    static bool isAnswer(const std::string& answer);
    // The host's account, installed for the social bridge (once; kept for the process).
    static AppHostSocial& install();
    // The account of every later connection, by the host or, with the Java side, by the stand-in
    // activity; false when the Java side did not take it. A change disconnects the account.
    static bool setAnswer(const std::string& answer, bool jvm);

    void connectToNetwork(int network) override;
    void disconnectFromNetwork(int network) override;
    bool isConnected(int network) override;
    void syncNetwork(int network) override;
    void sendInvites(int network) override;
    void sendRequests(int network, int callbackId, int type, const data::Value& data) override;
    void post(int network, int callbackId, const data::Value& data, bool flag) override;
    std::string accessToken(int network) override;

    // What the account was asked, one line per call ("connect 1 connected", "requests 1 to 7,8", ...).
    std::vector<std::string> takeJournal();

private:
    AppHostSocial() = default;
    void record(const std::string& line);

    std::mutex m_mutex;
    std::string m_answer = "connected";
    bool m_connected = false;
    int m_requests = 0;
    std::vector<std::string> m_journal;
};

} // namespace korvane::apprun
