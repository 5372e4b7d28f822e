// The game's hint choice: in the first levels it walks the player through the bowling ball and
// the booster cannons, and otherwise prefers the moves that teach what the player has rarely
// done (making and firing each powerup, combining two), with a text for each lesson.
#pragma once

#include "levelnodes/Controllers/KVMoveChooser.h"

#include <string>

namespace korvane::level {
class LevelId;
}

namespace korvane::glazons {

class BoosterBarController;

class MoveChooser : public levelnodes::MoveChooser
{
public:
    explicit MoveChooser(levelnodes::BoardView* boardView) : levelnodes::MoveChooser(boardView) {}

    std::shared_ptr<collapse::Move> chooseMove() override;

    // Whether the text of the last choice is about the bowling ball, or about a booster cannon.
    bool isBowlingTutorial() const { return m_bowlingTutorial; }
    bool isCannonTutorial() const { return m_cannonTutorial; }

    // The booster bar of the game's level controller behind the board view; null without one.
    BoosterBarController* getBoosterBar() const;

    // The booster bar's answers and commands the tutorial steps need; without a bar: no ball, no
    // cannon, no text, and nothing done.
    virtual bool isBowlingBallAvailable();
    virtual bool isCannonAvailable();
    // The bar's cannon tutorial text ("MATCH" while it has a cannon), empty without one.
    virtual std::string getCannonText();

protected:
    virtual bool isBowlingBallPressed();
    virtual bool canFirstCannonShoot();
    virtual void showFirstCannonMask();
    virtual void setBoosterBarEnabled(bool enabled);
    // The stars the player holds on the level.
    virtual int getStarsAchieved(const level::LevelId& id);

private:
    // The player's counts from the game histories, read once per choice.
    struct Counts;

    std::shared_ptr<collapse::Move> chooseCannonStep(int world, int level);
    std::shared_ptr<collapse::Move> chooseTeachingMove(int world, int level, const Counts& counts);
    void setText(const std::string& key);

    bool m_bowlingTutorial = false;
    bool m_cannonTutorial = false;
};

} // namespace korvane::glazons
