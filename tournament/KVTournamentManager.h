// The one place through which the program sees tournaments. It asks the game server for the running
// tournaments, stadiums, ticket shop and sale and the player's unclaimed winnings, keeps them as
// model objects, keeps the ticket count equal to the server's, registers the ticket packs as
// transactions, and runs the player's tournament requests (entering, starting levels, posting
// results with a bounded retry, claims, leaderboards). Main thread only.
#pragma once

#include "data/KVValue.h"
#include "tournament/DataModels/KVStadium.h"
#include "tournament/DataModels/KVTournament.h"
#include "tournament/DataModels/KVTournamentAchievement.h"
#include "tournament/DataModels/KVTournamentFriend.h"
#include "tournament/DataModels/KVTournamentPlayer.h"
#include "tournament/DataModels/KVTournamentTicketSale.h"
#include "tournament/DataModels/KVTournamentTicketShopItem.h"
#include "tournament/DataModels/KVTournamentWinnings.h"
#include "utility/KVCallbackFunction.h"
#include "utility/KVCallbackList.h"

#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

namespace korvane::network
{
class GameServerSessionManager;
class GameServerTournamentService;
}

namespace korvane::tournament
{

// The answer to entering a tournament or starting one of its levels.
enum class StartState : int
{
    Started = 0,
    Error1001 = 1,
    Error1002 = 2,
    // No answer, or an error code the game does not know.
    Failed = 3,
    Error1003 = 4,
    Error1004 = 5,
};

class TournamentManager
{
public:
    using StartCallback = utility::CallbackFunction<void(StartState)>;
    using ResultCallback = utility::CallbackFunction<void(bool)>;
    using LeaderboardCallback = utility::CallbackFunction<void(const std::vector<TournamentPlayer>&)>;
    using FriendLeaderboardCallback = utility::CallbackFunction<void(const std::vector<TournamentFriend>&)>;
    using TournamentMap = std::unordered_map<int, std::shared_ptr<Tournament>>;

    static const std::string kEventKeyTournamentsRefreshed;
    static const std::string kEventKeyTournamentsUnclaimedWinnings;
    static const std::string kEventKeyTournamentsUserStateProcessed;

    // How many times a failed results post is sent again while the network is available.
    static constexpr int kMaxResultsRetries = 5;

    // Created once (thread-safe); lives as long as the process.
    static TournamentManager* getInstance();
    // Deletes the instance; the next getInstance makes a fresh one. For a process that starts over
    // (tests): nothing may hold the old instance.
    static void resetInstance();

    TournamentManager() = default;
    virtual ~TournamentManager() = default;
    TournamentManager(const TournamentManager&) = delete;
    TournamentManager& operator=(const TournamentManager&) = delete;

    // The session whose tournament service carries the requests; the session singleton by default.
    void setSession(network::GameServerSessionManager* session) { m_session = session; }

    // The score-signing salt is a setting handed in by start-up; it is handed on to the service.
    void configure(const std::string& salt);
    const std::string& getScoreSalt() const { return m_scoreSalt; }
    // Needs a signed-in session; otherwise logs a warning and does nothing.
    void refreshActiveTournaments();

    uint64_t getTicketCount() const;
    // Brings the held tickets to the count through one server-count transaction.
    void setTicketCount(unsigned long count);

    // Empty when the id is unknown; asking never adds an entry.
    std::shared_ptr<Tournament> getTournament(int id) const;
    // Of a known tournament; an unknown id reads as "", 1 and 0.
    std::string getScore(int id) const;
    int getNumTicketsToStartLevel(int id, int levelIndex) const;
    int getTicketTierForLevel(int id, int levelIndex) const;

    int getNextTournamentStartTime() const;
    std::string getNextTournamentMinAppVersion() const;
    std::string getNextTournamentType() const;

    // {"id", "name"} of one scored tournament that is no longer running, forgotten once returned; null
    // when there is none.
    data::Value getFinishedTournamentIdAndName();

    void startTournament(int id, StartCallback callback);
    void startLevel(int id, int level, StartCallback callback);
    void postResults(int id, const data::Value& results, ResultCallback callback);
    void postResults(int id, int level, const data::Value& results, ResultCallback callback);
    void claimAchievement(int id, int achievementId, ResultCallback callback);
    void claimWinnings(int prizeId, ResultCallback callback);
    // A failed request is logged and not called back.
    void getLeaderboard(int id, bool aroundCurrentUser, LeaderboardCallback callback);
    // An empty list of friends is called back at once with an empty list.
    void getFriendLeaderboard(int id, const std::vector<std::string>& facebookUids, FriendLeaderboardCallback callback);

    // The steps of a refresh and of the answers, each taking the member of the answer it reads.
    void processUserState(const data::Value& state);
    void setActiveTournaments(const data::Value& answer);
    void setNextTournamentInfo(const data::Value& answer);
    void setStadiums(const data::Value& list);
    void setTicketSale(const data::Value& value);
    void setTicketShop(const data::Value& list);
    void setWinnings(const data::Value& list);
    void setAchievements(const data::Value& list);

    // Read by the screens and dialogs.
    bool isRefreshed() const { return m_refreshed; }
    const TournamentMap& getTournaments() const { return m_tournaments; }
    const std::shared_ptr<Tournament>& getStarterTournament() const { return m_starterTournament; }
    int getMaxFreeTickets() const { return m_maxFreeTickets; }
    int getNextTicketRefillTime() const { return m_nextTicketRefillTime; }
    const TournamentTicketSale& getTicketSale() const { return m_ticketSale; }
    const std::vector<TournamentTicketShopItem>& getTicketShopItems() const { return m_ticketShopItems; }
    const std::vector<Stadium>& getStadiums() const { return m_stadiums; }
    const std::shared_ptr<Stadium>& getStarterStadium() const { return m_starterStadium; }
    const std::vector<TournamentAchievement>& getAchievements() const { return m_achievements; }
    const std::vector<TournamentWinnings>& getWinnings() const { return m_winnings; }

protected:
    // The app's dotted version, compared with each tournament's minimum.
    virtual std::string appVersion() const;

private:
    network::GameServerSessionManager& session() const;
    network::GameServerTournamentService& service() const;
    utility::CallbackFunction<void(const data::Value&)> answerHandle(std::function<void(const data::Value&)> handler);

    void refreshCompleted(const data::Value& answer);
    void startCompleted(const data::Value& answer, StartCallback& pending);
    void sendResults(int id, int level, bool withLevel, const data::Value& results);
    void resultsCompleted(const data::Value& answer, int id, int level, bool withLevel, const data::Value& results);
    void removePendingTournament(int id);

    network::GameServerSessionManager* m_session = nullptr;
    std::string m_scoreSalt;
    bool m_refreshed = false;
    TournamentMap m_tournaments;
    std::shared_ptr<Tournament> m_starterTournament;
    data::Value m_nextTournamentInfo = data::Value(data::Value::kMap);
    int m_resultsRetryCount = 0;
    int m_maxFreeTickets = 0;
    int m_nextTicketRefillTime = 0;
    TournamentTicketSale m_ticketSale;
    std::vector<TournamentTicketShopItem> m_ticketShopItems;
    std::vector<Stadium> m_stadiums;
    std::shared_ptr<Stadium> m_starterStadium;
    std::vector<TournamentAchievement> m_achievements;
    std::vector<TournamentWinnings> m_winnings;
    utility::CallbackList m_callbacks;
    StartCallback m_startTournamentCallback;
    StartCallback m_startLevelCallback;
    ResultCallback m_postResultsCallback;
    ResultCallback m_claimAchievementCallback;
    ResultCallback m_claimWinningsCallback;
    LeaderboardCallback m_leaderboardCallback;
    FriendLeaderboardCallback m_friendLeaderboardCallback;
    // The number of the latest leaderboard request of each kind: the answer of an older one, whose
    // caller was replaced, goes to nobody.
    unsigned m_leaderboardRequest = 0;
    unsigned m_friendLeaderboardRequest = 0;
};

} // namespace korvane::tournament
