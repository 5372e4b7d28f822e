// Offers more moves for the running level.
// Buying goes at the level's current price tier and adds the moves through the level's controller.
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

class BuyMoreMovesModal : public DefaultModal
{
public:
    // init with the controller, then the placeholder content; null when init fails.
    static BuyMoreMovesModal* create(levelnodes::LevelController* levelController);

    BuyMoreMovesModal();

    virtual bool init(levelnodes::LevelController* levelController);
    using DefaultModal::init;
    // The priced transaction of more moves for the tier; none by default.
    virtual std::shared_ptr<economy::Transaction> getMovesTransaction(int tier) const;

    void onBuyMovesClicked(stage::Node* sender);
    void onCancelClicked(stage::Node* sender);

    levelnodes::LevelController* getLevelController() const { return m_levelController; }

    std::string getContextName() const override { return "BuyMoreMovesModal"; }
    const char* className() const override { return "BuyMoreMovesModal"; }

    // 550 x 500 placeholder content.
    stage::Node* buildDummyContent();

private:
    levelnodes::LevelController* m_levelController = nullptr;
};

} // namespace korvane::userinterface
