// The rating question: its character, and each answer given once however often it is tapped.
#include "game/Nodes/Modals/GZAskForAppRatingModal.h"
#include "platform/skeleton/SkeletonAnimation.h"
#include "platform/stage/FileUtilities.h"
#include "platform/stage/SettingsStore.h"
#include "tests/game/Nodes/Modals/GZGameModalFixture.h"
#include "userinterface/Utility/KVAppRatings.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

namespace korvane::test {
namespace {

using glazons::AskForAppRatingModal;
using userinterface::AppRatings;

// Gives each test its own settings folder and a scripted rating environment, and puts both back
// afterwards. Tests read the opened links from opened instead of leaving the program.
class AskForAppRatingModalTest : public GameModalFixture
{
protected:
    AskForAppRatingModalTest()
    {
        // The rating's state lives in the settings of a folder of this test's own.
        char pattern[] = "/tmp/gz-rating-XXXXXX";
        // mkdtemp replaces the six X characters in place, so the pattern has to be a writable
        // array and not a string literal.
        if (mkdtemp(pattern) != nullptr)
            m_folder = pattern;
        // Read before the path is overwritten, because the destructor needs the old value to
        // restore it.
        m_previousWritable = stage::FileUtilities::getInstance().peekWritablePath();
        stage::FileUtilities::getInstance().setWritablePath(m_folder + "/");
        // Has to follow the path change, otherwise the settings in memory would still be those of
        // the previous folder.
        stage::SettingsStore::getInstance().reload();
        AppRatings::Environment environment;
        environment.appVersion = [] { return std::string("2.0.0"); };
        environment.appStoreUrl = [] { return std::string("market://details?id=app"); };
        // The lambda holds a pointer to this fixture, so the environment must not outlive it.
        environment.openUrl = [this](const std::string& url) { opened.push_back(url); };
        AppRatings::setEnvironment(environment);
    }
    ~AskForAppRatingModalTest() override
    {
        // Goes first, while the opened list that the environment's lambda writes to still exists.
        AppRatings::resetEnvironment();
        stage::FileUtilities::getInstance().setWritablePath(m_previousWritable);
        stage::SettingsStore::getInstance().reload();
        std::error_code ignored;
        // The overload with an error code reports a failed removal without throwing a filesystem
        // error, which would end the program if it left a destructor.
        std::filesystem::remove_all(m_folder, ignored);
    }

    std::vector<std::string> opened;
    std::string m_folder;
    std::string m_previousWritable;
};

struct AnswerCase
{
    bool askAgain;
    // Name of the button's node. It also decides the expected outcome, since only "yesButton"
    // should open the store page.
    const char* button;
};

class RatingAnswerTest : public AskForAppRatingModalTest, public ::testing::WithParamInterface<AnswerCase>
{
};

TEST_P(RatingAnswerTest, eachAnswerIsGivenOnceAndClosesTheQuestion)
{
    const AnswerCase& c = GetParam();
    ASSERT_TRUE(AppRatings::askForRating());
    AskForAppRatingModal* question = AskForAppRatingModal::create(c.askAgain);
    ASSERT_NE(question, nullptr);
    // Keeps the question alive after the queue lets it go, so its parent can still be read once it
    // has closed.
    stage::Handle<AskForAppRatingModal> held(question);
    queue().pushModal(question);
    host.step();

    auto* nerd = dynamic_cast<skeleton::SkeletonAnimation*>(find(question, "characterSpineAnchor")->getChildren().at(0));
    ASSERT_NE(nerd, nullptr);
    EXPECT_EQ(nerd->getCurrent(0)->getAnimationName(), "1st_animation");
    settle(2.5); // past "1st_animation" and "2nd_animation"
    EXPECT_EQ(nerd->getCurrent(0)->getAnimationName(), "loop");

    stage::Node* button = find(question, c.button);
    tap(button);
    host.advance(0.6); // past the button's press delay, while the question slides out
    // A second answer must change nothing: the link list would otherwise hold two entries after
    // yes, and the attempts would stand at 2 after no.
    tap(button);
    settle();
    EXPECT_EQ(question->getParent(), nullptr);
    EXPECT_TRUE(queue().getShownModals(scene.get()).empty());
    const bool yes = std::string(c.button) == "yesButton";
    EXPECT_EQ(opened, yes ? std::vector<std::string>{"market://details?id=app"} : std::vector<std::string>{});
    EXPECT_EQ(stage::SettingsStore::getInstance().getBool(AppRatings::kKeyIsRated, false), yes);
    EXPECT_EQ(stage::SettingsStore::getInstance().getInt(AppRatings::kKeyAttempts, 0), yes ? 0 : 1);
    EXPECT_FALSE(AppRatings::askForRating()) << "neither answer asks again at once";
}

INSTANTIATE_TEST_SUITE_P(Answers, RatingAnswerTest,
                         ::testing::Values(AnswerCase{false, "yesButton"}, AnswerCase{true, "yesButton"},
                                           AnswerCase{false, "noButton"}),
                         [](const ::testing::TestParamInfo<AnswerCase>& info) {
                             // Test names may hold only letters, digits and underscores and must
                             // differ, which gives yesButton_first, yesButton_again and
                             // noButton_first.
                             return std::string(info.param.button) + (info.param.askAgain ? "_again" : "_first");
                         });

TEST_F(AskForAppRatingModalTest, withoutItsLayoutTheQuestionIsNotMade)
{
    // Replaces both roots set by the fixture with data/assets alone, so a layout that lives under
    // assets/files can't be found and create has to return null.
    platform::files::setSearchRoots({std::string(KV_TEST_SOURCE_DIR) + "/data/assets"});
    LogCapture capture;
    EXPECT_EQ(AskForAppRatingModal::create(false), nullptr);
}

} // namespace
} // namespace korvane::test
