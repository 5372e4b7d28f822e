/*
 * Maps scenario names to the functions that play them and runs the one the options name. A single
 * table feeds the name check, the list of descriptions and the run itself, so a new scenario needs
 * just one entry there. The run prepares the process-wide services, starts a session, plays the
 * scenario if the start succeeded, and lets the session's finish turn the recorded failure into
 * the exit code.
 */
#include "tools/glazons-app/KVAppScenario.h"

#include "network/KVHttpClient.h"
#include "platform/files/FileLookup.h"
#include "platform/stage/FileUtilities.h"
#include "platform/system/Random.h"
#include "tools/glazons-app/KVAppBoxesScenario.h"
#include "tools/glazons-app/KVAppLivesScenario.h"
#include "tools/glazons-app/KVAppPurchaseScenario.h"
#include "tools/glazons-app/KVAppSession.h"
#include "tools/glazons-app/KVAppSocialScenario.h"
#include "tools/glazons-app/KVAppStartScenario.h"
#include "tools/glazons-app/KVAppTournamentScenario.h"
#include "tools/glazons-app/KVAppVideoScenario.h"

#include <filesystem>

namespace korvane::apprun {

namespace {

using Play = bool (*)(AppSession&);

struct Scenario
{
    ScenarioInfo info;
    Play play;
};

const std::vector<Scenario>& scenarios()
{
    // Built on the first call and kept for the life of the process, so references to it stay
    // valid. Names have to be unique: run() keeps the last match it finds.
    static const std::vector<Scenario> all = {
        {{"start", "a first start plays 0-0 and reaches the map, a later one opens on the map; the quit"},
         &AppStartScenario::play},
        {{"tournament", "as start with the winnings dialog claimed; a later start enters the lobby, wins its first level"},
         &AppTournamentScenario::play},
        {{"purchase", "as start, and the HUD's gold shop: a pack bought, one cancelled, one failed"},
         &AppPurchaseScenario::play},
        {{"boxes", "a first start: 0-0 won with three stars, its mystery box opened, the card reveal run"},
         &AppBoxesScenario::play},
        {{"lives", "a later start: lives lost from 0-1's pause menu, the out-of-lives dialog, a life produced"},
         &AppLivesScenario::play},
        {{"video", "a later start: 0-1 out of moves, the dialog's video refused, then watched for its moves"},
         &AppVideoScenario::play},
        {{"social", "a later start: the account connected from the map (its gift once, the data synced up), lives asked of and taken from friends; on a fresh folder the account's progress comes back"},
         &AppSocialScenario::play},
    };
    return all;
}

} // namespace

const std::vector<ScenarioInfo>& scenarioInfos()
{
    // A copy of the table without the function pointers, made once. The texts are string literals,
    // so the copied pointers stay valid.
    static const std::vector<ScenarioInfo> infos = []() {
        std::vector<ScenarioInfo> list;
        for (const Scenario& scenario : scenarios())
            list.push_back(scenario.info);
        return list;
    }();
    return infos;
}

bool isScenarioName(const std::string& name)
{
    for (const Scenario& scenario : scenarios())
        if (name == scenario.info.name)
            return true;
    return false;
}

AppScenario::AppScenario(const AppOptions& options, std::ostream& out) : m_options(options), m_out(out) {}

int AppScenario::run()
{
    // The session lives as long as the process: the delegate and the services it wired are never
    // torn down on a device either, and the program leaves without destructors.
    auto* session = new AppSession(m_options, m_out);
    AppSession& s = *session;
    // The log is hooked first so that warnings from the steps below are caught too. The seed, the
    // search roots and the data folder follow before start(), which already writes the device id
    // into that folder.
    s.log.install();
    platform::random::seedAll(m_options.seed);
    platform::files::setSearchRoots(m_options.assetRoots);
    std::filesystem::create_directories(m_options.dataDir);
    stage::FileUtilities::getInstance().setWritablePath(m_options.dataDir);
    if (!m_options.caFile.empty())
        network::HttpClient::getInstance()->setSSLVerification(m_options.caFile);
    if (!m_options.journalFile.empty())
        s.journalFile.open(m_options.journalFile, std::ios::out | std::ios::trunc);

    Play play = nullptr;
    for (const Scenario& scenario : scenarios())
        if (m_options.scenario == scenario.info.name)
            play = scenario.play;
    if (play == nullptr)
        s.fail("there is no scenario \"" + m_options.scenario + "\"");
    else if (s.start())
        play(s);
    // The scenario's own result is not needed: each failed check has stored its message in the
    // session, and finish() returns 1 if there is one. An unknown scenario name ends here the same
    // way, without starting the app.
    return s.finish();
}

} // namespace korvane::apprun
