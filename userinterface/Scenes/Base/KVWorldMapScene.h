// The screen that holds the world book: it builds the book from the configuration its subclass names,
// opens on the right level with the character on its step (optionally advancing it), keeps the steps
// in line with data synced from the server, and turns the book off while dialogs are shown.
#pragma once

#include "level/KVLevelId.h"
#include "userinterface/Nodes/World/KVWorldBook.h"
#include "userinterface/Scenes/Base/KVScene.h"
#include "utility/KVCallbackFunction.h"
#include "utility/KVCallbackList.h"
#include "utility/KVEventListenerList.h"

#include <string>

namespace korvane::userinterface {

class WorldMapScene : public Scene
{
public:
    // The play mode's return state: 0 the player left, 1 won and the next level follows, 2 no life to
    // play, 3 not enough tournament tickets, 4 the tournament level did not start or post.
    using ReturnState = int;
    static constexpr ReturnState kReturnStateNoLives = 2;

    WorldMapScene() = default;
    ~WorldMapScene() override;

    virtual std::string getWorldConfigPath() = 0;
    // Creates and adds the node that holds the book.
    virtual stage::Node* createBookNode();
    virtual void centerCharacterOnCurrentLevel();
    virtual utility::CallbackFunction<void(int)> getParallaxIndexChangedCallback();
    void onAnyModalShowStarted() override;
    void onAllModalsHideFinished() override;

    void onLoad() override;
    void setEnabled(bool enabled) override;
    void onApplicationSizeChanged() override;
    void onEnter() override;

    void setReturnState(ReturnState state) { m_returnState = state; }
    ReturnState getReturnState() const { return m_returnState; }
    void setCenterAt(const level::LevelId& level, bool moveToNext, CharacterStepType kind);
    void setCenterAt(const level::LevelId& level, bool moveToNext) { setCenterAt(level, moveToNext, kCharacterStepTypeAny); }
    const level::LevelId& getCenterLevel() const { return m_centerLevel; }
    bool getMoveToNext() const { return m_moveToNext; }
    stage::Node* getBookNode() const { return m_bookNode; }
    WorldBook* getBook() const { return m_book; }

    std::string getContextName() const override { return "WorldMapScene"; }

protected:
    utility::CallbackList& callbacks() { return m_callbacks; }
    utility::EventListenerList& listeners() { return m_listeners; }

private:
    ReturnState m_returnState = 0;
    WorldBook* m_book = nullptr;
    level::LevelId m_centerLevel;
    bool m_moveToNext = false;
    CharacterStepType m_stepKind = kCharacterStepTypeAny;
    utility::CallbackList m_callbacks;
    utility::EventListenerList m_listeners;
    stage::Node* m_bookNode = nullptr;
};

} // namespace korvane::userinterface
