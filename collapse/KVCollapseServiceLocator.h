// The board engine's one entry to the services the game installs at start-up.
#pragma once

namespace korvane::collapse {

class CellUtility;
class CollapseFactory;
class GameDefinition;
class GameHistory;
class LevelResultInterpreter;
class MatchFactory;
class PieceFactory;
class PowerupSwapConfigurator;

class CollapseServiceLocator
{
public:
    // Does nothing when an instance exists. Otherwise registers the engine's resources, stores the
    // services (owning all but the result interpreter and the game history) and makes the game
    // definition through the collapse factory.
    static void init(CollapseFactory* collapseFactory, MatchFactory* matchFactory,
                     PowerupSwapConfigurator* powerupSwapConfigurator, PieceFactory* pieceFactory,
                     CellUtility* cellUtility, LevelResultInterpreter* levelResultInterpreter,
                     GameHistory* gameHistory);
    // Null (after the check) before init.
    static CollapseServiceLocator* getInstance();
    // The instance or null, without the check: for code that also runs without an installed engine.
    static CollapseServiceLocator* peekInstance() { return s_instance; }
    static void destroy();

    CollapseFactory* getCollapseFactory() const { return m_collapseFactory; }
    MatchFactory* getMatchFactory() const { return m_matchFactory; }
    GameDefinition* getGameDefinition() const { return m_gameDefinition; }
    PowerupSwapConfigurator* getPowerupSwapConfigurator() const { return m_powerupSwapConfigurator; }
    PieceFactory* getPieceFactory() const { return m_pieceFactory; }
    CellUtility* getCellUtility() const { return m_cellUtility; }
    LevelResultInterpreter* getLevelResultInterpreter() const { return m_levelResultInterpreter; }
    GameHistory* getGameHistory() const { return m_gameHistory; }

private:
    CollapseServiceLocator() = default;
    ~CollapseServiceLocator();
    CollapseServiceLocator(const CollapseServiceLocator&) = delete;
    CollapseServiceLocator& operator=(const CollapseServiceLocator&) = delete;

    static CollapseServiceLocator* s_instance;

    CollapseFactory* m_collapseFactory = nullptr;
    MatchFactory* m_matchFactory = nullptr;
    GameDefinition* m_gameDefinition = nullptr;
    PowerupSwapConfigurator* m_powerupSwapConfigurator = nullptr;
    PieceFactory* m_pieceFactory = nullptr;
    CellUtility* m_cellUtility = nullptr;
    LevelResultInterpreter* m_levelResultInterpreter = nullptr;
    GameHistory* m_gameHistory = nullptr;
};

} // namespace korvane::collapse
