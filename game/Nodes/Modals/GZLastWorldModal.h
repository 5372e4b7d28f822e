// After the last world: more worlds are coming, and the player may leave an e-mail address to be
// told. The address is checked, sent to the game server, and every address sent is remembered.
#pragma once

#include "game/Nodes/Modals/GZModalPattern.h"
#include "userinterface/Modals/Base/KVLastWorldModal.h"
#include "utility/KVCallbackFunction.h"
#include "utility/KVCallbackList.h"

#include <string>

namespace stage {
class TextField;
}

namespace korvane::glazons {

class LastWorldModal : public userinterface::LastWorldModal
{
public:
    static constexpr const char* kDataKeyUserMails = "kUserMails";
    static constexpr const char* kLayoutFile = "modals/ComingSoonModal.csb";
    // Longer texts are refused before any matching (no address is that long).
    static constexpr size_t kMaxMailLength = 254;

    static LastWorldModal* create();

    LastWorldModal() = default;
    ~LastWorldModal() override;

    bool init() override;

    // The whole text against the address pattern
    // ^[_a-zA-Z0-9-]+(.[_a-zA-Z0-9-]+)*@[a-zA-Z0-9-]+(.[a-zA-Z0-9-]+)*(.[a-zA-Z]{2,4})$ in which "." is any
    // character but a line break, as the regular expression reads it; in time linear in the length.
    static bool matchesMailPattern(const std::string& text);

    // 0: the keyboard opens for the field; 1: it closes.
    void textFieldEvent(stage::Node* sender, int type);
    // Shows the reason and answers false when the field's address cannot be sent.
    bool inputMailIsValid();
    void onSubmitMailClicked(stage::Node* sender);

    // The addresses sent, oldest first.
    static void saveMail(const std::string& mail);
    static bool mailAlreadySubmitted(const std::string& mail);
    static std::string getLastMail();

    stage::TextField* getTextField() const { return m_textField; }
    const char* className() const override { return "glazons::LastWorldModal"; }

protected:
    using SignupCallback = utility::CallbackFunction<void(bool)>;
    // Sends the address to the game server's sign-up.
    virtual void sendSignup(const std::string& mail, SignupCallback callback);

private:
    void scaleBackgrounds();
    void signupAnswered(const std::string& mail, bool success);

    WaitingModalHolder m_waiting;
    utility::CallbackList m_callbacks;
    stage::Node* m_root = nullptr;
    stage::Node* m_inputFieldBackground = nullptr;
    stage::Node* m_onShowIMEDestination = nullptr;
    stage::Node* m_onHideIMEDestination = nullptr;
    stage::TextField* m_textField = nullptr;
};

} // namespace korvane::glazons
