/*
 * Sends tournament requests to the game server and turns the answers into shared tournament
 * objects, stadiums, shop items, winnings and the ticket count. configure passes on the score salt
 * and adds the ticket storage before it starts the first refresh. Requests that take a callback
 * keep it in one slot per kind until the answer comes, so a newer request of that kind replaces
 * it. Refresh, start and result answers all bring user states, which go through processUserState.
 * Tournaments whose end is still to be shown are kept in the data store, under ids that Tournament
 * writes and this class removes.
 */
#include "tournament/KVTournamentManager.h"

#include "data/KVDataManager.h"
#include "economy/KVEconomy.h"
#include "native/KVNative.h"
#include "network/KVGameServerSessionManager.h"
#include "network/RequestService/KVGameServerTournamentService.h"
#include "tournament/DataModels/KVModelMembers.h"
#include "tournament/KVResources.h"
#include "utility/KVEventDispatcher.h"
#include "utility/KVLog.h"
#include "utility/KVVersionNumber.h"

#include <algorithm>
#include <atomic>
#include <mutex>
#include <utility>

namespace korvane::tournament
{

using data::Value;

const std::string TournamentManager::kEventKeyTournamentsRefreshed = "EventKeyTournamentsRefreshed";
const std::string TournamentManager::kEventKeyTournamentsUnclaimedWinnings = "EventKeyTournamentsUnclaimedWinnings";
const std::string TournamentManager::kEventKeyTournamentsUserStateProcessed = "EventKeyTournamentsUserStateProcessed";

namespace
{

const char* const kTicketCountConcept = "set ticket count from server";

// The setters that ask this treat an empty list like a missing one: the earlier entries stay.
bool isNonEmptyList(const Value& value)
{
    return value.getType() == Value::kVector && !value.empty();
}

// Calls the pending callback of a kind once: a later answer of that kind finds it empty.
template <class Callback, class... Args>
void callBack(Callback& pending, Args&&... args)
{
    // Moved out and the slot emptied before the call, so that a callback may start another request
    // of the same kind without its new callback being wiped afterwards.
    Callback callback = std::move(pending);
    pending = Callback();
    callback(std::forward<Args>(args)...);
}

} // namespace

namespace {

std::atomic<TournamentManager*> g_instance{nullptr};
std::mutex g_instanceMutex;

} // namespace

TournamentManager* TournamentManager::getInstance()
{
    // Pairs with the release store below: a thread that sees the pointer also sees the finished
    // object, without taking the lock.
    TournamentManager* instance = g_instance.load(std::memory_order_acquire);
    if (instance != nullptr)
        return instance;
    std::lock_guard<std::mutex> lock(g_instanceMutex);
    // Read again under the lock, since another thread may have built the object in the meantime.
    // Relaxed is enough here because the mutex already gives the order.
    instance = g_instance.load(std::memory_order_relaxed);
    if (instance == nullptr)
    {
        instance = new TournamentManager();
        g_instance.store(instance, std::memory_order_release);
    }
    return instance;
}

void TournamentManager::resetInstance()
{
    std::lock_guard<std::mutex> lock(g_instanceMutex);
    // The pointer is emptied first, and deleting null does nothing, so this may be called without
    // an instance. Pointers handed out earlier must not be used afterwards; the next getInstance
    // builds a new object.
    delete g_instance.exchange(nullptr, std::memory_order_acq_rel);
}

network::GameServerSessionManager& TournamentManager::session() const
{
    // A session held by this object goes first; otherwise the shared one is looked up at each call
    // and not kept.
    return m_session != nullptr ? *m_session : *network::GameServerSessionManager::getInstance();
}

network::GameServerTournamentService& TournamentManager::service() const
{
    return session().getTournamentService();
}

std::string TournamentManager::appVersion() const
{
    return native::getAppVersion();
}

utility::CallbackFunction<void(const Value&)> TournamentManager::answerHandle(std::function<void(const Value&)> handler)
{
    return m_callbacks.create<void(const Value&)>(std::move(handler));
}

void TournamentManager::configure(const std::string& salt)
{
    m_scoreSalt = salt;
    service().setScoreSalt(m_scoreSalt);
    // The storage has to exist before the refresh is answered, because setTicketCount then moves
    // the server's count into it.
    Resources::init();
    refreshActiveTournaments();
}

void TournamentManager::refreshActiveTournaments()
{
    if (!session().isConnectedToGameServer())
    {
        utility::kvwarn("Must be connected to game server to refresh active tournaments!");
        return;
    }
    service().receiveTournamentInfo(answerHandle([this](const Value& answer) { refreshCompleted(answer); }));
}

void TournamentManager::refreshCompleted(const Value& answer)
{
    // A failed or empty answer changes nothing and sends no event, so the data of the last good
    // refresh stay.
    if (answer.getType() != Value::kMap || answer.empty())
        return;
    m_maxFreeTickets = members::readInt(answer, "max_free_tickets");
    setActiveTournaments(answer);
    setNextTournamentInfo(answer);
    setStadiums(answer.at("stadiums"));
    setTicketSale(answer.at("ticket_sale"));
    setTicketShop(answer.at("ticket_shop_items"));
    setWinnings(answer.at("tournament_winnings"));
    // Sent after all the setters, so listeners find a complete refresh. The user state event was
    // already sent from setActiveTournaments, when stadiums, sale and shop still held the earlier
    // data.
    utility::EventDispatcher::getInstance()->notify(kEventKeyTournamentsRefreshed);
    m_refreshed = true;
}

void TournamentManager::setActiveTournaments(const Value& answer)
{
    // The loop adds and updates but does not remove: a tournament missing from this list keeps its
    // object.
    const Value& running = answer.at("running_tournaments");
    if (running.getType() != Value::kVector)
        return;
    const utility::VersionNumber app(appVersion());
    for (auto entry = running.vectorConstBegin(); entry != running.vectorConstEnd(); ++entry)
    {
        auto tournament = std::make_shared<Tournament>();
        // Read into a new object first, because the id and the minimum version decide whether and
        // where it is kept.
        tournament->configure(*entry);
        // Skipped, not remembered: after an app update the same tournament is taken.
        if (app < utility::VersionNumber(tournament->getMinAppVersion()))
            continue;
        auto known = m_tournaments.find(tournament->getId());
        if (known != m_tournaments.end() && known->second)
        {
            // Screens hold the known object: it is updated in place and keeps its user state.
            known->second->configure(*entry);
        }
        else
        {
            // Stadium 1 is the starter stadium, as in setStadiums. The pointer is shared with the
            // map, so later updates in place reach it as well.
            if (tournament->getStadiumId() == 1)
                m_starterTournament = tournament;
            m_tournaments[tournament->getId()] = tournament;
        }
        // Must follow the storing above, because processUserState looks the tournament up by its
        // id.
        processUserState(entry->at("user_tournament_state"));
    }
}

void TournamentManager::processUserState(const Value& state)
{
    // A negative count from the server reads as none.
    setTicketCount(economy::amountFromValueInt(members::readInt(state, "tickets_remaining")));
    // Tickets and refill time belong to the player, so they are taken even when the tournament id
    // below is unknown.
    m_nextTicketRefillTime = members::readInt(state, "next_ticket_refill_at");
    if (std::shared_ptr<Tournament> tournament = getTournament(members::readInt(state, "tournament_id")))
        tournament->setUserState(state);
    // Sent for each state: a refresh that accepts three tournaments sends it three times.
    utility::EventDispatcher::getInstance()->notify(kEventKeyTournamentsUserStateProcessed);
}

uint64_t TournamentManager::getTicketCount() const
{
    if (!economy::Economy::isInitialized())
        return 0;
    return economy::Economy::getInstance()->getResourceStorage()->getAmount(Resources::s_tickets);
}

void TournamentManager::setTicketCount(unsigned long count)
{
    if (!economy::Economy::isInitialized())
        return;
    economy::Economy* economy = economy::Economy::getInstance();
    const uint64_t current = getTicketCount();
    // Made 64 bits wide for the comparison, as unsigned long has only 32 on some platforms.
    const uint64_t target = count;
    // The amount is moved by the difference, as a cost or a gain. Holding 5 with 3 from the server
    // costs 2 and gains 0; holding 3 with 5 from the server costs 0 and gains 2. The comparisons
    // come before the subtractions because unsigned 3 - 5 would wrap around.
    auto transaction = economy->getTransactionDatabase()->makeTransaction(
        kTicketCountConcept, {economy::ResourceAmount(Resources::s_tickets, current > target ? current - target : 0)},
        {economy::ResourceAmount(Resources::s_tickets, target > current ? target - current : 0)},
        economy::TransactionType::ServerCount);
    economy->getTransactionManager()->perform(transaction);
}

std::shared_ptr<Tournament> TournamentManager::getTournament(int id) const
{
    auto found = m_tournaments.find(id);
    return found == m_tournaments.end() ? nullptr : found->second;
}

std::string TournamentManager::getScore(int id) const
{
    std::shared_ptr<Tournament> tournament = getTournament(id);
    return tournament ? tournament->getScore() : std::string();
}

int TournamentManager::getNumTicketsToStartLevel(int id, int levelIndex) const
{
    std::shared_ptr<Tournament> tournament = getTournament(id);
    // An unknown tournament answers like a level not played yet.
    return tournament ? tournament->getNumTicketsToStartLevel(levelIndex) : 1;
}

int TournamentManager::getTicketTierForLevel(int id, int levelIndex) const
{
    std::shared_ptr<Tournament> tournament = getTournament(id);
    return tournament ? tournament->getTicketTierForLevel(levelIndex) : 0;
}

void TournamentManager::setNextTournamentInfo(const Value& answer)
{
    // These members lie at the top of the refresh answer, not in a member of their own, so the
    // whole answer is passed in.
    members::copyKeys(m_nextTournamentInfo, answer,
                      {"next_tournament_minimum_app_version", "next_tournament_start_time", "next_tournament_type"});
}

int TournamentManager::getNextTournamentStartTime() const
{
    return members::readInt(m_nextTournamentInfo, "next_tournament_start_time");
}

std::string TournamentManager::getNextTournamentMinAppVersion() const
{
    return members::readString(m_nextTournamentInfo, "next_tournament_minimum_app_version");
}

std::string TournamentManager::getNextTournamentType() const
{
    return members::readString(m_nextTournamentInfo, "next_tournament_type");
}

void TournamentManager::setStadiums(const Value& list)
{
    if (!isNonEmptyList(list))
        return;
    m_stadiums.clear();
    for (auto entry = list.vectorConstBegin(); entry != list.vectorConstEnd(); ++entry)
    {
        Stadium stadium;
        stadium.configure(*entry);
        m_stadiums.push_back(stadium);
        // Only the starter stadium's presence is read.
        if (stadium.getId() == 1)
            m_starterStadium = std::make_shared<Stadium>();
    }
}

// An answer without a sale leaves the earlier one in place, so its being here does not prove that
// it still runs.
void TournamentManager::setTicketSale(const Value& value)
{
    if (value.getType() == Value::kMap && !value.empty())
        m_ticketSale.configure(value);
}

void TournamentManager::setTicketShop(const Value& list)
{
    if (!isNonEmptyList(list))
        return;
    m_ticketShopItems.clear();
    // Without an economy the items are still listed; they just get no transactions.
    economy::Economy* economy = economy::Economy::isInitialized() ? economy::Economy::getInstance() : nullptr;
    for (auto entry = list.vectorConstBegin(); entry != list.vectorConstEnd(); ++entry)
    {
        TournamentTicketShopItem item;
        item.configure(*entry);
        m_ticketShopItems.push_back(item);
        // The transaction is named by ticket resource and tier, and its gain is written as a price
        // text: tier 2 with 10 tickets becomes "tournament_tickets2" with a gain of
        // "tournament_tickets:10".
        if (economy == nullptr || item.getResourcePrice().empty())
            continue;
        // The ticket shop dialog performs these by name.
        economy->getTransactionDatabase()->addTransaction(
            Resources::s_tickets.getId() + std::to_string(item.getTier()), Resources::s_tickets.getId(),
            economy->priceFromString(item.getResourcePrice()),
            economy->priceFromString(Resources::s_tickets.getId() + ":" + std::to_string(item.getNumTickets())),
            economy::TransactionType::Exchange);
    }
}

void TournamentManager::setWinnings(const Value& list)
{
    if (!isNonEmptyList(list))
        return;
    // Replaced as a whole, unlike the achievements, which are added to.
    m_winnings.clear();
    for (auto entry = list.vectorConstBegin(); entry != list.vectorConstEnd(); ++entry)
    {
        TournamentWinnings winnings;
        winnings.configure(*entry);
        m_winnings.push_back(winnings);
    }
    // Sent only when a non-empty list was stored; an answer without winnings stays silent.
    utility::EventDispatcher::getInstance()->notify(kEventKeyTournamentsUnclaimedWinnings);
}

void TournamentManager::setAchievements(const Value& list)
{
    if (!isNonEmptyList(list))
        return;
    // Not cleared: awarded achievements stay until they are claimed.
    for (auto entry = list.vectorConstBegin(); entry != list.vectorConstEnd(); ++entry)
    {
        TournamentAchievement achievement;
        achievement.configure(*entry);
        // Ids are not compared, so an achievement sent twice is held twice; claiming it removes
        // both.
        m_achievements.push_back(achievement);
    }
}

// Hands over one pending tournament per call, the first whose id is not in m_tournaments, and
// removes it from the store so that it is reported once. Null means that none is left. Call it
// after a refresh: while m_tournaments is empty, every pending tournament looks finished.
Value TournamentManager::getFinishedTournamentIdAndName()
{
    data::DataManager* store = data::DataManager::getInstance();
    Value pending = store->getValue(Tournament::kDataKeyPendingTournaments);
    if (pending.getType() != Value::kMap)
        return Value::Null;
    for (auto member = pending.mapConstBegin(); member != pending.mapConstEnd(); ++member)
    {
        // Copied, because the erase below removes the member that the key came from.
        const std::string key = member->first;
        // The keys are ids in decimal, as Tournament::setUserState wrote them: "42" is read back
        // as 42.
        const int id = Value(key).asInt();
        if (getTournament(id))
            continue;
        Value finished(Value::kMap);
        finished["id"] = id;
        finished["name"] = Value(members::readString(member->second));
        // The loop is left right after this erase, so its iterator is not used again.
        pending.erase(key);
        store->setValue(Tournament::kDataKeyPendingTournaments, pending);
        return finished;
    }
    return Value::Null;
}

void TournamentManager::startTournament(int id, StartCallback callback)
{
    // Stored before the request goes out, so that the slot is filled however soon the answer
    // comes.
    m_startTournamentCallback = std::move(callback);
    service().startTournament(
        id, answerHandle([this](const Value& answer) { startCompleted(answer, m_startTournamentCallback); }));
}

void TournamentManager::startLevel(int id, int level, StartCallback callback)
{
    m_startLevelCallback = std::move(callback);
    service().startLevel(id, level,
                         answerHandle([this](const Value& answer) { startCompleted(answer, m_startLevelCallback); }));
}

// Serves both kinds of start. The slot comes by reference, so that callBack empties the manager's
// own member and not a copy.
void TournamentManager::startCompleted(const Value& answer, StartCallback& pending)
{
    if (answer.getType() != Value::kMap)
    {
        callBack(pending, StartState::Failed);
        return;
    }
    // Done before the callback and also for a refused start, so the callback already finds the
    // server's ticket count.
    processUserState(answer.at("user_tournament_state"));
    if (members::readBool(answer, "start"))
    {
        callBack(pending, StartState::Started);
        return;
    }
    StartState state = StartState::Failed;
    // Only these four codes have states of their own; a different code stays Failed.
    switch (members::readInt(answer, "error_code"))
    {
    case 1001:
        state = StartState::Error1001;
        break;
    case 1002:
        state = StartState::Error1002;
        break;
    case 1003:
        state = StartState::Error1003;
        break;
    case 1004:
        state = StartState::Error1004;
        break;
    default:
        break;
    }
    callBack(pending, state);
}

void TournamentManager::postResults(int id, const Value& results, ResultCallback callback)
{
    m_postResultsCallback = std::move(callback);
    // The level 0 is only a filler: false makes sendResults choose the request without a level.
    sendResults(id, 0, false, results);
}

void TournamentManager::postResults(int id, int level, const Value& results, ResultCallback callback)
{
    m_postResultsCallback = std::move(callback);
    sendResults(id, level, true, results);
}

void TournamentManager::sendResults(int id, int level, bool withLevel, const Value& results)
{
    // Captures all that a repeat needs. The results are captured by value, since the caller's
    // object may be gone when the answer comes.
    auto handle = answerHandle([this, id, level, withLevel, results](const Value& answer) {
        resultsCompleted(answer, id, level, withLevel, results);
    });
    if (withLevel)
        service().postResults(id, level, results, handle);
    else
        service().postResults(id, results, handle);
}

void TournamentManager::resultsCompleted(const Value& answer, int id, int level, bool withLevel, const Value& results)
{
    if (answer.getType() == Value::kMap)
    {
        processUserState(answer.at("user_tournament_state"));
        setAchievements(answer.at("awarded_achievements"));
        // A success gives later posts the full number of retries again; posts with and without a
        // level share this count.
        m_resultsRetryCount = 0;
        callBack(m_postResultsCallback, true);
        return;
    }
    // Sent again at once, while the callback keeps waiting. With a limit of 2, for example, two
    // failures would be repeated and the third reported; without a network the first is reported
    // right away.
    if (session().isNetworkAvailable() && m_resultsRetryCount < kMaxResultsRetries)
    {
        ++m_resultsRetryCount;
        sendResults(id, level, withLevel, results);
        return;
    }
    // The count stays: until a post succeeds, later failures are not retried.
    callBack(m_postResultsCallback, false);
}

void TournamentManager::claimAchievement(int id, int achievementId, ResultCallback callback)
{
    m_claimAchievementCallback = std::move(callback);
    service().claimAchievement(id, achievementId, answerHandle([this, achievementId](const Value& answer) {
        // Any map counts as a success here, whatever its members say.
        if (answer.getType() != Value::kMap)
        {
            utility::kvwarn("Cannot claim tournament achievement!");
            callBack(m_claimAchievementCallback, false);
            return;
        }
        // Removed before the callback runs, so it finds the list without the claimed achievement.
        m_achievements.erase(std::remove_if(m_achievements.begin(), m_achievements.end(),
                                            [achievementId](const TournamentAchievement& achievement) {
                                                return achievement.getId() == achievementId;
                                            }),
                             m_achievements.end());
        callBack(m_claimAchievementCallback, true);
    }));
}

void TournamentManager::claimWinnings(int prizeId, ResultCallback callback)
{
    m_claimWinningsCallback = std::move(callback);
    service().claimWinnings(prizeId, answerHandle([this, prizeId](const Value& answer) {
        // A map alone is not enough for winnings: "claimed" has to read as exactly "true".
        if (members::readString(answer, "claimed") != "true")
        {
            utility::kvwarn("Cannot claim tournament winnings!");
            callBack(m_claimWinningsCallback, false);
            return;
        }
        // Collected while removing, because once the winnings are erased nothing here links the
        // prize to its tournament.
        std::vector<int> claimedTournaments;
        auto kept = std::remove_if(m_winnings.begin(), m_winnings.end(), [&](const TournamentWinnings& winnings) {
            if (winnings.getPrizeId() != prizeId)
                return false;
            // remove_if tests each element once, so an id is noted once per removed entry. The
            // list is captured by reference because the algorithm may copy the predicate.
            claimedTournaments.push_back(winnings.getTournamentId());
            return true;
        });
        m_winnings.erase(kept, m_winnings.end());
        // A tournament with a claimed prize no longer has to be announced as finished.
        for (int tournamentId : claimedTournaments)
            removePendingTournament(tournamentId);
        callBack(m_claimWinningsCallback, true);
    }));
}

void TournamentManager::removePendingTournament(int id)
{
    data::DataManager* store = data::DataManager::getInstance();
    Value pending = store->getValue(Tournament::kDataKeyPendingTournaments);
    // erase tells how many members it removed, so the store is written only when something
    // changed.
    if (pending.getType() == Value::kMap && pending.erase(std::to_string(id)) > 0)
        store->setValue(Tournament::kDataKeyPendingTournaments, pending);
}

void TournamentManager::getLeaderboard(int id, bool aroundCurrentUser, LeaderboardCallback callback)
{
    m_leaderboardCallback = std::move(callback);
    // Numbers the request so that a late answer can be told apart: with requests 4 and 5 under
    // way, the answer to 4 is dropped even if it comes last.
    const unsigned request = ++m_leaderboardRequest;
    service().receiveLeaderboard(id, aroundCurrentUser, answerHandle([this, request](const Value& answer) {
        if (request != m_leaderboardRequest)
            return;
        const Value& entries = answer.at("entries");
        if (entries.getType() != Value::kVector)
        {
            utility::kverror("Leaderboard info is empty or not a vector");
            return;
        }
        std::vector<TournamentPlayer> players;
        for (auto entry = entries.vectorConstBegin(); entry != entries.vectorConstEnd(); ++entry)
        {
            TournamentPlayer player;
            player.configure(*entry);
            players.push_back(player);
        }
        // A valid but empty list still reaches the callback, as an empty vector.
        callBack(m_leaderboardCallback, players);
    }));
}

void TournamentManager::getFriendLeaderboard(int id, const std::vector<std::string>& facebookUids,
                                             FriendLeaderboardCallback callback)
{
    // Without uids nothing is sent: the callback runs before this method returns, and a request
    // already under way keeps its slot and number.
    if (facebookUids.empty())
    {
        callback(std::vector<TournamentFriend>());
        return;
    }
    m_friendLeaderboardCallback = std::move(callback);
    // Counted apart from the other leaderboard, so a request for one does not make an answer for
    // the other stale.
    const unsigned request = ++m_friendLeaderboardRequest;
    service().receiveFriendLeaderboard(id, facebookUids, answerHandle([this, request](const Value& answer) {
        if (request != m_friendLeaderboardRequest)
            return;
        const Value& rows = answer.at("leaderboard");
        if (rows.getType() != Value::kVector)
        {
            utility::kvwarn("Friend Leaderboard info is empty or not a vector");
            return;
        }
        std::vector<TournamentFriend> friends;
        for (auto row = rows.vectorConstBegin(); row != rows.vectorConstEnd(); ++row)
        {
            TournamentFriend entry;
            // A malformed row is kept with what it read.
            entry.configure(*row);
            friends.push_back(entry);
        }
        callBack(m_friendLeaderboardCallback, friends);
    }));
}

} // namespace korvane::tournament
