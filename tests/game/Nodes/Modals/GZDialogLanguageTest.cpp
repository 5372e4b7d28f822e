// The game's dialogs speak the player's language: the texts of their layouts go through the table of
// localized texts when they open (here a table that knows no key, so each looked-up text shows the
// table's marker for a missing translation).
#include "game/GZLocalNotificationHelper.h"
#include "game/Nodes/Modals/GZAskForLivesSentModal.h"
#include "game/Nodes/Modals/GZAskForNotificationsModal.h"
#include "game/Nodes/Modals/GZGlazonKeyRewardModal.h"
#include "game/Nodes/Modals/GZLevelPauseModal.h"
#include "game/Nodes/Modals/GZWorldLockedModal.h"
#include "tests/game/Nodes/Modals/GZGameModalFixture.h"
#include "utility/KVLocalize.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace korvane::test {
namespace {

class DialogLanguageTest : public GameModalFixture
{
protected:
    DialogLanguageTest()
    {
        utility::Localize::destroy();
        utility::Localize::init({});
        utility::Localize::getInstance()->setShowErrorUntranslated(true);
        // The notifications question tells the notification helper it was asked, as the start-up
        // makes one before any dialog shows.
        glazons::LocalNotificationHelper::init();
    }
    ~DialogLanguageTest() override
    {
        glazons::LocalNotificationHelper::destroy();
        utility::Localize::destroy();
    }

    static void textsBelow(stage::Node* node, std::vector<std::string>& texts)
    {
        if (auto* label = dynamic_cast<stage::LabelProtocol*>(node))
            texts.push_back(label->getString());
        for (stage::Node* child : node->getChildren())
            textsBelow(child, texts);
    }
};

TEST_F(DialogLanguageTest, eachDialogShowsItsTextsInThePlayersLanguage)
{
    struct Row
    {
        const char* dialog;
        std::function<userinterface::DefaultModal*()> make;
    };
    const Row rows[] = {
        {"world locked", [] { return glazons::WorldLockedModal::create(); }},
        {"key reward", [] { return glazons::GlazonKeyRewardModal::create(2); }},
        {"lives asked", [] { return glazons::AskForLivesSentModal::create(); }},
        {"notifications", [] { return glazons::AskForNotificationsModal::create(); }},
        {"pause", [] { return glazons::LevelPauseModal::create(nullptr); }},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.dialog);
        userinterface::DefaultModal* dialog = row.make();
        ASSERT_NE(dialog, nullptr);
        stage::Handle<userinterface::DefaultModal> held(dialog);
        queue().pushModal(dialog);
        settle();
        std::vector<std::string> texts;
        textsBelow(dialog, texts);
        ASSERT_FALSE(texts.empty());
        size_t translated = 0;
        for (const std::string& text : texts)
            if (text.find(utility::Localize::kNotFoundText) != std::string::npos)
                ++translated;
        EXPECT_GT(translated, 0u) << "no text went through the table";
        dialog->hideModal(true);
        settle();
    }
}

} // namespace
} // namespace korvane::test
