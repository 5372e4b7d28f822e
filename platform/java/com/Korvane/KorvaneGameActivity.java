package com.Korvane;

import android.content.Context;

import java.util.ArrayList;
import java.util.HashMap;
import java.util.List;
import java.util.Map;

/**
 * The game activity as the native side sees it. Every method answers from a table that tests fill
 * (setAnswer(method, value), or setAnswer(method + " " + key, value) for a keyed read) and writes one
 * line per call, method name and arguments, to the journal.
 *
 * The social network answers only when a test scripts it: an answer for "socialConnectToNetwork",
 * "socialDisconnectFromNetwork" or "socialPost" (a Boolean) is reported back as that call's completion;
 * "socialSendRequests" (a String) is reported as the requests' result JSON, the empty text as a
 * device failure; a sync reports "socialSyncError" (a String) as an error, or else delivers
 * "socialFriends" and then "socialUser" (JSON texts), each when present.
 *
 * A social account scripted with setSocialAccount answers instead of the table: "connected" is an
 * account on Facebook (network 1) that connects, disconnects, gives its user and friends when synced,
 * its access token while connected, and sends requests to the friends named in the request's "to";
 * "none" is a phone without an account, whose connection fails.
 *
 * The incentivised videos answer from the table too, until setVideoAnswer scripts them: then a video
 * is always loaded, and one shown either completes ("complete": reported back with a reward of 1) or
 * is refused (it does not start).
 */
public class KorvaneGameActivity extends Context {
    private static final Object ABSENT = new Object();
    private static final Map<String, Object> answers = new HashMap<>();
    private static final List<String> journal = new ArrayList<>();

    public static synchronized void setAnswer(String method, Object value) {
        answers.put(method, value);
    }

    private static String videoAnswer = null;

    public static synchronized void setVideoAnswer(String answer) {
        videoAnswer = answer;
    }

    private static synchronized String videoAnswer() {
        return videoAnswer;
    }

    private static String socialAccount = null;
    private static String socialUser = "";
    private static String socialFriends = "[]";
    private static String socialToken = "";
    private static boolean socialConnected = false;
    private static int socialRequests = 0;

    public static synchronized void setSocialAccount(String answer, String user, String friends, String token) {
        socialAccount = answer;
        socialUser = user;
        socialFriends = friends;
        socialToken = token;
        socialConnected = false;
    }

    private static synchronized String socialAccount() {
        return socialAccount;
    }

    /** Connects the scripted account when there is one; true when connected. */
    private static synchronized boolean connectSocialAccount(int network) {
        socialConnected = "connected".equals(socialAccount) && network == 1;
        return socialConnected;
    }

    private static synchronized void disconnectSocialAccount() {
        socialConnected = false;
    }

    private static synchronized boolean socialConnected(int network) {
        return socialConnected && network == 1;
    }

    private static synchronized String[] socialSync() {
        return new String[] {socialUser, socialFriends};
    }

    private static synchronized String socialToken() {
        return socialToken;
    }

    /** The send result for a request to the friends of the data's "to", as the platform gives it. */
    private static synchronized String socialRequestResult(String data) {
        java.util.regex.Matcher to = java.util.regex.Pattern.compile("\"to\":\"([^\"]*)\"").matcher(data);
        StringBuilder result = new StringBuilder("{\"request\":\"standin-request-" + (++socialRequests) + "\"");
        if (to.find()) {
            int index = 0;
            for (String id : to.group(1).split(",")) {
                if (!id.isEmpty())
                    result.append(",\"to[").append(index++).append("]\":\"").append(id).append("\"");
            }
        }
        return result.append("}").toString();
    }

    public static synchronized void clearAnswers() {
        answers.clear();
    }

    public static synchronized void record(String line) {
        journal.add(line);
    }

    public static synchronized String[] takeJournal() {
        String[] lines = journal.toArray(new String[0]);
        journal.clear();
        return lines;
    }

    private static synchronized Object answer(String method, String key) {
        if (key != null && answers.containsKey(method + " " + key))
            return answers.get(method + " " + key);
        return answers.containsKey(method) ? answers.get(method) : ABSENT;
    }

    /** Loads the native library for the app's classes, as the activity does before it starts. */
    public static void loadNativeLibrary(String path) {
        System.load(path);
    }

    /** What the activity does when it starts: hands itself and its class loader to the native side. */
    public static KorvaneGameActivity start() {
        KorvaneGameActivity activity = new KorvaneGameActivity();
        setClassLoader(activity);
        setGameActivity(activity);
        return activity;
    }

    public void configABTesting(String first, String second) {
        record("configABTesting" + " " + first + " " + second);
    }

    public void loadABProjects(String projects) {
        record("loadABProjects" + " " + projects);
    }

    public String getString(String key) {
        record("getString" + " " + key);
        Object a = answer("getString", key);
        return a == ABSENT ? "" : (String) a;
    }

    public int getInt(String key) {
        record("getInt" + " " + key);
        Object a = answer("getInt", key);
        return a == ABSENT ? 0 : ((Number) a).intValue();
    }

    public double getDouble(String key) {
        record("getDouble" + " " + key);
        Object a = answer("getDouble", key);
        return a == ABSENT ? 0.0 : ((Number) a).doubleValue();
    }

    public boolean getBool(String key) {
        record("getBool" + " " + key);
        Object a = answer("getBool", key);
        return a == ABSENT ? false : (Boolean) a;
    }

    public void sendEvent(String name) {
        record("sendEvent" + " " + name);
    }

    public void flushEvents() {
        record("flushEvents");
    }

    public boolean loadInterstitial() {
        record("loadInterstitial");
        Object a = answer("loadInterstitial", null);
        return a == ABSENT ? false : (Boolean) a;
    }

    public boolean isInterstitialLoaded() {
        record("isInterstitialLoaded");
        Object a = answer("isInterstitialLoaded", null);
        return a == ABSENT ? false : (Boolean) a;
    }

    public boolean showInterstitial() {
        record("showInterstitial");
        Object a = answer("showInterstitial", null);
        return a == ABSENT ? false : (Boolean) a;
    }

    public boolean loadIncentivizedVideo() {
        record("loadIncentivizedVideo");
        Object a = answer("loadIncentivizedVideo", null);
        return a == ABSENT ? false : (Boolean) a;
    }

    public boolean isIncentivizedVideoLoaded(boolean flag) {
        record("isIncentivizedVideoLoaded" + " " + flag);
        if (videoAnswer() != null)
            return true;
        Object a = answer("isIncentivizedVideoLoaded", null);
        return a == ABSENT ? false : (Boolean) a;
    }

    public boolean showIncentivizedVideo() {
        record("showIncentivizedVideo");
        String scripted = videoAnswer();
        if (scripted != null) {
            if (!scripted.equals("complete"))
                return false;
            incentivizedVideoCompleted(true, 1);
            return true;
        }
        Object a = answer("showIncentivizedVideo", null);
        return a == ABSENT ? false : (Boolean) a;
    }

    public void setUserId(String id) {
        record("setUserId" + " " + id);
    }

    public void copyShippedConfiguration() {
        record("copyShippedConfiguration");
    }

    public boolean isDeviceConsideredTablet() {
        record("isDeviceConsideredTablet");
        Object a = answer("isDeviceConsideredTablet", null);
        return a == ABSENT ? false : (Boolean) a;
    }

    public void openUrl(String url) {
        record("openUrl" + " " + url);
    }

    public boolean isNetworkAvailable() {
        record("isNetworkAvailable");
        Object a = answer("isNetworkAvailable", null);
        return a == ABSENT ? false : (Boolean) a;
    }

    public void removeSplashView() {
        record("removeSplashView");
    }

    public void showQuitDialog(String title, String message, String quitText, String stayText) {
        record("showQuitDialog" + " " + title + " " + message + " " + quitText + " " + stayText);
    }

    public String getDeviceId() {
        record("getDeviceId");
        Object a = answer("getDeviceId", null);
        return a == ABSENT ? "" : (String) a;
    }

    public String getPkgName() {
        record("getPkgName");
        Object a = answer("getPkgName", null);
        return a == ABSENT ? "" : (String) a;
    }

    public String getAppVersion() {
        record("getAppVersion");
        Object a = answer("getAppVersion", null);
        return a == ABSENT ? "" : (String) a;
    }

    public String getAppVersionCode() {
        record("getAppVersionCode");
        Object a = answer("getAppVersionCode", null);
        return a == ABSENT ? "" : (String) a;
    }

    public String getPushToken() {
        record("getPushToken");
        Object a = answer("getPushToken", null);
        return a == ABSENT ? "" : (String) a;
    }

    public String getSuggestedResolution() {
        record("getSuggestedResolution");
        Object a = answer("getSuggestedResolution", null);
        return a == ABSENT ? "" : (String) a;
    }

    public String getAppStoreUrl() {
        record("getAppStoreUrl");
        Object a = answer("getAppStoreUrl", null);
        return a == ABSENT ? "" : (String) a;
    }

    public String getExternalStorageDirectory() {
        record("getExternalStorageDirectory");
        Object a = answer("getExternalStorageDirectory", null);
        return a == ABSENT ? "" : (String) a;
    }

    public String getLocaleGroupingSeparator() {
        record("getLocaleGroupingSeparator");
        Object a = answer("getLocaleGroupingSeparator", null);
        return a == ABSENT ? "" : (String) a;
    }

    public String getLocaleDecimalSeparator() {
        record("getLocaleDecimalSeparator");
        Object a = answer("getLocaleDecimalSeparator", null);
        return a == ABSENT ? "" : (String) a;
    }

    public void crashLog(String text) {
        record("crashLog" + " " + text);
    }

    public void setCrashBool(String key, boolean value) {
        record("setCrashBool" + " " + key + " " + value);
    }

    public void setCrashInt(String key, int value) {
        record("setCrashInt" + " " + key + " " + value);
    }

    public void setCrashFloat(String key, float value) {
        record("setCrashFloat" + " " + key + " " + value);
    }

    public void setCrashString(String key, String value) {
        record("setCrashString" + " " + key + " " + value);
    }

    public void updateUserProperty(String name, String value) {
        record("updateUserProperty" + " " + name + " " + value);
    }

    public void trackEvent(String name, String params) {
        record("trackEvent" + " " + name + " " + params);
    }

    public void trackAttributionEvent(String name, String params) {
        record("trackAttributionEvent" + " " + name + " " + params);
    }

    public void addMessagingTag(String tag, boolean flag) {
        record("addMessagingTag" + " " + tag + " " + flag);
    }

    public void removeMessagingTag(String tag) {
        record("removeMessagingTag" + " " + tag);
    }

    public void scheduleLocalNotification(int id, String text, int delay) {
        record("scheduleLocalNotification" + " " + id + " " + text + " " + delay);
    }

    public void cancelLocalNotification(int id) {
        record("cancelLocalNotification" + " " + id);
    }

    public void cancelAllLocalNotifications() {
        record("cancelAllLocalNotifications");
    }

    public void socialConnectToNetwork(int network) {
        record("socialConnectToNetwork" + " " + network);
        if (socialAccount() != null) {
            socialCompletedConnectedToNetwork(network, connectSocialAccount(network), false);
            return;
        }
        Object a = answer("socialConnectToNetwork", null);
        if (a != ABSENT)
            socialCompletedConnectedToNetwork(network, (Boolean) a, false);
    }

    public void socialDisconnectFromNetwork(int network) {
        record("socialDisconnectFromNetwork" + " " + network);
        if (socialAccount() != null) {
            disconnectSocialAccount();
            socialCompletedDisconnectedFromNetwork(network, true);
            return;
        }
        Object a = answer("socialDisconnectFromNetwork", null);
        if (a != ABSENT)
            socialCompletedDisconnectedFromNetwork(network, (Boolean) a);
    }

    public boolean socialIsConnected(int network) {
        record("socialIsConnected" + " " + network);
        if (socialAccount() != null)
            return socialConnected(network);
        Object a = answer("socialIsConnected", null);
        return a == ABSENT ? false : (Boolean) a;
    }

    public void socialSyncNetwork(int network) {
        record("socialSyncNetwork" + " " + network);
        if (socialAccount() != null) {
            if (!socialConnected(network)) {
                socialSyncError(network, "not signed in");
                return;
            }
            String[] synced = socialSync();
            socialSetFriends(network, synced[1]);
            socialSetCurrentUser(network, synced[0]);
            return;
        }
        Object error = answer("socialSyncError", null);
        if (error != ABSENT) {
            socialSyncError(network, (String) error);
            return;
        }
        Object friends = answer("socialFriends", null);
        if (friends != ABSENT)
            socialSetFriends(network, (String) friends);
        Object user = answer("socialUser", null);
        if (user != ABSENT)
            socialSetCurrentUser(network, (String) user);
    }

    public void socialShowAchievements(int network) {
        record("socialShowAchievements" + " " + network);
    }

    public void reportAchievementProgress(int network, String achievementId, float percent) {
        record("reportAchievementProgress" + " " + network + " " + achievementId + " " + percent);
    }

    public void socialShowQuests(int network) {
        record("socialShowQuests" + " " + network);
    }

    public void socialSubmitQuestEvent(int network, String eventId, int count) {
        record("socialSubmitQuestEvent" + " " + network + " " + eventId + " " + count);
    }

    public void socialSendInvites(int network) {
        record("socialSendInvites" + " " + network);
    }

    public boolean socialHasUserGrantedPermission(int network, String permission) {
        record("socialHasUserGrantedPermission" + " " + network + " " + permission);
        Object a = answer("socialHasUserGrantedPermission", null);
        return a == ABSENT ? false : (Boolean) a;
    }

    public void socialRequestNewPermission(int network, String permission, boolean flag) {
        record("socialRequestNewPermission" + " " + network + " " + permission + " " + flag);
    }

    public void socialSendRequests(int network, int callbackId, int type, String data) {
        record("socialSendRequests" + " " + network + " " + callbackId + " " + type + " " + data);
        if (socialAccount() != null) {
            if (!socialConnected(network))
                socialCompletedSendRequests(network, callbackId, type, true, "");
            else
                socialCompletedSendRequests(network, callbackId, type, false, socialRequestResult(data));
            return;
        }
        Object a = answer("socialSendRequests", null);
        if (a != ABSENT) {
            String result = (String) a;
            socialCompletedSendRequests(network, callbackId, type, result.isEmpty(), result);
        }
    }

    public void socialPost(int network, int callbackId, String data, boolean flag) {
        record("socialPost" + " " + network + " " + callbackId + " " + data + " " + flag);
        if (socialAccount() != null) {
            socialCompletedPost(network, callbackId, socialConnected(network));
            return;
        }
        Object a = answer("socialPost", null);
        if (a != ABSENT)
            socialCompletedPost(network, callbackId, (Boolean) a);
    }

    public String socialNetworkAccessToken(int network) {
        record("socialNetworkAccessToken" + " " + network);
        if (socialAccount() != null)
            return socialConnected(network) ? socialToken() : "";
        Object a = answer("socialNetworkAccessToken", null);
        return a == ABSENT ? "" : (String) a;
    }

    public static native void setGameActivity(Object activity);

    public static native void setClassLoader(Context context);

    public static native void pushTokenRegistered();

    public static native void nativeHandleDeeplink(String link);

    public static native void incentivizedVideoCompleted(boolean completed, int amount);

    public static native void socialCompletedConnectedToNetwork(int network, boolean success, boolean flag);

    public static native void socialCompletedDisconnectedFromNetwork(int network, boolean success);

    public static native void socialCompletedPost(int network, int callbackId, boolean success);

    public static native void socialCompletedQuest(int network, String quest);

    public static native void socialSyncError(int network, String error);

    public static native void socialSetCurrentUser(int network, String user);

    public static native void socialSetFriends(int network, String friends);

    public static native void socialCompletedSendRequests(int network, int callbackId, int type, boolean failed, String result);
}
