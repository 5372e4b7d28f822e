// What a level file says: piece types in play, the bonus setting, the goal, the board description
// and the moves limit. The game's source reads its own keys in its own constructor.
#pragma once

#include "data/KVValue.h"

#include <cstddef>
#include <functional>
#include <memory>
#include <string>

namespace korvane::collapse {

class BoardDataSource;
class GameDefinition;
class LevelGoal;
class LevelLimit;

class LevelDataSource
{
public:
    // A file path when isFilePath is true, else the JSON text itself.
    LevelDataSource(std::string text, bool isFilePath);
    explicit LevelDataSource(const data::Value& root);
    virtual ~LevelDataSource();
    LevelDataSource(const LevelDataSource&) = delete;
    LevelDataSource& operator=(const LevelDataSource&) = delete;

    void loadData(const data::Value& root);
    void parseGoal(const data::Value& goal);
    void parseBoard(const data::Value& board);
    void parseLimit(const data::Value& limit);
    // A fresh goal and a fresh full limit.
    void reset();
    int initialHoneyCount() const;
    virtual void derivedLoadData(const data::Value& root);

    // Where the remote "more_moves" comes from; tests replace it. An empty function restores the
    // game configuration.
    static void setMoreMovesProvider(std::function<int()> provider);
    static int moreMoves();

    // Level files are a few kilobytes and parsing costs many times a file's size, so a larger
    // file or text is refused before it is parsed.
    static constexpr size_t kMaxLevelFileBytes = 8 * 1024 * 1024;
    // The parsed file; null when it is missing or unreadable, and null with *error set when it is
    // larger than kMaxLevelFileBytes (it is then not read to its end).
    static data::Value readLevelFile(const std::string& path, std::string* error = nullptr);
    // The source itself, or null (the source deleted, with an error line) when its level was
    // refused; the factories hand sources out through it.
    static LevelDataSource* unlessRefused(LevelDataSource* source);
    // Why the level is refused (a file too large, or a goal number no rule can play); empty when it
    // is not.
    const std::string& getLoadError() const { return m_loadError; }

    const data::Value& getRoot() const { return m_root; }
    BoardDataSource* getBoardSource() const { return m_boardSource.get(); }
    std::shared_ptr<LevelGoal> getGoal() const { return m_goal; }
    // Null when the file names no "moves" limit.
    LevelLimit* getLimit() const { return m_limit.get(); }
    GameDefinition* getGameDefinition() const { return m_gameDefinition; }
    int getTypeCount() const { return m_typeCount; }
    float getAllowBonus() const { return m_allowBonus; }
    const data::Value& getGoalValue() const { return m_goalValue; }
    const data::Value& getLimitValue() const { return m_limitValue; }

protected:
    data::Value m_root;
    std::unique_ptr<BoardDataSource> m_boardSource;
    std::shared_ptr<LevelGoal> m_goal;
    std::unique_ptr<LevelLimit> m_limit;
    GameDefinition* m_gameDefinition = nullptr;
    int m_typeCount = 0;
    float m_allowBonus = 0.0f;
    data::Value m_goalValue;
    data::Value m_limitValue;
    std::string m_loadError;
};

} // namespace korvane::collapse
