// The app's settings, read once at launch from one JSON file: the game server's address and
// package, the signing constants, the salts of the protected files and the A/B-testing
// credentials. Production builds ship their own file; no value lives in the code or reaches a log.
#pragma once

#include <map>
#include <string>
#include <vector>

namespace korvane::glazons {

class AppSettings
{
public:
    // The members of the settings file.
    static constexpr const char* kGameServerUrl = "game_server_url";
    static constexpr const char* kPackageName = "package_name";
    static constexpr const char* kSignInPrefix = "sign_in_prefix";
    static constexpr const char* kSignInConstant = "sign_in_constant";
    static constexpr const char* kResourceGrantConstant = "resource_grant_constant";
    static constexpr const char* kOrderIdSalt = "order_id_salt";
    static constexpr const char* kSessionSalt = "session_salt";
    static constexpr const char* kLevelFileSalt = "level_file_salt";
    static constexpr const char* kContentSalt = "content_salt";
    static constexpr const char* kDataStoreSalt = "data_store_salt";
    static constexpr const char* kTournamentScoreSalt = "tournament_score_salt";
    static constexpr const char* kSocialGraphUrl = "social_graph_url";
    static constexpr const char* kAbTestingKey = "ab_testing_key";
    static constexpr const char* kAbTestingSecret = "ab_testing_secret";

    // Reads the file. Every member that is missing or of the wrong form is logged by its name (never
    // its value) and left out, so the service it configures stays unconfigured; the others are kept.
    // False when the file cannot be read or is no JSON object (nothing is kept then).
    bool load(const std::string& path);

    // The value of a member that passed its check; empty otherwise.
    std::string get(const std::string& name) const;
    bool has(const std::string& name) const { return m_values.count(name) != 0; }
    // The names that were missing or refused at the last load.
    const std::vector<std::string>& getRejected() const { return m_rejected; }

    // The form a member must have: an empty text when the value passes, else why it does not.
    static std::string checkValue(const std::string& name, const std::string& value);

private:
    std::map<std::string, std::string> m_values;
    std::vector<std::string> m_rejected;
};

} // namespace korvane::glazons
