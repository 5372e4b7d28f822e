// The player's character on the world map. Sent to a step, it hops along the loaded steps in their
// list order (pages in index order, steps in layout order), turning to face the way it goes and
// telling each step when it lands and leaves; far off screen it first jumps to the nearest step
// beyond the edge. The game supplies the look of the hops by overriding the action makers.
#pragma once

#include "data/KVValue.h"
#include "platform/stage/Node.h"

#include <string>
#include <vector>

namespace stage {
class FiniteTimeAction;
}

namespace korvane::userinterface {

class WorldBook;
class WorldCharacterStep;

class WorldCharacter : public stage::Node
{
public:
    static constexpr float kOffscreenMargin = 50.0f;
    static constexpr float kMoveDuration = 0.5f;
    static constexpr float kTurnDuration = 0.1f;

    struct StepIndexes
    {
        int last = -1;
        int nearest = -1;
        int target = -1;
    };

    static WorldCharacter* create() { return stage::create<WorldCharacter>(); }

    WorldCharacter() = default;
    ~WorldCharacter() override = default;

    virtual void configure(WorldBook* book, const data::Value& config);
    virtual const std::string& getLastStepName() const { return m_lastStepName; }
    virtual const std::string& getDestinationStepName() const { return m_destinationStepName; }
    virtual void setAtButton(WorldCharacterStep* step);
    virtual bool isOffscreen() const;
    virtual stage::FiniteTimeAction* createMoveAction(const stage::Vector2& position);
    virtual stage::FiniteTimeAction* createJumpInAction(WorldCharacterStep* step);
    virtual stage::FiniteTimeAction* createJumpOutAction(WorldCharacterStep* step);
    virtual stage::FiniteTimeAction* createDestinationAction();

    // Stops any walk and hops from the last step (or the nearest one) to the target.
    void moveToButton(float delay, WorldCharacterStep* target, const std::vector<WorldCharacterStep*>& steps);
    void bringNearScreen(const std::vector<WorldCharacterStep*>& steps);
    StepIndexes searchButtonsIndexs(const WorldCharacterStep* target,
                                    const std::vector<WorldCharacterStep*>& steps) const;
    // The step's position in the coordinates of the character's parent.
    stage::Vector2 convertButonToPos(const WorldCharacterStep* step) const;
    void movementEnded();

    WorldBook* getWorldBook() const { return m_book; }
    const data::Value& getConfig() const { return m_config; }

    const char* className() const override { return "WorldCharacter"; }

private:
    float worldX() const;
    void moveToWorldX(float x);

    std::string m_lastStepName;
    std::string m_destinationStepName;
    WorldBook* m_book = nullptr;
    data::Value m_config;
};

} // namespace korvane::userinterface
