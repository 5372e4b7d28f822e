// The e-mail sign-up after the last world: which addresses pass the pattern (the same as the regular
// expression, in linear time), the reasons shown for the others, the addresses remembered in order,
// the field's move while the keyboard shows, and a sign-up that fails.
#include "data/KVDataManager.h"
#include "game/Nodes/GZCreateAndInit.h"
#include "game/Nodes/GZModalFactory.h"
#include "game/Nodes/Modals/GZLastWorldModal.h"
#include "game/Nodes/Modals/GZWaitingModal.h"
#include "platform/stage/Widgets.h"
#include "tests/game/Nodes/Modals/GZGameModalFixture.h"
#include "userinterface/KVUserInterfaceServiceLocator.h"

#include <random>
#include <regex>

namespace korvane::test {
namespace {

using glazons::LastWorldModal;

// The game server's sign-up as the test answers it.
class TestLastWorldModal : public LastWorldModal
{
public:
    // Borrowed from the fixture and null until open() sets it. A request made while it is null
    // still stores its callback but is not recorded.
    std::vector<std::string>* sent = nullptr;
    // The callback of the latest request. A test answers for the server by calling it with true or
    // false, so an address must have been accepted for sending first.
    SignupCallback pending;

protected:
    // Nothing is answered here: the request stays open until the test calls pending, which lets a
    // test press the button again in between.
    void sendSignup(const std::string& mail, SignupCallback callback) override
    {
        if (sent != nullptr)
            sent->push_back(mail);
        pending = std::move(callback);
    }
};

class LastWorldModalTest : public GameModalFixture
{
protected:
    void SetUp() override
    {
        // The data manager is a singleton, so an address stored by one test would otherwise appear
        // in the next one's field.
        data::DataManager::getInstance()->clear();
        if (userinterface::UserInterfaceServiceLocator::isInitialized())
            userinterface::UserInterfaceServiceLocator::destroy();
        userinterface::UserInterfaceServiceLocator::init(new glazons::ModalFactory(), nullptr, nullptr, nullptr);
    }
    void TearDown() override
    {
        // The dialogs go first, while the services and the stored data they were opened with still
        // exist.
        disposeShownModals();
        if (userinterface::UserInterfaceServiceLocator::isInitialized())
            userinterface::UserInterfaceServiceLocator::destroy();
        data::DataManager::getInstance()->clear();
    }

    // Returns null after a recorded failure, because an ASSERT cannot be used in a function that
    // returns a value. Callers assert on the result themselves.
    TestLastWorldModal* open()
    {
        auto* modal = glazons::createAndInit<TestLastWorldModal>();
        EXPECT_NE(modal, nullptr);
        if (modal == nullptr)
            return nullptr;
        modal->sent = &sent;
        queue().pushModal(modal);
        settle();
        return modal;
    }

    // The texts of the dialogs shown over the sign-up, newest last.
    std::vector<std::string> messages()
    {
        std::vector<std::string> texts;
        // The sign-up is skipped by its type, and a dialog without a bodyLabel adds nothing. An
        // empty result therefore means no message, not necessarily no other dialog.
        for (userinterface::Modal* modal : queue().getShownModals(scene.get()))
            if (dynamic_cast<LastWorldModal*>(modal) == nullptr)
                if (stage::Node* body = find(dynamic_cast<stage::Node*>(modal), "bodyLabel"))
                    texts.push_back(textOf(body));
        return texts;
    }

    void closeMessages()
    {
        for (userinterface::Modal* modal : queue().getShownModals(scene.get()))
            if (dynamic_cast<LastWorldModal*>(modal) == nullptr)
                modal->hideModal(false);
        settle();
    }

    // A missing key, or a value that is not a vector, reads as no addresses.
    std::vector<std::string> storedMails()
    {
        std::vector<std::string> mails;
        const data::Value& stored = data::DataManager::getInstance()->getValue(LastWorldModal::kDataKeyUserMails);
        if (stored.getType() == data::Value::kVector)
            for (auto it = stored.vectorBegin(); it != stored.vectorEnd(); ++it)
                mails.push_back(it->asString());
        return mails;
    }

    // Compares addresses without touching the dialog, so it can be asked about one that has
    // already closed.
    bool isShown(LastWorldModal* modal)
    {
        for (userinterface::Modal* shown : queue().getShownModals(scene.get()))
            if (shown == modal)
                return true;
        return false;
    }

    // Kept in the fixture so that it gathers the requests of several dialogs opened in one test.
    std::vector<std::string> sent;
};

TEST(LastWorldMailPatternTest, acceptsWhatTheRegularExpressionAcceptsWithTheDotAsAnyCharacter)
{
    struct Case
    {
        std::string text;
        bool valid;
    };
    const Case cases[] = {
        {"john.doe@mail.example.com", true},
        {"a_b-c@d-e.org", true},
        // "." stands for any character: no dot is needed after the at sign.
        {"x@bcom", true},
        {"x@b!com", true},
        {"a@b.co", true},
        {"a@b.info", true},
        // An address ending in a dot and one letter.
        {"a@b.c", false},
        {"a@b.abcde5", false},
        {"@b.com", false},
        {"a@.com", false},
        {"a b@c.com", true},
        {"a\n@b.com", false},
        {"a@b\n.com", false},
        {"", false},
        {std::string(32, 'a') + "!", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(LastWorldModal::matchesMailPattern(c.text), c.valid) << c.text;
}

TEST(LastWorldMailPatternTest, agreesWithTheRegularExpressionOnEveryShortText)
{
    // In this grammar "." does not match a line break, which is why the table above refuses
    // addresses with "\n".
    const std::regex pattern("^[_a-zA-Z0-9-]+(.[_a-zA-Z0-9-]+)*@[a-zA-Z0-9-]+(.[a-zA-Z0-9-]+)*(.[a-zA-Z]{2,4})$",
                             std::regex::ECMAScript);
    // Covers each kind of character the pattern tells apart: letters, digits, the underscore
    // allowed only before the at sign, the hyphen, the dot, the at sign, a character outside the
    // sets and a line break.
    const std::string alphabet = "ab1_-.@!\nZ";
    // A fixed seed gives the same texts on each run, so a mismatch can be repeated.
    std::mt19937 random(7);
    for (int i = 0; i < 20000; ++i)
    {
        std::string text;
        // Lengths run from 0 to 10, which includes the empty text and keeps the backtracking of
        // std::regex small.
        const size_t length = random() % 11;
        for (size_t k = 0; k < length; ++k)
            text.push_back(alphabet[random() % alphabet.size()]);
        ASSERT_EQ(LastWorldModal::matchesMailPattern(text), std::regex_match(text, pattern)) << "\"" << text << "\"";
    }
}

TEST_F(LastWorldModalTest, refusesEachBadAddressWithItsReasonBeforeAnyRequest)
{
    data::Value saved(data::Value::kVector);
    saved.pushBack(data::Value("old@mail.com"));
    data::DataManager::getInstance()->setValue(LastWorldModal::kDataKeyUserMails, saved);
    struct Case
    {
        std::string text;
        const char* message;
    };
    // The 250 letters with "@b.com" make 256 characters that do fit the pattern, so that refusal
    // cannot come from the pattern.
    const Case cases[] = {
        {"", "Click on the input field to write down your mail"},
        {"a@b.c", "Invalid mail"},
        {std::string(250, 'a') + "@b.com", "Invalid mail"},
        {"old@mail.com", "This mail is already saved"},
    };
    TestLastWorldModal* modal = open();
    ASSERT_NE(modal, nullptr);
    for (const Case& c : cases)
    {
        modal->getTextField()->setString(c.text);
        modal->onSubmitMailClicked(nullptr);
        settle();
        // Exactly one message is expected, so each is closed before the next case.
        EXPECT_EQ(messages(), std::vector<std::string>{c.message}) << c.text;
        closeMessages();
    }
    EXPECT_TRUE(sent.empty());
}

TEST_F(LastWorldModalTest, startsWithTheLastAddressAndStoresEachSignupInOrder)
{
    TestLastWorldModal* first = open();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->getTextField()->getString(), "");
    first->getTextField()->setString("one@mail.com");
    first->onSubmitMailClicked(nullptr);
    first->pending(true);
    settle();
    EXPECT_FALSE(isShown(first));

    TestLastWorldModal* second = open();
    ASSERT_NE(second, nullptr);
    // The stored address fills the new field. Submitting it unchanged is refused as a duplicate.
    EXPECT_EQ(second->getTextField()->getString(), "one@mail.com");
    second->onSubmitMailClicked(nullptr);
    settle();
    EXPECT_EQ(messages(), std::vector<std::string>{"This mail is already saved"});
    closeMessages();
    second->getTextField()->setString("two@mail.com");
    second->onSubmitMailClicked(nullptr);
    second->pending(true);
    settle();
    EXPECT_EQ(storedMails(), (std::vector<std::string>{"one@mail.com", "two@mail.com"}));
    // Two requests for three presses: the duplicate was not sent.
    EXPECT_EQ(sent, (std::vector<std::string>{"one@mail.com", "two@mail.com"}));
}

TEST_F(LastWorldModalTest, aFailedSignupStoresNothingAndKeepsTheDialog)
{
    TestLastWorldModal* modal = open();
    ASSERT_NE(modal, nullptr);
    modal->getTextField()->setString("new@mail.com");
    modal->onSubmitMailClicked(nullptr);
    // A second press while the answer is awaited sends nothing more.
    modal->onSubmitMailClicked(nullptr);
    modal->pending(false);
    settle();
    EXPECT_EQ(sent.size(), 1u);
    EXPECT_TRUE(storedMails().empty());
    EXPECT_TRUE(isShown(modal));
    EXPECT_EQ(messages(), std::vector<std::string>{"There was an error with that email!"});
}

TEST_F(LastWorldModalTest, theFieldRisesWhileTheKeyboardShows)
{
    TestLastWorldModal* modal = open();
    ASSERT_NE(modal, nullptr);
    stage::Node* field = find(modal, "inputFieldBackground");
    stage::Node* up = find(modal, "onShowIMEDestination");
    stage::Node* down = find(modal, "onHideIMEDestination");
    ASSERT_NE(field, nullptr);
    EXPECT_EQ(up->getOpacity(), 0);
    modal->getTextField()->setFocused(true);
    settle();
    EXPECT_EQ(field->getParent(), up);
    EXPECT_EQ(up->getOpacity(), 255);
    modal->getTextField()->setFocused(false);
    // Checked without settling: losing the focus moves the field back within the call.
    EXPECT_EQ(field->getParent(), down);
    EXPECT_EQ(up->getOpacity(), 0);
}

} // namespace
} // namespace korvane::test
