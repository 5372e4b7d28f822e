// The bridge to the app's Java side: each function calls one method of the game activity and turns its
// answer into native types. Without the activity (before the Java side announced it, or on a build
// without JNI) every function returns its default: "", 0, false, or does nothing.
// Any thread may call these; a thread is attached to the Java VM on first use and detached at its exit.
#pragma once

#include <cstdint>
#include <string>

namespace korvane::data
{
class Value;
}

namespace korvane::native
{

// True when the process has no Java VM (a host without the app's Java side, or a build without JNI):
// every call into Java then answers its default. The first call that finds it absent says so once.
bool isJavaSideAbsent();

// A/B testing.
void configABTesting(const std::string& first, const std::string& second);
void loadABProjects(const korvane::data::Value& projects);
std::string getString(const std::string& key);
int32_t getInt(const std::string& key);
double getDouble(const std::string& key);
bool getBool(const std::string& key);
void sendEvent(const std::string& name);
void flushEvents();

// Ads.
bool loadInterstitial();
bool isInterstitialLoaded();
bool showInterstitial();
bool loadIncentivizedVideo();
bool isIncentivizedVideoLoaded(bool flag);
bool showIncentivizedVideo();

// Device and app.
void setUserId(const std::string& id);
void copyShippedConfiguration();
bool isDeviceConsideredTablet();
void openUrl(const std::string& url);
bool isNetworkAvailable();
void removeSplashView();
void showQuitDialog(const std::string& title, const std::string& message, const std::string& quitText,
                    const std::string& stayText);
std::string getDeviceId();
std::string getPackageName();
std::string getAppVersion();
std::string getAppVersionCode();
std::string getDevicePushToken();
std::string getSuggestedResolution();
std::string getAppStoreUrl();
std::string getExternalStorageDirectory();
std::string getLocaleGroupingSeparator();
std::string getLocaleDecimalSeparator();

// Answered without Java on this platform.
std::string getPlatformName();
std::string getCountryCode();
std::string getLanguageCode();
int getTimezoneMinutesFromUtc();
bool isAppInstalled(const std::string& packageName);

// Crash reports. crashLog passes at most 16,380 characters of formatted text and a line feed.
void crashLog(const char* format, ...) __attribute__((format(printf, 1, 2)));
void setCrashBool(const std::string& key, bool value);
void setCrashInt(const std::string& key, int value);
void setCrashFloat(const std::string& key, float value);
void setCrashString(const std::string& key, const std::string& value);

// Analytics and messaging.
void updateUserProperty(const std::string& name, const std::string& value);
void trackEvent(const std::string& name, const korvane::data::Value& params);
void trackAttributionEvent(const std::string& name, const korvane::data::Value& params);
void addMessagingTag(const std::string& tag, bool flag);
void removeMessagingTag(const std::string& tag);

// Local notifications.
void scheduleLocalNotification(int id, const std::string& text, int delaySeconds);
void cancelLocalNotification(int id);
void cancelAllLocalNotifications();

// Social networks (network codes are the social-network bit flags).
void socialConnectToNetwork(int network);
void socialDisconnectFromNetwork(int network);
bool socialIsConnected(int network);
void socialSyncNetwork(int network);
void socialShowAchievements(int network);
void socialReportAchievementProgress(int network, const std::string& achievementId, float percent);
void socialShowQuests(int network);
void socialSubmitQuestEvent(int network, const std::string& eventId, int count);
void socialSendInvites(int network);
bool socialHasUserGrantedPermission(int network, const std::string& permission);
void socialRequestNewPermission(int network, const std::string& permission, bool flag);
void socialSendRequests(int network, int callbackId, int type, const korvane::data::Value& data);
void socialPostToUserFeed(int network, int callbackId, const korvane::data::Value& data, bool flag);
std::string socialNetworkAccessToken(int network);
// No Java method is settled for these two: they call nothing and give their defaults.
void socialReportLeaderboardScore(int network, const std::string& leaderboardId, int64_t score);
bool socialSetAchievmentBannerEnabled(int network, bool enabled);

// Static methods of the store helper class.
void storeRegisterProduct(const std::string& productId);
void storeRefreshProducts(bool flag);
bool storeIsPurchaseAvailable();
void storePurchaseProduct(const std::string& productId);
// The purchase is the Java object received with the purchase (a global reference kept by the store);
// null passes nothing.
void storeConsumePurchase(bool stocked, void* javaPurchase);

} // namespace korvane::native
