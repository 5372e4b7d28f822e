// The blocking spinner shown while a dialog or controller waits for a server, store or social
// answer. Its owner pushes it and hides it once; a hide after the back key closed it, or a second
// hide, does nothing.
#pragma once

#include "userinterface/Modals/Base/KVDefaultModal.h"

namespace korvane::glazons {

class WaitingModal : public userinterface::DefaultModal
{
public:
    static constexpr const char* kSkeleton = "spine/Loading.json";
    static constexpr const char* kAtlas = "Glazons/effects/Loading.atlas";

    static WaitingModal* create();

    WaitingModal();

    void onEnter() override;
    void onAfterHide() override;
    void hide();

    bool isHidden() const { return m_hidden; }
    std::string getContextName() const override { return "WaitingModal"; }
    const char* className() const override { return "glazons::WaitingModal"; }

private:
    bool m_hidden = false;
    bool m_spinnerAdded = false;
};

} // namespace korvane::glazons
