// The game's message box: a title, a body text and one caption; either of its two buttons runs the
// OK callback and closes it.
#pragma once

#include "userinterface/Modals/Base/KVGenericMessageModal.h"

namespace stage {
class LabelProtocol;
}

namespace korvane::glazons {

class GenericModal : public userinterface::GenericMessageModal
{
public:
    static constexpr const char* kLayout = "modals/GenericModal.csb";
    static constexpr const char* kButtonsTexture = "Glazons/modalsv2/buttons/buttons.png";
    static constexpr const char* kModalsTexture = "Glazons/modalsv2/modals/modals.png";
    static constexpr const char* kCharacterSkeleton = "spine/modalCharacters/modal_nerd.json";
    static constexpr const char* kCharacterAtlas = "Glazons/Modal/settings/modal_nerd.atlas";

    // The texts are shown as given: callers localize them first where they want to.
    static GenericModal* create(const std::string& title, const std::string& text, const std::string& buttonCaption);

    GenericModal(const std::string& title, const std::string& text, const std::string& buttonCaption);

    bool init() override;
    void onEnter() override;
    void hideHeader();

    stage::Node* getRoot() const { return m_root; }
    const char* className() const override { return "glazons::GenericModal"; }

private:
    stage::Node* m_root = nullptr;
    stage::Node* m_titleLabel = nullptr;
    stage::Node* m_bodyLabel = nullptr;
    stage::Node* m_buttonLabel = nullptr;
    bool m_characterAdded = false;
};

} // namespace korvane::glazons
