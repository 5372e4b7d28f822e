// The resources the player lacks, one line each under a heading.
#pragma once

#include "economy/ResourceStorage/KVResourceAmount.h"
#include "userinterface/Modals/Base/KVGenericMessageModal.h"

#include <string>

namespace korvane::userinterface {

class NotEnoughResourcesModal : public GenericMessageModal
{
public:
    static NotEnoughResourcesModal* createDummy(const economy::Price& amounts);

    explicit NotEnoughResourcesModal(economy::Price amounts);

    // The node initialisation, then the message becomes makeMessage().
    bool init() override;
    // "You need at least:" and a line "<count> <resource id>" per amount; empty for no amount.
    virtual std::string makeMessage() const;

    const economy::Price& getAmounts() const { return m_amounts; }

    std::string getContextName() const override { return "NotEnoughResourcesModal"; }
    const char* className() const override { return "NotEnoughResourcesModal"; }

    // 450 x 450: the heading, the message on a button without a handler, and "Ok".
    stage::Node* buildDummyContent();

private:
    economy::Price m_amounts;
};

} // namespace korvane::userinterface
