// The tournament requests to the game server: the tournaments with the player's state, leaderboards,
// entering a tournament and starting its levels, posting signed level results and claiming prizes.
// It only builds the requests and hands back the server's JSON object (null when the request failed
// or the answer was not an object); the tournament manager gives the answers their meaning. Owned
// by the game-server session.
#pragma once

#include "data/KVValue.h"
#include "utility/KVCallbackFunction.h"
#include "utility/KVCallbackList.h"

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace korvane::network
{

class GameServerSessionManager;
class HttpResponse;

class GameServerTournamentService
{
public:
    using AnswerCallback = utility::CallbackFunction<void(const data::Value&)>;

    explicit GameServerTournamentService(GameServerSessionManager& session) : m_session(session) {}
    virtual ~GameServerTournamentService() = default;
    GameServerTournamentService(const GameServerTournamentService&) = delete;
    GameServerTournamentService& operator=(const GameServerTournamentService&) = delete;

    // The salt of the posted results' "score_key"; it must match the server's. The tournament manager
    // hands it on from its configure.
    void setScoreSalt(const std::string& salt) { m_scoreSalt = salt; }

    void receiveTournamentInfo(AnswerCallback callback);
    void receiveTournamentUserState(int32_t tournamentId, AnswerCallback callback);
    void receiveLeaderboard(int32_t tournamentId, bool showCurrentUser, AnswerCallback callback);
    // An empty friend list is answered at once with an empty list, without a request.
    void receiveFriendLeaderboard(int32_t tournamentId, const std::vector<std::string>& friendIds,
                                  AnswerCallback callback);
    void startTournament(int32_t tournamentId, AnswerCallback callback);
    void startLevel(int32_t tournamentId, int32_t levelNumber, AnswerCallback callback);
    // The results map's members hold lists of values: each element is posted as name[index].
    void postResults(int32_t tournamentId, const data::Value& results, AnswerCallback callback);
    // Each member's list holds the one value of that level, posted as name[levelNumber].
    void postResults(int32_t tournamentId, int32_t levelNumber, const data::Value& results, AnswerCallback callback);
    void claimAchievement(int32_t tournamentId, int32_t achievementId, AnswerCallback callback);
    void claimWinnings(int32_t winningsId, AnswerCallback callback);

    // The base URL, "/games/" and the package name.
    std::string gameRequestUrl() const;
    // The game URL, "/tournaments/" and the id.
    std::string tournamentRequestUrl(int32_t tournamentId) const;
    // "auth_token=", the encoded token and "&".
    std::string authParamStr() const;

protected:
    void serverResponseCompleted(HttpResponse* response);

private:
    // The result pairs followed by "score_key=" and the signature of their values.
    std::string resultsBody(int32_t tournamentId, const data::Value& results) const;
    std::string resultsBody(int32_t tournamentId, int32_t levelNumber, const data::Value& results) const;
    void send(int32_t method, const std::string& url, const std::string& body, AnswerCallback callback);
    std::string signedResults(int32_t tournamentId, const std::string& pairs, const std::string& scoreText) const;

    GameServerSessionManager& m_session;
    std::string m_scoreSalt;
    utility::CallbackList m_callbacks;
    std::map<int32_t, AnswerCallback> m_pending;
};

} // namespace korvane::network
