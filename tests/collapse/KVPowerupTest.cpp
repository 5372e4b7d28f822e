/*
 * Checks the powerup classes piece by piece, without playing out a board: what each kind reports
 * about itself, which rotations it draws, what the factory makes from a name, which trigger event
 * it builds and under which key the history counts it. Apart from the test of line letters, each
 * test keeps a ScenarioEngine alive while it runs, because random rotations and the history depend
 * on the installed engine. Kinds are told apart by the address of their class's static s_type, not
 * by text. The history tests clear the shared DataManager first, then count by type tag and read
 * back by key string, which ties each tag to its saved name.
 */
#include "collapse/DataModels/Board/KVBoardGeometry.h"
#include "collapse/KVBoxerPowerup.h"
#include "collapse/KVColorBombPowerup.h"
#include "collapse/KVDoubleColorBombPowerup.h"
#include "collapse/KVLinearPowerup.h"
#include "collapse/KVManualAllDirectionsPowerup.h"
#include "collapse/KVManualFatLinearPowerup.h"
#include "collapse/KVManualLinearPowerup.h"
#include "collapse/KVManualMultipleLinearPowerup.h"
#include "collapse/KVMultipleLinearPowerup.h"
#include "collapse/KVSecretAgentPowerup.h"
#include "collapse/KVStagedBoxerPowerup.h"
#include "collapse/KVTriggerBoxerPowerupEvent.h"
#include "collapse/KVTriggerColorBombPowerupEvent.h"
#include "collapse/KVTriggerLinearPowerupEvent.h"
#include "collapse/KVTriggerMultipleLinearPowerupEvent.h"
#include "collapse/KVTriggerSecretAgentPowerupEvent.h"
#include "collapse/KVTriggerStagedBoxerPowerupEvent.h"
#include "collapse/KVTriggerColorBombBoxerSwapEvent.h"
#include "collapse/KVTriggerColorBombLinearSwapEvent.h"
#include "collapse/KVTriggerColorBombLinearSwapEventV2.h"
#include "collapse/KVTriggerColorBombManualAllDirectionsSwapEvent.h"
#include "collapse/KVTriggerColorBombManualLinearSwapEvent.h"
#include "collapse/KVTriggerColorBombManualMultipleLinearSwapEvent.h"
#include "collapse/KVTriggerColorBombMultipleLinearSwapEvent.h"
#include "collapse/KVTriggerColorBombSecretAgentSwapEvent.h"
#include "collapse/KVTriggerColorBombStagedBoxerSwapEvent.h"
#include "collapse/KVTriggerDelayedBoxerPowerupEvent.h"
#include "collapse/KVTriggerDelayedLinearPowerupEvent.h"
#include "collapse/KVTriggerDoubleColorBombPowerupEvent.h"
#include "collapse/KVTriggerDoubleLinearPowerupEvent.h"
#include "collapse/KVTriggerDoubleSecretAgentPowerupEvent.h"
#include "collapse/KVTriggerDoubleStagedBoxerPowerupEvent.h"
#include "collapse/KVTriggerDoubleTriLinearPowerupEvent.h"
#include "collapse/KVTriggerFatLinearPowerupEvent.h"
#include "collapse/KVTriggerManualAllDirectionsPowerupEvent.h"
#include "collapse/KVTriggerManualFatLinearPowerupEvent.h"
#include "collapse/KVTriggerManualLinearPowerupEvent.h"
#include "collapse/KVTriggerManualMultipleLinearPowerupEvent.h"
#include "collapse/KVTriggerMaxLengthSecretAgentPowerupEvent.h"
#include "collapse/KVTriggerMultipleSecretAgentPowerupEvent.h"
#include "collapse/KVTriggerTriLinearPowerupEvent.h"
#include "data/KVDataManager.h"
#include "tests/collapse/KVBoardScenario.h"

#include <gtest/gtest.h>

#include <map>
#include <set>

using namespace korvane::collapse;
using korvane::test::ScenarioEngine;

// Runs one table of eleven kinds through the same checks. A new kind needs a row here, with a tag
// of its own.
TEST(PowerupTest, everyKindAnswersItsKeyLetterTagAndWhetherItStripsTheColour)
{
    struct Case
    {
        std::shared_ptr<Powerup> powerup;
        std::string key;
        // What the powerup gives when converted to char. For lines it depends on the rotation, so
        // the rows pass rotations explicitly.
        char letter;
        // Compared by address, so it must point at the class's own static tag.
        const Powerup::Type* type;
        // True when the piece must lose its colour on receiving the powerup: the two colour bombs
        // and the four manual kinds.
        bool strips;
    };
    ScenarioEngine engine;
    // Keys do not always follow the class name: ManualFatLinearPowerup answers "manual-colorbomb"
    // and ManualAllDirectionsPowerup "manual-secret-agent". The four manual kinds share the letter
    // 'm', so a letter alone does not identify a kind, while keys and tags do.
    const Case cases[] = {
        {std::make_shared<LinearPowerup>(0u), "stinger", '|', &LinearPowerup::s_type, false},
        {std::make_shared<MultipleLinearPowerup>(std::vector<uint32_t>{0, 1}), "multiple-stinger", '+',
         &MultipleLinearPowerup::s_type, false},
        {std::make_shared<BoxerPowerup>(), "boxer", '^', &BoxerPowerup::s_type, false},
        {std::make_shared<StagedBoxerPowerup>(2), "staged-boxer", '}', &StagedBoxerPowerup::s_type, false},
        {std::make_shared<SecretAgentPowerup>(1), "secret-agent", '*', &SecretAgentPowerup::s_type, false},
        {std::make_shared<ColorBombPowerup>(), "color-bomb", '@', &ColorBombPowerup::s_type, true},
        {std::make_shared<DoubleColorBombPowerup>(), "double-color-bomb", 'd', &DoubleColorBombPowerup::s_type, true},
        {std::make_shared<ManualLinearPowerup>(), "manual-linear", 'm', &ManualLinearPowerup::s_type, true},
        {std::make_shared<ManualFatLinearPowerup>(), "manual-colorbomb", 'm', &ManualFatLinearPowerup::s_type, true},
        {std::make_shared<ManualMultipleLinearPowerup>(), "manual-multiple-linear", 'm',
         &ManualMultipleLinearPowerup::s_type, true},
        {std::make_shared<ManualAllDirectionsPowerup>(), "manual-secret-agent", 'm',
         &ManualAllDirectionsPowerup::s_type, true},
    };
    std::set<const Powerup::Type*> tags;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.key);
        EXPECT_EQ(c.powerup->getPowerupKey(), c.key);
        // The shared pointer is dereferenced first, so that the cast runs the powerup's own
        // conversion to char.
        EXPECT_EQ(static_cast<char>(*c.powerup), c.letter);
        EXPECT_EQ(c.powerup->getPowerupType(), c.type);
        EXPECT_EQ(c.powerup->shouldRemovePieceType(), c.strips);
        EXPECT_FALSE(c.powerup->isUsed());
        tags.insert(c.type);
    }
    // The set drops duplicates, so two kinds sharing one tag would leave ten entries for eleven
    // rows.
    EXPECT_EQ(tags.size(), std::size(cases));
    // The common base has a key of its own, which differs from the key of each manual kind in the
    // table.
    EXPECT_EQ(ManualPowerup::s_key, "manual");
}

// Needs no engine, because each rotation is given and none is drawn.
TEST(PowerupTest, lineLettersFollowTheRotationOrThePairOfRotations)
{
    EXPECT_EQ(LinearPowerup::getOrientationCharacter(0), '|');
    EXPECT_EQ(static_cast<char>(LinearPowerup(1u)), '/');
    EXPECT_EQ(LinearPowerup::getOrientationCharacter(2), '\\');
    // Only rotations 0, 1 and 2 have a letter. Values outside that range, here 3 and -1, give a
    // blank instead of failing.
    EXPECT_EQ(static_cast<char>(LinearPowerup(3u)), ' ');
    EXPECT_EQ(LinearPowerup::getOrientationCharacter(-1), ' ');
    struct Pair
    {
        std::vector<uint32_t> rotations;
        char letter;
    };
    // The order within a pair does not matter: {0, 2} and {2, 0} both give 't'. A blank comes back
    // for a list that is not exactly two long, such as {0} or {0, 1, 2}, and for a pair with an
    // unknown rotation, such as {3, 1}.
    const Pair pairs[] = {{{1, 2}, 'x'}, {{0, 1}, '+'}, {{2, 0}, 't'}, {{0}, ' '}, {{0, 2}, 't'},
                          {{1, 0}, '+'}, {{2, 1}, 'x'}, {{3, 1}, ' '}, {{0, 1, 2}, ' '}};
    for (const Pair& p : pairs)
        EXPECT_EQ(MultipleLinearPowerup::getOrientationCharacter(p.rotations), p.letter) << p.rotations.size();
}

// A line runs both ways from its cell, so half of the geometry's directions are enough: two on the
// square board, three on the hexagonal one.
TEST(PowerupTest, randomLinesDrawOnlyTheHalfDirectionsOfTheInstalledGeometry)
{
    ScenarioEngine engine;
    std::set<uint32_t> square;
    std::set<std::vector<uint32_t>> pairs;
    // With even draws, the chance of missing one of two rotations in 200 tries is about 2 x
    // (1/2)^200, so the exact comparison of sets below does not fail by bad luck.
    for (int i = 0; i < 200; ++i)
    {
        square.insert(LinearPowerup().getRotation());
        pairs.insert(MultipleLinearPowerup().getRotations());
    }
    EXPECT_EQ(square, (std::set<uint32_t>{0, 1}));
    // Both orders turn up, but never the same rotation twice, so a random cross always has two
    // different arms.
    EXPECT_EQ(pairs, (std::set<std::vector<uint32_t>>{{0, 1}, {1, 0}}));

    // The geometry is replaced while the engine is running, and the lines made afterwards follow
    // it. This shows that the rotation count is read at construction and not remembered from the
    // square board.
    engine.definition()->setGeometry(new BoardGeometryHex());
    std::set<uint32_t> hex;
    for (int i = 0; i < 200; ++i)
        hex.insert(LinearPowerup().getRotation());
    EXPECT_EQ(hex, (std::set<uint32_t>{0, 1, 2}));
    // This is the largest 32-bit signed integer: a line made without a range has no practical
    // limit, and code adding to the range must beware of overflow.
    EXPECT_EQ(LinearPowerup().getRange(), 2147483647);
}

TEST(PowerupTest, factoryMakesTheLevelFilesPowerupNames)
{
    ScenarioEngine engine;
    CollapseFactory factory;
    // The cast gives null for a wrong kind as well as for no powerup at all, so the ASSERT covers
    // both and guards the dereference after it. For "stinger" the number is the rotation itself.
    auto line = std::dynamic_pointer_cast<LinearPowerup>(factory.createPowerupForString("stinger", 1));
    ASSERT_TRUE(line);
    EXPECT_EQ(line->getRotation(), 1u);
    // For "x-stinger" the number acts as the axis left out, not as a rotation to use: 2 leaves {0,
    // 1} and 0 leaves {1, 2}.
    auto cross = std::dynamic_pointer_cast<MultipleLinearPowerup>(factory.createPowerupForString("x-stinger", 2));
    ASSERT_TRUE(cross);
    EXPECT_EQ(cross->getRotations(), (std::vector<uint32_t>{0, 1}));
    auto crossZero = std::dynamic_pointer_cast<MultipleLinearPowerup>(factory.createPowerupForString("x-stinger", 0));
    ASSERT_TRUE(crossZero);
    EXPECT_EQ(crossZero->getRotations(), (std::vector<uint32_t>{1, 2}));
    // A negative rotation from a level file still names two of the three axes.
    auto crossNegative =
        std::dynamic_pointer_cast<MultipleLinearPowerup>(factory.createPowerupForString("x-stinger", -1));
    ASSERT_TRUE(crossNegative);
    // The value -1 gives the same pair as 2, as it would when wrapped round the three axes.
    EXPECT_EQ(crossNegative->getRotations(), (std::vector<uint32_t>{0, 1}));
    auto agent = std::dynamic_pointer_cast<SecretAgentPowerup>(factory.createPowerupForString("secret-agent", 0));
    ASSERT_TRUE(agent);
    // The number passed was 0, yet the range is 1: for this name it does not set the range.
    EXPECT_EQ(agent->getRange(), 1);
    EXPECT_TRUE(std::dynamic_pointer_cast<ColorBombPowerup>(factory.createPowerupForString("color-bomb", 0)));
    // The boxer of level files is the game's name; the engine knows none besides these four.
    EXPECT_FALSE(factory.createPowerupForString("boxer", 0));
    // This is the key that MultipleLinearPowerup reports, but the factory knows that kind as
    // "x-stinger". Keys and factory names are not interchangeable, and an unknown name gives null,
    // which callers must handle.
    EXPECT_FALSE(factory.createPowerupForString("multiple-stinger", 0));
    EXPECT_FALSE(factory.createPowerupForString("", 0));
}

// Each powerup is a temporary that is gone by the end of its statement, so the event has to carry
// everything it needs: place, rotation, range and replacement.
TEST(PowerupTest, eachKindBuildsItsTriggerAtTheLocationAndOnlySomeKeepTheReplacement)
{
    ScenarioEngine engine;
    const Point at(3, 4);
    // Compared by pointer below, so an event that keeps the replacement must hold this very object
    // and not a copy.
    auto replacement = std::make_shared<BoxerPowerup>();

    auto line = std::dynamic_pointer_cast<TriggerLinearPowerupEvent>(LinearPowerup(1u).eventAt(at, replacement));
    ASSERT_TRUE(line);
    EXPECT_EQ(line->getLocation(), at);
    EXPECT_EQ(line->getRotation(), 1);
    EXPECT_EQ(line->getRange(), 2147483647);
    EXPECT_EQ(line->getReplacement(), replacement);
    // This text form matters beyond this test, since the helpers that print a play's waves are
    // built on getDescription.
    EXPECT_EQ(line->getDescription(), "TriggerLinearPowerupEvent at {3, 4}");

    auto multiple = std::dynamic_pointer_cast<TriggerMultipleLinearPowerupEvent>(
        MultipleLinearPowerup(std::vector<uint32_t>{1, 0}).eventAt(at, nullptr));
    ASSERT_TRUE(multiple);
    // The rotations keep the order they were given in; they are not sorted to {0, 1}.
    EXPECT_EQ(multiple->getRotations(), (std::vector<uint32_t>{1, 0}));

    auto boxer = std::dynamic_pointer_cast<TriggerBoxerPowerupEvent>(BoxerPowerup().eventAt(at, replacement));
    ASSERT_TRUE(boxer);
    // The plain boxer drops the replacement it was handed, unlike the line, the staged boxer and
    // the secret agent.
    EXPECT_FALSE(boxer->getReplacement());
    EXPECT_EQ(boxer->getRadius(), 1);

    auto staged =
        std::dynamic_pointer_cast<TriggerStagedBoxerPowerupEvent>(StagedBoxerPowerup(2).eventAt(at, replacement));
    ASSERT_TRUE(staged);
    EXPECT_EQ(staged->getStageCount(), 2);
    EXPECT_EQ(staged->getReplacement(), replacement);

    auto agent =
        std::dynamic_pointer_cast<TriggerSecretAgentPowerupEvent>(SecretAgentPowerup(1).eventAt(at, replacement));
    ASSERT_TRUE(agent);
    EXPECT_EQ(agent->getRange(), 1);
    EXPECT_EQ(agent->getReplacement(), replacement);

    auto bomb = std::dynamic_pointer_cast<TriggerColorBombPowerupEvent>(ColorBombPowerup().eventAt(at, replacement));
    ASSERT_TRUE(bomb);
    // A bomb set off by itself has no colour chosen yet, so the event starts with the no-type
    // marker.
    EXPECT_EQ(bomb->getPieceType(), Piece::kNoType);
    EXPECT_EQ(bomb->getDescription(), "TriggerColorBombPowerupEvent at {3, 4}");

    // This kind builds no trigger of its own, so code that calls eventAt on an arbitrary powerup
    // must be ready for null.
    EXPECT_FALSE(DoubleColorBombPowerup().eventAt(at, nullptr));
}

TEST(PowerupTest, gameHistoryCountsEveryKindUnderItsSavedName)
{
    // The counts below must be exactly 1, so anything stored by earlier tests has to be cleared
    // before the engine starts.
    korvane::data::DataManager::getInstance()->clear();
    ScenarioEngine engine;
    struct Created
    {
        const Powerup::Type* type;
        const char* name;
    };
    // The names are keys of saved data, so "created_StagetBoxer" must keep its spelling: under a
    // corrected key, counts saved earlier would no longer be found.
    const Created created[] = {
        {&BoxerPowerup::s_type, "created_Boxer"},
        {&ColorBombPowerup::s_type, "created_ColorBomb"},
        {&DoubleColorBombPowerup::s_type, "created_DoubleColorBomb"},
        {&LinearPowerup::s_type, "created_Linear"},
        {&MultipleLinearPowerup::s_type, "created_MultipleLinear"},
        {&SecretAgentPowerup::s_type, "created_SecretAgent"},
        {&StagedBoxerPowerup::s_type, "created_StagetBoxer"},
        {&ManualLinearPowerup::s_type, "created_ManualLinear"},
        {&ManualMultipleLinearPowerup::s_type, "created_ManualMultipleLinear"},
        {&ManualAllDirectionsPowerup::s_type, "created_ManualAllDirections"},
        {&ManualFatLinearPowerup::s_type, "created_ManualFatLinear"},
    };
    for (const Created& c : created)
    {
        engine.history.incrementPowerupCreated(c.type);
        // Each count is read straight after its single increment, so two kinds sharing a name
        // would show up as 2.
        EXPECT_EQ(engine.history.getValueWithKey(c.name), 1) << c.name;
    }
}

// Unlike the created counts, several trigger kinds may share one name, so the expected totals are
// worked out from the table.
TEST(PowerupTest, gameHistoryCountsEveryTriggerKindUnderItsSavedNameWithTheHistoricalSpellings)
{
    korvane::data::DataManager::getInstance()->clear();
    ScenarioEngine engine;
    struct Launched
    {
        const BoardEvent::EventType* type;
        const char* name;
    };
    // Three names appear twice: the delayed boxer counts as a boxer, the delayed line as a line,
    // and both versions of the colour bomb and line swap as one. The 30 rows therefore give 27
    // names. Spellings such as "MaxLenght" and "SecretAnget" are part of the saved keys and must
    // stay.
    const Launched launched[] = {
        {&TriggerBoxerPowerupEvent::s_type, "launched_Boxer"},
        {&TriggerDelayedBoxerPowerupEvent::s_type, "launched_Boxer"},
        {&TriggerColorBombLinearSwapEvent::s_type, "launched_ColorBombLinear"},
        {&TriggerColorBombLinearSwapEventV2::s_type, "launched_ColorBombLinear"},
        {&TriggerColorBombBoxerSwapEvent::s_type, "launched_ColorBombBoxer"},
        {&TriggerColorBombMultipleLinearSwapEvent::s_type, "launched_ColorBombMultiLinear"},
        {&TriggerColorBombPowerupEvent::s_type, "launched_ColorBomb"},
        {&TriggerColorBombSecretAgentSwapEvent::s_type, "launched_ColorBombSecretAgent"},
        {&TriggerColorBombStagedBoxerSwapEvent::s_type, "launched_ColorBombStagedBoxer"},
        {&TriggerDoubleColorBombPowerupEvent::s_type, "launched_DoubleColorBomb"},
        {&TriggerDoubleLinearPowerupEvent::s_type, "launched_DoubleLinear"},
        {&TriggerDoubleSecretAgentPowerupEvent::s_type, "launched_DoubleSecretAgent"},
        {&TriggerDoubleStagedBoxerPowerupEvent::s_type, "launched_DoubleStagedBoxer"},
        {&TriggerDoubleTriLinearPowerupEvent::s_type, "launched_DoubleTriLinear"},
        {&TriggerFatLinearPowerupEvent::s_type, "launched_FatLinear"},
        {&TriggerLinearPowerupEvent::s_type, "launched_Linear"},
        {&TriggerDelayedLinearPowerupEvent::s_type, "launched_Linear"},
        {&TriggerMaxLengthSecretAgentPowerupEvent::s_type, "launched_MaxLenghtSecretAgent"},
        {&TriggerMultipleLinearPowerupEvent::s_type, "launched_MultipleLinear"},
        {&TriggerMultipleSecretAgentPowerupEvent::s_type, "launched_MultipleSecretAnget"},
        {&TriggerSecretAgentPowerupEvent::s_type, "launched_SecretAgent"},
        {&TriggerStagedBoxerPowerupEvent::s_type, "launched_StagedBoxer"},
        {&TriggerTriLinearPowerupEvent::s_type, "launched_TriLinear"},
        {&TriggerManualLinearPowerupEvent::s_type, "launched_ManualLinear"},
        {&TriggerManualMultipleLinearPowerupEvent::s_type, "launched_ManualMultipleLinear"},
        {&TriggerManualAllDirectionsPowerupEvent::s_type, "launched_ManualAllDirections"},
        {&TriggerManualFatLinearPowerupEvent::s_type, "launched_ManualFatLinear"},
        {&TriggerColorBombManualLinearSwapEvent::s_type, "launched_ColorBombManualLinear"},
        {&TriggerColorBombManualMultipleLinearSwapEvent::s_type, "launched_ColorBombManualMultipleLinear"},
        {&TriggerColorBombManualAllDirectionsSwapEvent::s_type, "launched_ColorBombManualAllDirections"},
    };
    std::map<std::string, int> expected;
    // All increments come before any read, because a shared name reaches its total only after both
    // of its rows: "launched_Linear" is first 1, then 2.
    for (const Launched& l : launched)
    {
        engine.history.incrementPowerupLaunched(l.type);
        ++expected[l.name];
    }
    // The map holds each name once with its total, so a tag counted under a wrong name leaves its
    // proper name short.
    for (const auto& [name, count] : expected)
        EXPECT_EQ(engine.history.getValueWithKey(name), count) << name;
}
