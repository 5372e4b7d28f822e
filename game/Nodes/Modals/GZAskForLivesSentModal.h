// Tells the player how many life requests went out, with the postman character.
#pragma once

#include "userinterface/Modals/Base/KVDefaultModal.h"

namespace korvane::glazons {

class AskForLivesSentModal : public userinterface::DefaultModal
{
public:
    static constexpr const char* kLayoutFile = "modals/getLife/AskForLivesSentModal.csb";
    static constexpr const char* kPostmanSkeleton = "spine/modals/Modal_glazon_postman.json";
    static constexpr const char* kPostmanAtlas = "Glazons/Modal/getLife/spine/Modal_glazon_postman.atlas";

    static AskForLivesSentModal* create();

    AskForLivesSentModal();

    void onEnter() override;
    // Stores the number only; the label is written in the first onEnter(), so a later call leaves
    // the shown text as it is.
    void setNumSent(int count) { m_numSent = count; }
    int getNumSent() const { return m_numSent; }
    void addPostmanAnimation();
    void onClosedClicked(stage::Node* sender);

    stage::Node* getRoot() const { return m_root; }
    const char* className() const override { return "glazons::AskForLivesSentModal"; }

private:
    int m_numSent = 0;
    // Null until onEnter() has loaded the layout, which makes it the mark of a built dialog too.
    // After a failed load it stays null and the next entry tries again.
    stage::Node* m_root = nullptr;
};

} // namespace korvane::glazons
