// The character-unlocked dialog: the character on its anchor with its name in the label's text,
// the turning background, and the close by itself 2.5 seconds after it entered.
#include "game/GZCharacterManager.h"
#include "game/Nodes/GZCreateAndInit.h"
#include "game/Nodes/Modals/GZCharacterUnlockedModal.h"
#include "platform/skeleton/SkeletonAnimation.h"
#include "tests/game/Nodes/Modals/GZGameModalFixture.h"

#include <gtest/gtest.h>

namespace korvane::test {
namespace {

using glazons::CharacterUnlockedModal;

class CharacterUnlockedModalTest : public GameModalFixture
{
protected:
    CharacterUnlockedModal* pushFor(const std::string& internalName)
    {
        const int index = characters.getIndexForName(internalName);
        EXPECT_GE(index, 0);
        auto* modal = glazons::createAndInit<CharacterUnlockedModal>();
        EXPECT_NE(modal, nullptr);
        modal->setCharacterInfo(characters.getCharacterAtIndex(index));
        queue().pushModal(modal);
        host.step();
        return modal;
    }

    glazons::CharacterManager characters;
};

TEST_F(CharacterUnlockedModalTest, showsTheCharacterAndItsNameThenClosesByItself)
{
    CharacterUnlockedModal* modal = pushFor("frosty");
    ASSERT_NE(modal, nullptr);
    skeleton::SkeletonAnimation* character = modal->getCharacter();
    ASSERT_NE(character, nullptr);
    EXPECT_EQ(character->getParent(), find(modal, "characterAnchor"));
    EXPECT_EQ(character->getSkeletonFile(), "spine/characters/frosty.json");
    ASSERT_NE(character->getCurrent(), nullptr);
    EXPECT_EQ(character->getCurrent()->getAnimationName(), "book_idle");
    EXPECT_TRUE(character->getCurrent()->getLoop());
    EXPECT_FLOAT_EQ(character->getPosition().x, 0.0f);
    EXPECT_FLOAT_EQ(character->getPosition().y, -57.0f);
    // The layout's text is the format; the name goes in upper case.
    EXPECT_EQ(textOf(find(modal, "characterUnlockedLabel")), "FROSTY unlocked!");

    stage::Node* background = find(modal, "rotatingBackground");
    const float before = background->getRotation();
    settle(1.0);
    EXPECT_NEAR(background->getRotation() - before, 90.0f, 2.0f);

    settle(1.4);
    EXPECT_EQ(queue().getShownModals(scene.get()).size(), 1u);
    settle(0.2);
    EXPECT_TRUE(queue().getShownModals(scene.get()).empty());
}

} // namespace
} // namespace korvane::test
