/*
 * Checks text templates, label localization, label shadows and sound constants with literal
 * expected values. Templates are tried on their own first, with the log captured so that a missing
 * argument shows up as a logged line and not only as leftover text. The localized cases then share
 * a small table of two entries, rebuilt before each test, and pass keys through the lookup and the
 * template step together, singly and over a whole node tree. The last test pins constants that
 * other data refers to by exact string or number.
 */
#include "game/GZAudioManager.h"
#include "game/Nodes/Modals/GZUIUtil.h"
#include "platform/stage/Counted.h"
#include "platform/stage/Node.h"
#include "platform/stage/Widgets.h"
#include "tests/support/KVLogCapture.h"
#include "utility/KVLocalize.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace korvane::test {
namespace {

using glazons::stringWithFormat;

// Counts the captured lines that mention the function by name, so unrelated log output does not
// disturb the expected number. The match is on the text alone, whatever else the line says.
int failedChecks(const LogCapture& log)
{
    int count = 0;
    for (const LogLine& line : log.lines())
        if (line.text.find("stringWithFormat") != std::string::npos)
            ++count;
    return count;
}

TEST(GlazonsTextTest, fillsPlaceholdersInOrderAndReportsMissingArgumentsOnce)
{
    struct Case
    {
        std::string format;
        std::vector<std::string> arguments;
        std::string expected;
        int checks;
    };
    // With "%@ of %@" and the single argument "3", the first placeholder becomes 3, the second
    // stays in the text and one line is logged. Surplus arguments are dropped without a log line,
    // and an empty argument still uses up its placeholder.
    const Case cases[] = {
        {"Level %@", {"12"}, "Level 12", 0},
        {"%@ of %@", {"3"}, "3 of %@", 1},
        // The first argument brings a placeholder of its own, which the second fills; the
        // format's own second placeholder is then the third one found.
        {"%@ and %@", {"a%@", "b"}, "ab and %@", 1},
        {"%", {"x"}, "%", 0},
        {"", {"x"}, "", 0},
        {"no placeholder", {"x", "y"}, "no placeholder", 0},
        {"%@", {"one", "two", "three"}, "one", 0},
        {"%@%@", {"", ""}, "", 0},
    };
    for (const Case& c : cases)
    {
        LogCapture log;
        EXPECT_EQ(stringWithFormat(c.format, c.arguments), c.expected) << c.format;
        EXPECT_EQ(failedChecks(log), c.checks) << c.format;
    }
}

class GlazonsLocalizedTreeTest : public testing::Test
{
protected:
    void SetUp() override
    {
        // The table is a singleton, so one left by an earlier test is dropped first; otherwise its
        // keys could answer the lookups expected to miss.
        utility::Localize::destroy();
        utility::Localize::init({});
        std::string line = "\"Play\" = \"Jouer\";";
        utility::Localize::getInstance()->addKeyValueLine(line);
        line = "\"Level %@\" = \"Niveau %@\";";
        utility::Localize::getInstance()->addKeyValueLine(line);
    }
    void TearDown() override { utility::Localize::destroy(); }
};

TEST_F(GlazonsLocalizedTreeTest, localizesEveryLabelOfATreeAndCountsMissingKeysToo)
{
    stage::Handle<stage::Node> root(stage::Node::create());
    stage::Text* play = stage::Text::create("Play", "Arial", 20);
    stage::Text* missing = stage::Text::create("Not in the table", "Arial", 20);
    stage::Node* group = stage::Node::create();
    stage::Text* level = stage::Text::create("Level %@", "Arial", 20);
    root->addChild(play);
    root->addChild(group);
    group->addChild(missing);
    group->addChild(level);

    // The count covers labels at any depth: one directly below the root and two below the group,
    // while the plain nodes add nothing. The argument 7 shows only in the label whose translation
    // has a placeholder.
    EXPECT_EQ(glazons::localizedWithNode(root.get(), {"7"}), 3);
    EXPECT_EQ(play->getString(), "Jouer");
    EXPECT_EQ(missing->getString(), "Not in the table");
    EXPECT_EQ(level->getString(), "Niveau 7");

    // The translated text is looked up again as a key; missing, it stays as it is.
    EXPECT_EQ(glazons::localizedWithLabel(play), "Jouer");
    EXPECT_EQ(glazons::localizedWithNode(group), 2);

    stage::Handle<stage::Node> bare(stage::Node::create());
    bare->addChild(stage::Node::create());
    EXPECT_EQ(glazons::localizedWithNode(bare.get()), 0);
    // A label at the root counts too.
    EXPECT_EQ(glazons::localizedWithNode(level), 1);
}

TEST_F(GlazonsLocalizedTreeTest, formatsALocalizedKeyAndGivesEveryLabelTheSameShadow)
{
    EXPECT_EQ(glazons::localizedWithFormat("Level %@", {"12"}), "Niveau 12");
    EXPECT_EQ(glazons::localizedWithString("Unknown key"), "Unknown key");

    // Two sizes, far apart, show that offset and blur do not scale with the font. The reddish text
    // colour likewise shows that the shadow's black is not taken from the label.
    for (float size : {12.0f, 48.0f})
    {
        stage::Handle<stage::Text> label(stage::Text::create("x", "Arial", size));
        label->setTextColor(stage::Rgba{200, 10, 10, 255});
        glazons::enableLabelShadow(label.get());
        ASSERT_TRUE(label->getLabel()->hasShadow());
        EXPECT_EQ(label->getLabel()->getShadowColor(), (stage::Rgba{0, 0, 0, 60}));
        EXPECT_EQ(label->getLabel()->getShadowOffset().width, 0.0f);
        EXPECT_EQ(label->getLabel()->getShadowOffset().height, -5.0f);
        EXPECT_EQ(label->getLabel()->getShadowBlurRadius(), 0);
    }
}

TEST(GlazonsSoundKeysTest, namesTheManifestEntriesAndGroupsTheScreensPlay)
{
    using glazons::AudioManager;
    EXPECT_STREQ(AudioManager::kAudioEffectButtonPress, "button_press");
    EXPECT_STREQ(AudioManager::kAudioEffectCannonLoad, "cannon_load");
    EXPECT_STREQ(AudioManager::kAudioEffectExclaimHotDiggityGlazons, "ex_hotdiggity");
    EXPECT_STREQ(AudioManager::kAudioEffectCappucinoFoam, "cappucino_foam");
    EXPECT_EQ(AudioManager::kAudioMusicGroupLevelLose, 4);
    EXPECT_EQ(AudioManager::kAudioEffectGroupMatch, 2);
    EXPECT_EQ(AudioManager::kAudioPreloadGroupLevel, 1);
}

} // namespace
} // namespace korvane::test
