/*
 * Settles what starting, restarting and finishing a level cost in each play mode. Single play
 * takes a life through an economy transaction at the start, gives it back on a win and saves every
 * result. Tournament play asks the tournament manager and passes its answer on to the stored level
 * callback. The restart checks spend nothing: they look at the stored resources and, when these
 * fall short, send the player back with the reason.
 */
#include "levelnodes/Controllers/KVPlayModeController.h"

#include "collapse/KVCollapseServiceLocator.h"
#include "collapse/KVLevelResultInterpreter.h"
#include "collapse/KVResources.h"
#include "economy/KVEconomy.h"
#include "level/KVLevelResult.h"
#include "tournament/KVResources.h"
#include "tournament/KVTournamentManager.h"

#include <algorithm>

namespace korvane::levelnodes {

namespace {

// Null until the economy is initialized; both canReset checks count that as having too little.
std::shared_ptr<economy::ResourceStorageFacade> storage()
{
    economy::Economy* economy = economy::Economy::isInitialized() ? economy::Economy::getInstance() : nullptr;
    return economy != nullptr ? economy->getResourceStorage() : nullptr;
}

std::shared_ptr<economy::TransactionManager> transactionManager()
{
    economy::Economy* economy = economy::Economy::isInitialized() ? economy::Economy::getInstance() : nullptr;
    return economy != nullptr ? economy->getTransactionManager() : nullptr;
}

// False covers a missing manager, a null transaction, one that can't be afforded and one that
// fails while being performed, so callers can't tell these apart.
bool perform(const std::shared_ptr<economy::Transaction>& transaction)
{
    std::shared_ptr<economy::TransactionManager> manager = transactionManager();
    if (!manager || !transaction || !manager->canPerform(transaction))
        return false;
    return manager->perform(transaction);
}

} // namespace

std::shared_ptr<economy::Transaction> SinglePlayModeController::makeLivesTransaction(int n) const
{
    const economy::Resource& lives = collapse::Resources::s_lives;
    std::string conceptText = std::string(n > 0 ? "Add" : "Substract") + " 1 life from gameplay";
    // Income is what the player pays and outcome what the player receives. For n = -1 they are 1
    // and 0, a consumption; for n = 1 they are 0 and 1, a reward. Clamping at 0 before the cast
    // keeps a negative count from wrapping to a huge unsigned one.
    economy::Price income{economy::ResourceAmount(lives, static_cast<uint64_t>(std::max(-n, 0)))};
    economy::Price outcome{economy::ResourceAmount(lives, static_cast<uint64_t>(std::max(n, 0)))};
    economy::TransactionType type = n > 0 ? economy::TransactionType::Reward : economy::TransactionType::Consumption;
    if (economy::Economy::isInitialized())
        return economy::Economy::getInstance()->getTransactionDatabase()->makeTransaction(conceptText, income, outcome,
                                                                                         type);
    // Without an economy the transaction can still be built, but perform turns it down because
    // there is no manager.
    return std::make_shared<economy::Transaction>(conceptText, income, outcome, type);
}

void SinglePlayModeController::startLevel(LevelCallback done)
{
    // The life is taken before the answer is given, and done is called before this method returns.
    // If the life can't be taken, the level is told not to start.
    bool performed = perform(makeLivesTransaction(-1));
    if (performed)
        onSubstractLives();
    done(performed);
}

bool SinglePlayModeController::canReset()
{
    std::shared_ptr<economy::ResourceStorageFacade> resources = storage();
    if (resources && resources->has(economy::ResourceAmount(collapse::Resources::s_lives, 1)))
        return true;
    goBack(ReturnStateNoLives);
    return false;
}

void SinglePlayModeController::levelEnded(level::LevelResult& result)
{
    if (result.getLevelFinishStatus() == level::kLevelFinishStatusWon)
    {
        // The life taken at the start goes back.
        if (perform(makeLivesTransaction(1)))
            onAddLives();
    }
    // Runs for wins and losses alike, after any refund, and whether or not that refund went
    // through.
    collapse::CollapseServiceLocator* services = collapse::CollapseServiceLocator::peekInstance();
    if (services != nullptr && services->getLevelResultInterpreter() != nullptr)
        services->getLevelResultInterpreter()->saveLevelResult(result);
}

void TournamentPlayModeController::startLevel(LevelCallback done)
{
    // Stored before the manager is asked, because the answer can come at once, as it does below
    // when there is no manager, and tournamentResponse calls the stored callback.
    setCallback(std::move(done));
    tournament::TournamentManager* manager = tournament::TournamentManager::getInstance();
    auto answer = m_callbackList.create<void(tournament::StartState)>(
        [this](tournament::StartState state) { tournamentResponse(state); });
    if (manager == nullptr)
    {
        answer(tournament::StartState::Failed);
        return;
    }
    manager->startLevel(getTournamentId(), getTournamentLevelIndex(), answer);
}

// Each state other than Started reaches the level as a plain false.
void TournamentPlayModeController::tournamentResponse(tournament::StartState state)
{
    m_levelCallback(state == tournament::StartState::Started);
}

bool TournamentPlayModeController::canReset()
{
    tournament::TournamentManager* manager = tournament::TournamentManager::getInstance();
    std::shared_ptr<economy::ResourceStorageFacade> resources = storage();
    if (manager != nullptr && resources)
    {
        int needed = manager->getNumTicketsToStartLevel(getTournamentId(), getTournamentLevelIndex());
        // A negative need is raised to 0 before the cast, which would otherwise turn -1 into an
        // enormous ticket count.
        if (resources->has(economy::ResourceAmount(tournament::Resources::s_tickets,
                                                   static_cast<uint64_t>(std::max(needed, 0)))))
            return true;
    }
    goBack(ReturnStateNotEnoughTickets);
    return false;
}

} // namespace korvane::levelnodes
