// A yes-or-no question; both answers close it, derived dialogs act on the answer first.
#pragma once

#include "userinterface/Modals/Base/KVDefaultModal.h"

#include <string>

namespace korvane::userinterface {

class GenericYesNoModal : public DefaultModal
{
public:
    static GenericYesNoModal* createDummy(std::string question);

    explicit GenericYesNoModal(std::string question);

    virtual void onYesClicked(stage::Node* sender);
    virtual void onNoClicked(stage::Node* sender);
    const std::string& getQuestion() const { return m_question; }

    std::string getContextName() const override { return "GenericYesNoModal"; }
    const char* className() const override { return "GenericYesNoModal"; }

    // 300 x 500 placeholder content.
    stage::Node* buildDummyContent();

private:
    std::string m_question;
};

} // namespace korvane::userinterface
