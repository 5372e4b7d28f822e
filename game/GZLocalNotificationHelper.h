// Keeps the device's local notifications in step with the game: the lives-full series, the
// tickets-full notice and the reminders of ending tournaments, rebuilt on every change of the lives
// and every tournament refresh. Also keeps the record of how often the player was asked to allow
// notifications.
#pragma once

#include "level/KVLevelId.h"
#include "utility/KVEventListenerList.h"

#include <cstdint>
#include <string>

namespace korvane::tournament {
class TournamentManager;
}

namespace korvane::glazons {

class LocalNotificationHelper : public utility::EventListenerList
{
public:
    static constexpr int kLivesFirstId = 0;
    static constexpr int kLivesLastId = 10;
    static constexpr int kTicketsFullId = 11;
    static constexpr int64_t kTournamentEndingIdBase = 10000000;

    static constexpr const char* kDataKeyLastAskTime = "kLastNotificationAskTime";
    static constexpr const char* kDataKeyAskTimes = "kNotificationAskTimes";

    // Creates the singleton once; a second call does nothing.
    static void init();
    static LocalNotificationHelper* getInstance();
    static void destroy();
    // The singleton, or null before init (no check).
    static LocalNotificationHelper* peekInstance() { return s_instance; }

    void resourcesUpdated(const std::string& name, const data::Value& payload);
    void resetAllLivesNotifications();

    void setTicketsFullNotifications(int seconds);
    void clearTicketsNotifications();

    void tournamentsRefreshed(const std::string& name, const data::Value& payload);
    // Id 11 again from the tournament manager's maximum of free tickets, the held count and the
    // Unix time of the next refill.
    void updateTicketsNotification(int maximum, uint64_t count, int nextRefillAt);
    // The end time is in Unix seconds.
    void setTournamentEndingNotifications(int tournamentId, const std::string& name, int endTime, bool boughtIn);

    void askedForNotifications();
    bool shouldAskForNotifications(const level::LevelId& levelId) const;

    // The tournaments whose refreshes are followed; the singleton by default.
    void setTournamentManager(tournament::TournamentManager* manager) { m_tournaments = manager; }

protected:
    LocalNotificationHelper();

    // The platform's notifications: a new one replaces a pending one of the same id.
    virtual void scheduleNotification(int id, const std::string& text, int seconds);
    virtual void cancelNotification(int id);

private:
    tournament::TournamentManager& tournaments() const;

    static LocalNotificationHelper* s_instance;

    tournament::TournamentManager* m_tournaments = nullptr;
};

} // namespace korvane::glazons
