// One user of a social network, and the bytes of one user's picture.
#pragma once

#include "native/KVSocialNetwork.h"

#include <string>
#include <vector>

namespace korvane::native
{

// Keeps a network user's details and, in a separate class, a picture's raw bytes; both are filled
// by their constructors and have no setters. The text and byte getters return references into the
// object, so a caller that keeps one must keep the object alive as well. A picture does not say
// whose it is, so its holder has to remember the user.
class SocialUser
{
public:
    // A default user has empty texts and false flags, yet its network is Facebook, not None.
    SocialUser() = default;
    SocialUser(bool flag, std::string id, std::string name, std::string firstName, std::string lastName,
               std::string extra1, std::string extra2, std::string email, bool installed, KVSocialNetwork network)
        : m_flag(flag), m_id(std::move(id)), m_name(std::move(name)), m_firstName(std::move(firstName)),
          m_lastName(std::move(lastName)), m_extra1(std::move(extra1)), m_extra2(std::move(extra2)),
          m_email(std::move(email)), m_installed(installed), m_network(network)
    {
    }
    virtual ~SocialUser() = default;

    bool getFlag() const { return m_flag; }
    const std::string& getId() const { return m_id; }
    const std::string& getName() const { return m_name; }
    const std::string& getFirstName() const { return m_firstName; }
    const std::string& getLastName() const { return m_lastName; }
    const std::string& getEmail() const { return m_email; }
    // Whether the friend has the game.
    bool isInstalled() const { return m_installed; }
    KVSocialNetwork getNetwork() const { return m_network; }

private:
    bool m_flag = false;
    std::string m_id;
    std::string m_name;
    std::string m_firstName;
    std::string m_lastName;
    std::string m_extra1;
    std::string m_extra2;
    std::string m_email;
    bool m_installed = false;
    KVSocialNetwork m_network = KVSocialNetworkFacebook;
};

class SocialUserImageData
{
public:
    // The bytes are moved in and kept as given, without decoding or checking.
    explicit SocialUserImageData(std::vector<char> bytes) : m_bytes(std::move(bytes)) {}
    virtual ~SocialUserImageData() = default;
    const std::vector<char>& getBytes() const { return m_bytes; }

private:
    std::vector<char> m_bytes;
};

} // namespace korvane::native
