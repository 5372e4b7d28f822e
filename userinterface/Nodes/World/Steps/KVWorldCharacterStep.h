// A clickable place on the world map that the player's character can stand on. Its identity comes
// from its node name in the page's layout; the game's subclasses draw its state.
#pragma once

#include "level/KVLevelId.h"
#include "platform/stage/Widget.h"

namespace korvane::userinterface {

class WorldBook;

// 0 is only a filter ("any kind").
using CharacterStepType = int;
constexpr CharacterStepType kCharacterStepTypeAny = 0;
constexpr CharacterStepType kCharacterStepTypeLevel = 1;
constexpr CharacterStepType kCharacterStepTypeGate = 2;
constexpr CharacterStepType kCharacterStepTypeStadium = 3;

class WorldCharacterStep : public stage::Widget
{
public:
    static constexpr float kHighlightScale = 1.5f;
    static constexpr float kHighlightHalfDuration = 0.5f;

    explicit WorldCharacterStep(CharacterStepType kind) : m_kind(kind) {}
    ~WorldCharacterStep() override = default;

    virtual bool isEnabled() const { return m_enabled; }
    virtual bool isForLevel(const level::LevelId&) const { return false; }
    // The handler of the step's button: hands the step to the book while enabled.
    virtual void onStepClicked(stage::Node* sender);
    virtual void characterReachedThisDestination() {}
    virtual void refreshLayout() = 0;
    // Grows and shrinks the step once; answers how long that takes.
    virtual float highlightUnlocked();
    virtual void setFriendIcon(stage::Node*) {}
    virtual void characterJumpedIn(bool) {}
    virtual void characterJumpedOut() {}
    // Only the step's own flag: the engine widget's touch state is left alone.
    virtual void setEnabled(bool enabled) { m_enabled = enabled; }

    void setWorldBook(WorldBook* book) { m_book = book; }
    WorldBook* getWorldBook() const { return m_book; }
    bool isEqual(const WorldCharacterStep* other) const;
    bool isForType(CharacterStepType kind) const { return kind == kCharacterStepTypeAny || kind == m_kind; }
    CharacterStepType getStepType() const { return m_kind; }

    const char* className() const override { return "WorldCharacterStep"; }

protected:
    WorldBook* m_book = nullptr;

private:
    CharacterStepType m_kind;
    bool m_enabled = true;
};

// The decimal number of a whole text; false for an empty text, any other character or an overflow.
bool parseStepNumber(const std::string& text, int& out);

} // namespace korvane::userinterface
