// Asks the player to rate the app: yes opens the store page and records the rating, no records the
// refusal so that the schedule waits before asking again.
#pragma once

#include "userinterface/Modals/Base/KVGenericYesNoModal.h"

namespace korvane::glazons {

class AskForAppRatingModal : public userinterface::GenericYesNoModal
{
public:
    static constexpr const char* kLayout = "modals/RateUSModal.csb";
    static constexpr const char* kCharacterSkeleton = "spine/modalCharacters/modal_nerd.json";
    static constexpr const char* kCharacterAtlas = "Glazons/Modal/settings/modal_nerd.atlas";

    // askAgain: a renewed request after an earlier rating; the dialog looks the same.
    static AskForAppRatingModal* create(bool askAgain);

    AskForAppRatingModal();

    // Fails without the layout: a question without its answers could not be closed.
    bool init() override;
    // Each answers once, however often its button is tapped while the dialog goes.
    void onYesClicked(stage::Node* sender) override;
    void onNoClicked(stage::Node* sender) override;

    stage::Node* getRoot() const { return m_root; }
    const char* className() const override { return "glazons::AskForAppRatingModal"; }

private:
    stage::Node* m_root = nullptr;
    bool m_answered = false;
};

} // namespace korvane::glazons
