// The friends' high-score panel over its stand-in layout: the rows filled from score records, the
// empty-list message, the connect button and the waiting spinner.
#include "data/KVJsonValueFormatter.h"
#include "game/Nodes/GZHighScoresViewContainer.h"
#include "game/Nodes/GZWaitingNode.h"
#include "native/KVSocialManager.h"
#include "platform/layout/Loader.h"
#include "platform/stage/Button.h"
#include "platform/stage/ClippingNode.h"
#include "platform/stage/SpriteFrames.h"
#include "platform/stage/Widgets.h"
#include "tests/game/Nodes/Modals/GZGameModalFixture.h"
#include "utility/KVNumberFormatter.h"

#include <gtest/gtest.h>

namespace korvane::test {
namespace {

using data::Value;
using glazons::HighScoresViewContainer;

// Loads the panel's layout into the scene, signs in to a network with one friend, and hands the
// panel to the container under test. The tests then feed the container records and read the result
// back from the panel's own nodes.
class HighScoresPanelTest : public GameModalFixture
{
protected:
    void SetUp() override
    {
        // The sheet goes into the shared frame cache before the layout is made and the rows are
        // filled, so that its frames can be found by name from then on.
        stage::SpriteFrameCache::getInstance().addFramesFromSheet("Glazons/modalsv2/friends/friendIcon.plist");
        panel = stage::Handle<stage::Node>(layout::Loader::getInstance().createNode("modals/HighScoresPanel.csb"));
        ASSERT_TRUE(panel);
        scene->addChild(panel.get());
        // Friends of a network without pictures, so that no picture request leaves the process.
        native::SocialManager::getInstance()->connectToNetworkCompleted(native::KVSocialNetworkGooglePlayGames, true,
                                                                         false);
        // The friend list is in place before any record arrives, because a record may carry just a
        // uid. The one with uid "f1" is resolved to this user and shows "Ann".
        native::SocialManager::getInstance()->setFriends(
            native::KVSocialNetworkGooglePlayGames,
            {std::make_shared<native::SocialUser>(false, "f1", "Ann", "Ann", "A", "", "", "", true,
                                                  native::KVSocialNetworkGooglePlayGames)});
        container.setNode(panel.get());
    }
    void TearDown() override
    {
        // The social manager is a singleton, so its connection and friends would otherwise carry
        // over into the next test.
        native::SocialManager::getInstance()->clearNetwork(native::KVSocialNetworkGooglePlayGames);
        panel->removeFromParent();
    }

    // Rows are numbered from 1 here, after the layout's names element1 to element3, while the
    // container's getRow counts from 0: row(1) and getRow(0) are the same row.
    stage::Node* row(int i) { return panel->getChildByName("element" + std::to_string(i)); }
    std::string name(int i) { return textOf(find(row(i), "nameText")); }
    std::string score(int i) { return textOf(find(row(i), "scoreText")); }

    // Record i scores (i + 1) * 1000 and is named P followed by i, so records(2) holds P0 with
    // 1000 and P1 with 2000. Scores rise along the list, which makes a sort by best score visible
    // as a wrong order. No friend has the uid "x"; these placeholder records are shown by the name
    // they carry.
    static Value records(int count)
    {
        Value list(Value::kVector);
        for (int i = 0; i < count; ++i)
            list.pushBack(data::JsonValueFormatter().parseString(
                R"({"score": )" + std::to_string((i + 1) * 1000) + R"(, "network": 2, "uid": "x", "placeholder": true, "name": "P)" +
                std::to_string(i) + "\"}"));
        return list;
    }

    stage::Handle<stage::Node> panel;
    HighScoresViewContainer container;
};

TEST_F(HighScoresPanelTest, rowsShowTheFirstThreeRecordsInOrderAndHideThoseWithoutOne)
{
    struct Case
    {
        int records;
        std::vector<bool> visible;
    };
    // The same container takes the cases in turn, so visibility has to change both ways: two
    // records hide row 3, five bring it back, and one hides rows 2 and 3.
    const Case cases[] = {{2, {true, true, false}}, {5, {true, true, true}}, {1, {true, false, false}}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.records);
        container.setInfo(records(c.records));
        for (int i = 1; i <= 3; ++i)
            EXPECT_EQ(row(i)->isVisible(), c.visible[i - 1]) << i;
        EXPECT_EQ(name(1), "P0");
        EXPECT_EQ(score(1), utility::NumberFormatter().toString(1000));
        // This holds for the single record too: row 2 is hidden then, but its text from the
        // earlier case is not cleared.
        EXPECT_EQ(name(2), "P1");
        if (c.records >= 3)
        {
            EXPECT_EQ(name(3), "P2");
        }
        EXPECT_EQ(container.getMessageNode(), nullptr);
        EXPECT_FALSE(find(row(1), "facebookButton")->isVisible());
    }
}

TEST_F(HighScoresPanelTest, aFriendRecordShowsTheFriendsNameAndAnUnknownFriendOnlyTheScore)
{
    // The second uid matches no friend and the record has no name, so its row stays visible with
    // an empty name beside the score.
    container.setInfo(data::JsonValueFormatter().parseString(
        R"([{"score": 4500, "network": 2, "uid": "f1"}, {"score": 300, "network": 2, "uid": "nobody"}])"));
    EXPECT_EQ(name(1), "Ann");
    EXPECT_EQ(score(1), utility::NumberFormatter().toString(4500));
    EXPECT_EQ(score(2), "300");
    EXPECT_EQ(name(2), "");
    EXPECT_TRUE(row(2)->isVisible());
    // No picture came back: the photo stays empty, with only the mask's clipper under it.
    auto* clipper = container.getRow(0)->getPhotoClipper();
    ASSERT_NE(clipper, nullptr);
    EXPECT_TRUE(clipper->getChildren().empty());
    EXPECT_NE(clipper->getStencil(), nullptr) << "the mask frame";
    EXPECT_EQ(clipper->getAlphaThreshold(), 0.0f);
}

TEST_F(HighScoresPanelTest, anEmptyListShowsOnlyTheMessageAtHalfThePanelsHeight)
{
    // Fills the rows first, so that there is a text to find unchanged once the list is empty.
    container.setInfo(records(2));
    // An empty list and a null value count alike as no scores. The second pass also runs with the
    // first message still up, so it has to replace that one.
    for (const Value& list : {Value(Value::kVector), Value()})
    {
        container.setInfo(list);
        stage::Node* message = container.getMessageNode();
        ASSERT_NE(message, nullptr);
        EXPECT_EQ(message->getParent(), panel.get());
        EXPECT_EQ(textOf(message), "No scores at this time!");
        EXPECT_EQ(message->getPosition(), stage::Vector2(0.0f, panel->getContentSize().height / 2.0f));
        EXPECT_EQ(name(1), "P0") << "the rows are left as they were";
        // The six taken off are the panel's own texts, a name and a score for each of three rows.
        // What remains is the message; one left over from the pass before would make it 2.
        EXPECT_EQ(countOf<stage::Text>(panel.get()) - 6, 1u) << "one message at a time";
    }
}

TEST_F(HighScoresPanelTest, theSpinnerGivesWayToTheRows)
{
    container.showWaitingNode();
    for (int i = 1; i <= 3; ++i)
        EXPECT_FALSE(row(i)->isVisible());
    // The spinner takes the same place in the container as the empty-list message, hence the cast
    // to tell which of them is there.
    auto* spinner = dynamic_cast<glazons::WaitingNode*>(container.getMessageNode());
    ASSERT_NE(spinner, nullptr);
    EXPECT_EQ(spinner->getParent(), panel.get());
    EXPECT_EQ(spinner->getPosition().y, panel->getContentSize().height / 2.0f);
    // The spinner's child is looked for after a frame has run, not straight after the call that
    // shows it.
    host.step();
    EXPECT_EQ(spinner->getChildren().size(), 1u) << "the looping skeleton";

    container.setInfo(records(3));
    // Counts in the panel's tree instead of asking the container, which might forget the spinner
    // while leaving it on screen.
    EXPECT_EQ(countOf<glazons::WaitingNode>(panel.get()), 0u);
    for (int i = 1; i <= 3; ++i)
        EXPECT_TRUE(row(i)->isVisible());
}

TEST_F(HighScoresPanelTest, notConnectedShowsTheConnectButtonInTheMiddleRowOnly)
{
    int presses = 0;
    container.setFacebookCallback([&] { ++presses; });
    // Starts from the waiting state, so that showNotConnected has a spinner to remove and hidden
    // rows to deal with; it brings back the middle one alone.
    container.showWaitingNode();
    container.showNotConnected();
    EXPECT_EQ(container.getMessageNode(), nullptr);
    EXPECT_FALSE(row(1)->isVisible());
    EXPECT_TRUE(row(2)->isVisible());
    EXPECT_FALSE(row(3)->isVisible());
    auto* button = dynamic_cast<stage::Button*>(find(row(2), "facebookButton"));
    ASSERT_NE(button, nullptr);
    EXPECT_TRUE(button->isVisible());
    EXPECT_FALSE(find(row(1), "facebookButton")->isVisible());
    settle();
    tap(button);
    EXPECT_EQ(presses, 1);

    // Disabling the container reaches the button inside the row, and the second tap must leave the
    // count at 1.
    container.setEnabled(false);
    EXPECT_FALSE(button->isEnabled());
    settle();
    tap(button);
    EXPECT_EQ(presses, 1);
}

} // namespace
} // namespace korvane::test
