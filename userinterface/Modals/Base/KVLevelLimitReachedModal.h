// The level's moves or time ran out: buy more and keep playing, or quit.
// Keep playing buys moves at the level's current price tier; quitting or the back key loses the level.
#pragma once

#include "userinterface/Modals/Base/KVDefaultModal.h"

#include <memory>
#include <string>

namespace korvane::economy {
class Transaction;
}

namespace korvane::levelnodes {
class LevelController;
}

namespace korvane::userinterface {

class LevelLimitReachedModal : public DefaultModal
{
public:
    // init with the arguments, then the placeholder content; null when init fails.
    static LevelLimitReachedModal* create(levelnodes::LevelController* levelController, bool flag,
                                          const std::string& text);

    LevelLimitReachedModal();

    // The node initialisation with the level's controller; the flag and text are kept for derived
    // dialogs.
    virtual bool init(levelnodes::LevelController* levelController, bool flag, const std::string& text);
    using DefaultModal::init;
    // The priced transaction of more moves for the tier; none by default.
    virtual std::shared_ptr<economy::Transaction> getMovesTransaction(int tier) const;

    void onKeepPlayingClicked(stage::Node* sender);
    void onQuitClicked(stage::Node* sender);
    void onWatchVideoClicked(stage::Node* sender);
    // The level is lost, then the hide; not while another dialog is shown over it.
    void onDeviceBackClicked() override;

    levelnodes::LevelController* getLevelController() const { return m_levelController; }
    bool getFlag() const { return m_flag; }
    const std::string& getText() const { return m_text; }

    std::string getContextName() const override { return "LevelLimitReachedModal"; }
    const char* className() const override { return "LevelLimitReachedModal"; }

    // 550 x 500 placeholder content.
    stage::Node* buildDummyContent();

private:
    void loseThenHide();

    levelnodes::LevelController* m_levelController = nullptr;
    bool m_flag = false;
    std::string m_text;
};

} // namespace korvane::userinterface
