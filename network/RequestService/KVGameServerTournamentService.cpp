/*
 * Each public call composes a URL and, for POST and PUT, a form body, then hands both to send(),
 * which files the caller's callback in m_pending under the request's id before the HTTP client
 * gets the request. When the response arrives, serverResponseCompleted() finds the callback by
 * that id, removes it and calls it with the answer. The session token travels in the query of a
 * GET and in the body otherwise. Posted results also pass through resultsBody() and
 * signedResults(), which append a salted SHA-1 signature, so the salt has to be set before results
 * are posted.
 */
#include "network/RequestService/KVGameServerTournamentService.h"

#include "data/KVJsonValueFormatter.h"
#include "network/KVFormBody.h"
#include "network/KVGameServerSessionManager.h"
#include "network/KVHttpClient.h"
#include "network/KVHttpRequest.h"
#include "network/KVHttpResponse.h"
#include "network/KVRequestFailure.h"
#include "utility/KVAssertHandler.h"
#include "utility/KVSha1.h"

#include <utility>

namespace korvane::network
{

using data::Value;

namespace
{

// The text of one posted value; results are built by the game from scalars.
std::string elementText(const Value& element)
{
    // A nested list or map gives the empty text instead of being skipped: its pair is still
    // posted, with no value, and it still adds its "|" to the signed text.
    if (element.getType() == Value::kVector || element.getType() == Value::kMap)
        return std::string();
    return element.asString();
}

} // namespace

std::string GameServerTournamentService::gameRequestUrl() const
{
    return m_session.getBaseUrl() + "/games/" + m_session.gameServerPackageName();
}

std::string GameServerTournamentService::tournamentRequestUrl(int32_t tournamentId) const
{
    return gameRequestUrl() + "/tournaments/" + std::to_string(tournamentId);
}

std::string GameServerTournamentService::authParamStr() const
{
    // The closing "&" lets callers append the next parameter directly, in a query as well as in a
    // form body. The token is encoded here, while signedResults() feeds it to the signature
    // unencoded.
    return "auth_token=" + percentEncode(m_session.gameServerAuthToken()) + "&";
}

void GameServerTournamentService::receiveTournamentInfo(AnswerCallback callback)
{
    send(HttpRequest::GET,
         gameRequestUrl() + "/tournaments.json?" + authParamStr() +
             "include_achievements=1&include_full_user_tournament_state=1",
         std::string(), std::move(callback));
}

void GameServerTournamentService::receiveTournamentUserState(int32_t tournamentId, AnswerCallback callback)
{
    send(HttpRequest::GET, tournamentRequestUrl(tournamentId) + ".json?" + authParamStr() + "fields=user_tournament_state",
         std::string(), std::move(callback));
}

void GameServerTournamentService::receiveLeaderboard(int32_t tournamentId, bool showCurrentUser,
                                                     AnswerCallback callback)
{
    std::string url = tournamentRequestUrl(tournamentId) + ".json?" + authParamStr() + "fields=entries";
    if (showCurrentUser)
        url += "&show_current_user=1";
    send(HttpRequest::GET, url, std::string(), std::move(callback));
}

void GameServerTournamentService::receiveFriendLeaderboard(int32_t tournamentId,
                                                           const std::vector<std::string>& friendIds,
                                                           AnswerCallback callback)
{
    if (friendIds.empty())
    {
        // The callback runs inside this call and m_pending is not touched. The answer is an empty
        // list and not null, so the caller can tell "no friends" from a failed request.
        callback(Value(Value::kVector));
        return;
    }
    // Each id is encoded on its own, so that an id cannot add parameters; the separators stay commas.
    std::string ids;
    // The ids "12" and "a&b" give "12,a%26b".
    for (const std::string& id : friendIds)
    {
        if (!ids.empty())
            ids += ",";
        ids += percentEncode(id);
    }
    send(HttpRequest::GET, tournamentRequestUrl(tournamentId) + "/leaderboard.json?" + authParamStr() + "facebook_uids=" + ids,
         std::string(), std::move(callback));
}

void GameServerTournamentService::startTournament(int32_t tournamentId, AnswerCallback callback)
{
    send(HttpRequest::POST, tournamentRequestUrl(tournamentId) + "/start_tournament.json", authParamStr(),
         std::move(callback));
}

void GameServerTournamentService::startLevel(int32_t tournamentId, int32_t levelNumber, AnswerCallback callback)
{
    send(HttpRequest::POST,
         tournamentRequestUrl(tournamentId) + "/start_level/" + std::to_string(levelNumber) + ".json",
         authParamStr(), std::move(callback));
}

void GameServerTournamentService::postResults(int32_t tournamentId, const Value& results, AnswerCallback callback)
{
    // The two parts join without a separator because authParamStr() already ends in "&".
    send(HttpRequest::POST, tournamentRequestUrl(tournamentId) + "/tournament_entries",
         authParamStr() + resultsBody(tournamentId, results), std::move(callback));
}

void GameServerTournamentService::postResults(int32_t tournamentId, int32_t levelNumber, const Value& results,
                                              AnswerCallback callback)
{
    send(HttpRequest::POST, tournamentRequestUrl(tournamentId) + "/tournament_entries",
         authParamStr() + resultsBody(tournamentId, levelNumber, results), std::move(callback));
}

void GameServerTournamentService::claimAchievement(int32_t tournamentId, int32_t achievementId,
                                                   AnswerCallback callback)
{
    send(HttpRequest::POST, tournamentRequestUrl(tournamentId) + "/claim_achievements.json",
         authParamStr() + "achievements=" + std::to_string(achievementId) + "&", std::move(callback));
}

void GameServerTournamentService::claimWinnings(int32_t winningsId, AnswerCallback callback)
{
    // The body carries the session token: it is never logged.
    send(HttpRequest::PUT, gameRequestUrl() + "/tournament_winnings/" + std::to_string(winningsId),
         authParamStr() + "winnings_claimed=1&", std::move(callback));
}

// A member "score" whose elements have the texts "10" and "20" gives the pairs
// "score[0]=10&score[1]=20&" and the signed text "10|20|". Values are percent-encoded in the pairs
// only; the signature is taken over the plain texts.
std::string GameServerTournamentService::resultsBody(int32_t tournamentId, const Value& results) const
{
    std::string pairs;
    std::string scoreText;
    // Anything but a map leaves both texts empty, so the body is then just the "score_key" over
    // the token and the tournament id.
    if (results.getType() == Value::kMap)
    {
        // One pass gives the pairs and the signed text the same order, whatever the map's order is.
        for (auto member = results.mapConstBegin(); member != results.mapConstEnd(); ++member)
        {
            const Value& list = member->second;
            // A member that is not a list is left out of the pairs and of the signed text alike,
            // which keeps the two in step.
            if (list.getType() != Value::kVector)
                continue;
            for (size_t index = 0; index < list.size(); ++index)
            {
                std::string text = elementText(list.at(static_cast<unsigned>(index)));
                pairs += member->first + "[" + std::to_string(index) + "]=" + percentEncode(text) + "&";
                scoreText += text + "|";
            }
        }
    }
    return signedResults(tournamentId, pairs, scoreText);
}

// Here the number in brackets is the level and not a position in the list: for level 7, a member
// "score" holding "10" gives "score[7]=10&" and the signed text "10|".
std::string GameServerTournamentService::resultsBody(int32_t tournamentId, int32_t levelNumber,
                                                     const Value& results) const
{
    std::string pairs;
    std::string scoreText;
    if (results.getType() == Value::kMap)
    {
        for (auto member = results.mapConstBegin(); member != results.mapConstEnd(); ++member)
        {
            const Value& list = member->second;
            KV_ASSERT(list.getType() == Value::kVector && list.size() == 1, "Invalid element size for level results");
            // Unchecked, the first element is posted (an empty text when there is none).
            std::string text = elementText(list.at(0u));
            pairs += member->first + "[" + std::to_string(levelNumber) + "]=" + percentEncode(text) + "&";
            scoreText += text + "|";
        }
    }
    return signedResults(tournamentId, pairs, scoreText);
}

std::string GameServerTournamentService::signedResults(int32_t tournamentId, const std::string& pairs,
                                                       const std::string& scoreText) const
{
    // With token "T", tournament 5 and the score text "10|20|", the signer is fed "T|5|10|20|".
    // The server has to arrive at the same digest, so the order of the parts, the separators and
    // the salt cannot be changed on this side alone.
    utility::Sha1 signer;
    signer.setSalt(m_scoreSalt);
    signer.update(m_session.gameServerAuthToken());
    signer.update("|");
    signer.update(std::to_string(tournamentId));
    signer.update("|");
    signer.update(scoreText);
    // The signature closes the body, which is why no "&" follows it; the pairs bring their own.
    return pairs + "score_key=" + signer.final();
}

void GameServerTournamentService::send(int32_t method, const std::string& url, const std::string& body,
                                       AnswerCallback callback)
{
    auto* request = new HttpRequest();
    request->setMethod(method);
    request->setUrl(url);
    // A body passed along with any other method is ignored; the GET callers pass an empty one.
    if (method == HttpRequest::POST || method == HttpRequest::PUT)
        request->setBody(body);
    // Filed before the request is handed over, so that a completion finds its callback however
    // early it comes.
    m_pending[request->getId()] = std::move(callback);
    // One completion serves all requests: it captures only the service, and the request's id
    // decides later which callback is answered.
    request->setCompletion(m_callbacks.create<void(HttpResponse*)>(
        [this](HttpResponse* response) { serverResponseCompleted(response); }));
    HttpClient::getInstance()->send(request);
}

void GameServerTournamentService::serverResponseCompleted(HttpResponse* response)
{
    auto pending = m_pending.find(response->getRequest()->getId());
    // An id that is no longer filed is ignored, so a second completion of the same request would
    // not call the handler again.
    if (pending == m_pending.end())
        return;
    // Taken out first: the answer's handler may send the next request (a retried post) at once.
    AnswerCallback callback = pending->second;
    // The callback was copied out above because erasing destroys the map's own one.
    m_pending.erase(pending);
    callback(RequestFailure::readAnswer("a tournament request", *response, true));
}

} // namespace korvane::network
