// The social and platform game networks as bit flags, and the codes passed through to the game server
// for requests between friends.
#pragma once

#include <string>

namespace korvane::native
{

enum KVSocialNetwork : int
{
    KVSocialNetworkNone = 0,
    KVSocialNetworkFacebook = 1,
    KVSocialNetworkGooglePlayGames = 2,
    KVSocialNetworkGameCenter = 4,
    KVSocialNetworkGameCircle = 8,
    // The platform network of this build.
    KVSocialNetworkCurrentPlatform = 2,
    // Every network at once, for server queries that cover them all.
    KVSocialNetworkAll = 255,
};

// What a request asks for and the state the player moved it to; their meaning lies with the game and
// the server, the native side passes the numbers through.
using KVSocialRequestType = int;
using KVSocialRequestStatus = int;

// "Facebook", "Google Play Games", "Game Center", "GameCircle"; "" for any other value.
std::string getNameForNetwork(int network);

} // namespace korvane::native
