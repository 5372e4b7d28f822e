/*
 * Asks the player for a mail address, signs it up with the game server and remembers it. A press
 * on submit goes through inputMailIsValid to sendSignup, and the answer arrives in signupAnswered,
 * which saves the address and closes the dialog on success. The saved list under kDataKeyUserMails
 * prefills the field the next time and stops an address from being sent twice. Init also starts a
 * timed opening scene, and textFieldEvent moves the input box while the field is being edited.
 */
#include "game/Nodes/Modals/GZLastWorldModal.h"

#include "data/KVDataManager.h"
#include "game/Controllers/UI/GZHudSupport.h"
#include "game/Nodes/GZButtonConfig.h"
#include "game/Nodes/GZCreateAndInit.h"
#include "game/Nodes/Modals/GZUIUtil.h"
#include "game/Nodes/Modals/GZWaitingModal.h"
#include "network/KVGameServerSessionManager.h"
#include "platform/stage/Actions.h"
#include "platform/stage/Widgets.h"
#include "userinterface/Nodes/Base/KVButton.h"

#include <cstdint>

namespace korvane::glazons {

namespace {

// The underscore is left out on purpose of both uses: the matcher adds it for the part before "@",
// and the domain does not take it.
bool isNameChar(unsigned char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-';
}

bool isLetter(unsigned char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

// "." of the pattern: every character but the line breaks.
bool isAny(unsigned char c) { return c != '\n' && c != '\r'; }

// The pattern's states, one bit each; several are live at once where "." could stand for a name
// character too.
enum : uint32_t
{
    kLocalFirst = 1u << 0,   // expects the first character of the local part
    kLocal = 1u << 1,        // inside a run of the local part
    kLocalAfterDot = 1u << 2, // after a "." of the local part: a run must follow
    kDomainFirst = 1u << 3,  // after "@"
    kDomain = 1u << 4,       // inside a run of the domain
    // A "." inside the domain has been read, and another run has to follow.
    kDomainAfterDot = 1u << 5,
    kTopAfterDot = 1u << 6,  // after the "." before the last two to four letters
    kTop1 = 1u << 7,
    kTop2 = 1u << 8,
    kTop3 = 1u << 9,
    // No step leads on from here, so a fifth letter ends this reading of the text.
    kTop4 = 1u << 10,
};

} // namespace

bool LastWorldModal::matchesMailPattern(const std::string& text)
{
    uint32_t states = kLocalFirst;
    for (const char ch : text)
    {
        const auto c = static_cast<unsigned char>(ch);
        const bool localChar = isNameChar(c) || c == '_';
        // Built from the old states alone: writing into states directly would let one character
        // take several steps.
        uint32_t next = 0;
        if ((states & (kLocalFirst | kLocal | kLocalAfterDot)) && localChar)
            next |= kLocal;
        if (states & kLocal)
        {
            if (isAny(c))
                next |= kLocalAfterDot;
            if (c == '@')
                next |= kDomainFirst;
        }
        if ((states & (kDomainFirst | kDomain | kDomainAfterDot)) && isNameChar(c))
            next |= kDomain;
        // The character may also have extended the domain just above; both readings stay live
        // until later characters decide.
        if ((states & kDomain) && isAny(c))
            next |= kDomainAfterDot | kTopAfterDot;
        if (isLetter(c))
        {
            if (states & kTopAfterDot)
                next |= kTop1;
            if (states & kTop1)
                next |= kTop2;
            if (states & kTop2)
                next |= kTop3;
            if (states & kTop3)
                next |= kTop4;
        }
        states = next;
        // With no reading left, no later character can bring one back: a text that starts with "@"
        // ends here at once.
        if (states == 0)
            return false;
    }
    return (states & (kTop2 | kTop3 | kTop4)) != 0;
}

LastWorldModal* LastWorldModal::create() { return createAndInit<LastWorldModal>(); }

LastWorldModal::~LastWorldModal() = default;

bool LastWorldModal::init()
{
    if (!userinterface::LastWorldModal::init())
        return false;
    m_root = loadModalLayout(this, kLayoutFile);
    if (m_root == nullptr)
        return false;
    scaleBackgrounds();

    m_inputFieldBackground = findNamedNode(m_root, "inputFieldBackground");
    m_onShowIMEDestination = findNamedNode(m_root, "onShowIMEDestination");
    m_onHideIMEDestination = findNamedNode(m_root, "onHideIMEDestination");
    // Starts invisible; textFieldEvent fades it in when the field is attached.
    if (m_onShowIMEDestination != nullptr)
        m_onShowIMEDestination->setOpacity(0);
    m_textField = dynamic_cast<stage::TextField*>(findNamedNode(m_root, "textField"));
    if (m_textField != nullptr)
    {
        m_textField->setEventListener([this](stage::TextField* sender, stage::TextField::EventType type) {
            textFieldEvent(sender, static_cast<int>(type));
        });
        // With nothing saved yet this is an empty text.
        m_textField->setString(getLastMail());
    }

    stage::Node* mugWaiting = findNamedNode(m_root, "mugWaiting");
    stage::Node* mugSpeaking = findNamedNode(m_root, "mugSpeaking");
    stage::Node* speechBubble = findNamedNode(m_root, "speechBubbleNode");
    stage::Node* bluePanel = findNamedNode(m_root, "bluePanel");
    stage::Node* yellowPanel = findNamedNode(m_root, "yellowPanel");
    stage::Node* yellowDestination = findNamedNode(m_root, "yellowPanelDestination");
    stage::Node* blueDestination = findNamedNode(m_root, "bluePanelDestination");
    if (userinterface::Button* back = wireButton(m_root, "backButton", [this](stage::Node* sender) { onCloseClicked(sender); }))
        configButton(back, kButtonConfigHome);
    wireButton(m_root, "submitButton", [this](stage::Node* sender) { onSubmitMailClicked(sender); });
    // The mug and the bubble have to start invisible for their fade-ins below to show.
    if (mugSpeaking != nullptr)
        mugSpeaking->setOpacity(0);
    if (speechBubble != nullptr)
        speechBubble->setOpacity(0);

    // The opening scene: the mug stops waiting and speaks while the panels slide in.
    if (bluePanel != nullptr && blueDestination != nullptr)
        bluePanel->runAction(stage::Sequence::create(
            {stage::Delay::create(1.0f), stage::MoveTo::create(1.0f, blueDestination->getPosition())}));
    if (mugWaiting != nullptr)
        mugWaiting->runAction(stage::Sequence::create({stage::Delay::create(1.0f), stage::FadeOut::create(1.0f)}));
    if (mugSpeaking != nullptr)
        mugSpeaking->runAction(stage::Sequence::create({stage::Delay::create(1.0f), stage::FadeIn::create(1.0f)}));
    if (speechBubble != nullptr)
    {
        // The two actions run side by side, so both delays count from the same start: the bubble
        // fades in from second 2 to 3 and out from 6 to 7. In a single sequence the second delay
        // would have to be 3.
        speechBubble->runAction(stage::Sequence::create({stage::Delay::create(2.0f), stage::FadeIn::create(1.0f)}));
        speechBubble->runAction(stage::Sequence::create({stage::Delay::create(6.0f), stage::FadeOut::create(1.0f)}));
    }
    if (yellowPanel != nullptr && yellowDestination != nullptr)
        yellowPanel->runAction(stage::Sequence::create(
            {stage::Delay::create(3.0f), stage::MoveTo::create(1.0f, yellowDestination->getPosition())}));

    localizedWithNode(m_root);
    return true;
}

void LastWorldModal::scaleBackgrounds()
{
    // The qualifier is needed because this method hides the free function of the same name.
    glazons::scaleBackgrounds(m_root, {"bluePanelScalable", "yellowPanel", "backgroundPanel"});
}

void LastWorldModal::textFieldEvent(stage::Node* sender, int type)
{
    (void)sender;
    if (m_inputFieldBackground == nullptr || m_onShowIMEDestination == nullptr || m_onHideIMEDestination == nullptr)
        return;
    stage::Node* target = nullptr;
    if (type == static_cast<int>(stage::TextField::EventType::Attach))
        target = m_onShowIMEDestination;
    else if (type == static_cast<int>(stage::TextField::EventType::Detach))
        target = m_onHideIMEDestination;
    // Events other than attach and detach leave the box where it is.
    if (target == nullptr)
        return;
    // Changing the parent is what moves the box; its own position is not touched here.
    if (m_inputFieldBackground->getParent() != target)
    {
        // Kept alive while it changes parent.
        stage::Handle<stage::Node> keep(m_inputFieldBackground);
        m_inputFieldBackground->removeFromParent(false);
        target->addChild(m_inputFieldBackground);
    }
    if (target == m_onShowIMEDestination)
        m_onShowIMEDestination->runAction(stage::FadeIn::create(0.5f));
    else
    {
        // A fade-in still running would go on raising the opacity after it is set to 0.
        m_onShowIMEDestination->stopAllActions();
        m_onShowIMEDestination->setOpacity(0);
    }
}

bool LastWorldModal::inputMailIsValid()
{
    const std::string mail = m_textField != nullptr ? m_textField->getString() : std::string();
    std::string message;
    // The checks run from cheap to costly, and the first that fails picks the message: an empty
    // field gets a hint and not an error, and the saved list is searched only for a well-formed
    // address.
    if (mail.empty())
        message = localizedWithString("Click on the input field to write down your mail");
    else if (mail.size() > kMaxMailLength || !matchesMailPattern(mail))
        message = localizedWithString("Invalid mail");
    else if (mailAlreadySubmitted(mail))
        message = localizedWithString("This mail is already saved");
    if (message.empty())
        return true;
    pushHudMessage("", message, localizedWithString("OK"));
    return false;
}

void LastWorldModal::onSubmitMailClicked(stage::Node* sender)
{
    (void)sender;
    // The waiting test comes first, so a second press during a signup neither sends again nor
    // brings up a message.
    if (m_waiting.isWaiting() || !inputMailIsValid())
        return;
    // The field exists at this point, since without one the address would be empty and already
    // refused.
    const std::string mail = m_textField->getString();
    m_waiting.show();
    // The callback keeps its own copy of the address, so the one that was sent is saved even if
    // the field has changed since.
    sendSignup(mail, m_callbacks.create<void(bool)>([this, mail](bool success) { signupAnswered(mail, success); }));
}

void LastWorldModal::sendSignup(const std::string& mail, SignupCallback callback)
{
    network::GameServerSessionManager::getInstance()->getSocialService().emailSignup(mail, std::move(callback));
}

void LastWorldModal::signupAnswered(const std::string& mail, bool success)
{
    m_waiting.hide();
    // On failure nothing is saved and the dialog stays open, so the same address can be sent
    // again.
    if (!success)
    {
        pushHudMessage(localizedWithString("Oops!"), localizedWithString("There was an error with that email!"),
                    localizedWithString("OK"));
        return;
    }
    saveMail(mail);
    hideModal(false);
}

void LastWorldModal::saveMail(const std::string& mail)
{
    data::DataManager* store = data::DataManager::getInstance();
    data::Value mails = store->getValue(kDataKeyUserMails);
    // A missing entry, or one of another type, is replaced by an empty list.
    if (mails.getType() != data::Value::kVector)
        mails = data::Value(data::Value::kVector);
    // Added at the end, where getLastMail looks for the newest address.
    mails.pushBack(data::Value(mail));
    store->setValue(kDataKeyUserMails, std::move(mails));
}

bool LastWorldModal::mailAlreadySubmitted(const std::string& mail)
{
    const data::Value& mails = data::DataManager::getInstance()->getValue(kDataKeyUserMails);
    if (mails.getType() != data::Value::kVector)
        return false;
    for (auto it = mails.vectorBegin(); it != mails.vectorEnd(); ++it)
        if (it->getType() == data::Value::kString && it->asString() == mail)
            return true;
    return false;
}

std::string LastWorldModal::getLastMail()
{
    const data::Value& mails = data::DataManager::getInstance()->getValue(kDataKeyUserMails);
    // An empty list has to be caught before the step back from its end below.
    if (mails.getType() != data::Value::kVector || mails.vectorBegin() == mails.vectorEnd())
        return std::string();
    const data::Value& last = *(mails.vectorEnd() - 1);
    return last.getType() == data::Value::kString ? last.asString() : std::string();
}

} // namespace korvane::glazons
