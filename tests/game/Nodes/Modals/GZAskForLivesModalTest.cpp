// Asking friends for lives: the check boxes and the select-all switch, the request sent in the
// order of checking, the confirmation, the pictures loaded and freed as the list scrolls, and the
// social-connect dialog closing on any answer.
#include "game/Nodes/Modals/GZAskForLivesModal.h"
#include "game/Nodes/Modals/GZAskForLivesSentModal.h"
#include "game/Nodes/Modals/GZConnectToFacebookModal.h"
#include "game/Nodes/Modals/GZGenericModal.h"
#include "game/Nodes/Modals/GZWaitingModal.h"
#include "platform/stage/ScrollView.h"
#include "platform/stage/Sprite.h"
#include "platform/stage/Texture.h"
#include "tests/game/Nodes/Modals/GZGameModalFixture.h"
#include "userinterface/Modals/Base/KVModal.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace korvane::test {
namespace {

using glazons::AskForLivesModal;
using glazons::AskForLivesSentModal;
using glazons::ConnectToFacebookModal;
using Friends = userinterface::FriendSelectorModal::Friends;
using Picture = std::shared_ptr<native::SocialUserImageData>;

// The dialog with the social network scripted: picture requests and the life request are kept for
// the test to answer.
class ScriptedAskForLivesModal : public AskForLivesModal
{
public:
    // Runs init only after construction, so that virtual calls made from it reach the overrides
    // below and synced already has its value. The release pool then owns the dialog until
    // something else holds it.
    static ScriptedAskForLivesModal* create(const Friends& friends, bool synced)
    {
        auto* modal = new ScriptedAskForLivesModal(friends, synced);
        modal->init();
        modal->autorelease();
        return modal;
    }

    ScriptedAskForLivesModal(const Friends& friends, bool synced) : AskForLivesModal(friends), synced(synced) {}

    bool synced;
    // Pictures the social manager already holds answer within the request.
    bool answerAtOnce = false;
    // Friend id to the pending picture answers, in request order.
    std::vector<std::string> pictureRequests;
    // Keyed by friend, so a repeated request for the same friend replaces the pending answer,
    // while pictureRequests records both.
    std::map<std::string, native::SocialManager::ImageCallback> pictureCallbacks;
    std::vector<data::Value> requests;
    // Holds the latest request's answer only. It's empty until something has been sent, so a test
    // must ask before calling it.
    native::SocialManager::RequestCallback requestCallback;

protected:
    bool isSyncedToNetwork() const override { return synced; }
    // The id is recorded before any answer, so pictureRequests is complete in both modes. With
    // answerAtOnce the callback runs inside this call and leaves no entry in pictureCallbacks.
    void loadImageDataForFriend(const std::shared_ptr<native::SocialUser>& user,
                                native::SocialManager::ImageCallback callback) override
    {
        pictureRequests.push_back(user->getId());
        if (answerAtOnce)
            callback(std::make_shared<native::SocialUserImageData>(std::vector<char>{'p'}));
        else
            pictureCallbacks[user->getId()] = std::move(callback);
    }
    // Nothing answers by itself: the dialog stays in its sending state until the test calls
    // requestCallback with the result.
    void sendRequests(const data::Value& request, native::SocialManager::RequestCallback callback) override
    {
        requests.push_back(request);
        requestCallback = std::move(callback);
    }
};

// Numbers the friends from 0, so row, id and first name share one index: makeFriends(3) gives id0
// to id2 with the names Friend0 to Friend2. The tests rely on this when they turn row numbers into
// expected ids.
Friends makeFriends(size_t count)
{
    Friends friends;
    for (size_t i = 0; i < count; ++i)
        friends.push_back(std::make_shared<native::SocialUser>(false, "id" + std::to_string(i), "Full Name",
                                                               "Friend" + std::to_string(i), "", "", "", "", true,
                                                               native::KVSocialNetworkFacebook));
    return friends;
}

// The bytes only need to be non-empty, which sets this apart from the answers without data that
// leave the placeholder in place.
Picture somePicture() { return std::make_shared<native::SocialUserImageData>(std::vector<char>{'p', 'i', 'c'}); }

class AskForLivesModalTest : public GameModalFixture
{
protected:
    AskForLivesModalTest() { forgetPictures(); }
    ~AskForLivesModalTest() override { forgetPictures(); }

    // Pictures cached by an earlier test would answer for this one's.
    static void forgetPictures()
    {
        // Searching backwards from position 0 can match only at the very start, so this is a
        // prefix test and leaves other textures cached.
        for (const std::string& key : stage::TextureCache::getInstance().getKeys())
            if (key.rfind(AskForLivesModal::kPictureKeyPrefix, 0) == 0)
                stage::TextureCache::getInstance().removeTexture(key);
    }

    // Returns once the dialog has finished its show motion and made its first picture requests. It
    // also sets modal, which row, check, scrollTo and the other helpers dereference, so it has to
    // come before them.
    ScriptedAskForLivesModal* open(size_t friends, bool synced = true)
    {
        ScriptedAskForLivesModal* made = ScriptedAskForLivesModal::create(makeFriends(friends), synced);
        modal = made;
        queue().pushModal(made);
        host.step();
        settle();
        return made;
    }

    stage::Node* row(int index) const { return modal->getListView()->getItem(static_cast<size_t>(index)); }
    stage::Node* checkButton(int index) const { return find(row(index), "checkButton"); }
    // Calls the handler directly instead of tapping, so it works for rows scrolled out of view and
    // needs no settling time. Calling it again for the same row unchecks it.
    void check(int index) { modal->onCheckButtonPressed(checkButton(index)); }
    // Looks at both images, so a row that shows the two on top of each other doesn't count as
    // checked.
    bool shownChecked(int index) const
    {
        return find(row(index), "checkButtonOn")->isVisible() && !find(row(index), "checkButtonOff")->isVisible();
    }
    std::string switchText() const { return textOf(find(modal->getRoot(), "selectAllFriendsLabel")); }
    // Keeps the order the dialog holds, which the tests compare as well as the contents.
    std::vector<std::string> selectedIds() const
    {
        std::vector<std::string> ids;
        for (const auto& user : modal->getSelectedFriends())
            ids.push_back(user->getId());
        return ids;
    }
    // The queue hands out Modal pointers while className belongs to the node, hence the cast.
    std::vector<std::string> shownClasses()
    {
        std::vector<std::string> names;
        for (userinterface::Modal* shown : queue().getShownModals(scene.get()))
            names.push_back(dynamic_cast<stage::Node*>(shown)->className());
        return names;
    }

    // Scrolls the list so that the row is the top visible one and reports the scroll.
    void scrollTo(int index)
    {
        stage::ListView* list = modal->getListView();
        const float rowHeight = row(0)->boundingBox().size.height;
        // Position of the inner container when the list stands at its top, negative once the rows
        // are taller than the view. With a view of 400 and 100 rows of 50 it's 400 - 5000 = -4600,
        // and row 60 then needs -4600 + 3000 + 1 = -1599. The extra 1 moves just past the row's
        // edge, so rounding can't pick row 59.
        const float top = list->getContentSize().height - list->getInnerContainerSize().height;
        list->setInnerContainerPosition({0.0f, top + rowHeight * static_cast<float>(index) + 1.0f});
        // Reports the move by hand with the event type that loads pictures; ScrollingEnded, tested
        // further down, loads none.
        modal->onScrollEvent(list, static_cast<int>(stage::ScrollView::EventType::Scrolling));
    }

    void answerPictures()
    {
        // The answers are taken out before they run, so a callback that leads to a new request can
        // add to the member without disturbing this loop. Clearing afterwards gives the moved-from
        // map a known empty state.
        auto callbacks = std::move(modal->pictureCallbacks);
        modal->pictureCallbacks.clear();
        for (auto& [id, callback] : callbacks)
            callback(somePicture());
    }

    size_t rowsWithPicture() const
    {
        size_t count = 0;
        for (stage::Node* item : modal->getListView()->getItems())
            count += item->getChildByName(AskForLivesModal::kFriendIconLoadedName) != nullptr ? 1 : 0;
        return count;
    }

    // Set by open and not owned here; null in tests that never call open.
    ScriptedAskForLivesModal* modal = nullptr;
};

TEST_F(AskForLivesModalTest, rowsShowFirstNamesUncheckedAndAFewFriendsDoNotScroll)
{
    open(3);
    ASSERT_EQ(modal->getListView()->getItemCount(), 3u);
    // Three rows fit in the view, so dragging is switched off; the next test shows that five rows
    // need it.
    EXPECT_FALSE(modal->getListView()->isTouchEnabled());
    for (int i = 0; i < 3; ++i)
    {
        EXPECT_EQ(textOf(find(row(i), "nameLabel")), "Friend" + std::to_string(i));
        // The press handler receives just the button, and its tag carries the row index.
        EXPECT_EQ(checkButton(i)->getTag(), i);
        EXPECT_FALSE(shownChecked(i));
    }
    // The first load covers every row of a short list.
    EXPECT_EQ(modal->getRequestedRows(), (std::set<int>{0, 1, 2}));
    EXPECT_EQ(modal->pictureRequests, (std::vector<std::string>{"id0", "id1", "id2"}));
}

TEST_F(AskForLivesModalTest, aLongListScrolls)
{
    open(5);
    EXPECT_TRUE(modal->getListView()->isTouchEnabled());
}

// The label follows the selection and not the last press of the switch: at two of three it still
// offers to select, at three it flips, and back at two it returns.
TEST_F(AskForLivesModalTest, checkingEveryoneFlipsTheSwitchLabelAndUncheckingOneFlipsItBack)
{
    open(3);
    check(0);
    check(1);
    EXPECT_EQ(switchText(), "SELECT ALL FRIENDS");
    check(2);
    EXPECT_EQ(switchText(), "DESELECT ALL FRIENDS");
    EXPECT_TRUE(shownChecked(0) && shownChecked(1) && shownChecked(2));
    check(1);
    EXPECT_EQ(switchText(), "SELECT ALL FRIENDS");
    EXPECT_FALSE(shownChecked(1));
    // Removing id1 from the middle leaves the others in their order.
    EXPECT_EQ(selectedIds(), (std::vector<std::string>{"id0", "id2"}));
}

struct SelectAllCase
{
    const char* name;
    // Rows checked one by one, in this order, before the switch is pressed.
    std::vector<int> checkedBefore;
    bool everyoneAfter;
    const char* label;
};

class SelectAllTest : public AskForLivesModalTest, public ::testing::WithParamInterface<SelectAllCase>
{
};

TEST_P(SelectAllTest, selectAllChecksEveryoneUnlessEveryoneIsChecked)
{
    const SelectAllCase& c = GetParam();
    open(4);
    for (int index : c.checkedBefore)
        check(index);
    modal->onSelectAllFriendsButtonPressed(find(modal->getRoot(), "selectAllFriendsButton"));
    const std::vector<std::string> everyone{"id0", "id1", "id2", "id3"};
    // The order matters in the partial case. Rows 2 and 0 were checked first, yet the result is
    // id0 to id3 in list order, so select-all rebuilds the selection; appending the missing
    // friends would give id2, id0, id1, id3.
    EXPECT_EQ(selectedIds(), c.everyoneAfter ? everyone : std::vector<std::string>{});
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(shownChecked(i), c.everyoneAfter) << "row " << i;
    EXPECT_EQ(switchText(), c.label);
}

INSTANTIATE_TEST_SUITE_P(Selections, SelectAllTest,
                         ::testing::Values(SelectAllCase{"none", {}, true, "DESELECT ALL FRIENDS"},
                                           SelectAllCase{"partial", {2, 0}, true, "DESELECT ALL FRIENDS"},
                                           SelectAllCase{"full", {3, 1, 0, 2}, false, "SELECT ALL FRIENDS"}),
                         [](const auto& info) { return std::string(info.param.name); });

// Goes through real taps on the button, where the cases above call the handler. Each tap gets time
// to settle, because a button acts only after its press delay.
TEST_F(AskForLivesModalTest, theSwitchTogglesBackAndForthThroughTheTappedButton)
{
    open(3);
    tap(find(modal->getRoot(), "selectAllFriendsButton"));
    settle();
    EXPECT_EQ(modal->getSelectedFriends().size(), 3u);
    tap(find(modal->getRoot(), "selectAllFriendsButton"));
    settle();
    EXPECT_TRUE(modal->getSelectedFriends().empty());
}

TEST_F(AskForLivesModalTest, askingWithNobodyCheckedSaysSoAndSendsNothing)
{
    open(3);
    // No sender is passed, so the handler must not depend on one.
    modal->onAskButtonPressed(nullptr);
    host.step();
    EXPECT_TRUE(modal->requests.empty());
    // Without this flag the loop would pass silently when no message is up at all.
    bool messageShown = false;
    for (userinterface::Modal* shown : queue().getShownModals(scene.get()))
        if (auto* message = dynamic_cast<glazons::GenericModal*>(shown))
        {
            messageShown = true;
            EXPECT_EQ(textOf(find(message->getRoot(), "bodyLabel")), "You need to select some friends!");
        }
    EXPECT_TRUE(messageShown);
}

// Traces a change of mind: checking 3, 0 and 2 gives 3,0,2; pressing 0 again leaves 3,2; checking
// 1 appends it, so the request names id3,id2,id1.
TEST_F(AskForLivesModalTest, theRequestNamesTheCheckedFriendsInTheOrderOfChecking)
{
    open(4);
    check(3);
    check(0);
    check(2);
    check(0); // unchecked again: the others keep their order
    check(1);
    tap(find(modal->getRoot(), "askButton"));
    settle();
    ASSERT_EQ(modal->requests.size(), 1u);
    data::Value request = modal->requests.front();
    EXPECT_EQ(request["to"].asString(), "id3,id2,id1");
    EXPECT_EQ(request["title"].asString(), "Choose Friends");
    EXPECT_EQ(request["message"].asString(), "I need a life in Glazonia!");
}

TEST_F(AskForLivesModalTest, aSentRequestClosesTheListAndConfirmsTheCount)
{
    open(3);
    check(1);
    modal->onAskButtonPressed(nullptr);
    // The first argument tells whether sending failed. The count of 3 differs on purpose from the
    // single checked friend, which proves that the confirmation shows the number from the answer
    // and not the size of the selection.
    modal->requestCallback(false, 3, 0);
    settle();
    // Comparing the whole list also proves that the friend list itself has gone.
    ASSERT_EQ(shownClasses(), (std::vector<std::string>{"glazons::AskForLivesSentModal"}));
    auto* sent = dynamic_cast<AskForLivesSentModal*>(queue().getShownModals(scene.get()).front());
    EXPECT_EQ(textOf(find(sent->getRoot(), "sent")), "3 Sent!");
    EXPECT_NE(find(sent->getRoot(), "animation_node")->getChildren().size(), 0u);
}

// A failure still closes the friend list, but no confirmation may follow it.
TEST_F(AskForLivesModalTest, aFailedSendClosesTheListWithoutConfirming)
{
    open(3);
    check(1);
    modal->onAskButtonPressed(nullptr);
    modal->requestCallback(true, 0, 0);
    settle();
    EXPECT_TRUE(shownClasses().empty());
}

// Pictures are requested from one row above the top visible row to five below it, so row 10 asks
// for 9 to 15 and row 60 for 59 to 65.
TEST_F(AskForLivesModalTest, scrollingToRow60LoadsRows59To65AndFreesFarRows)
{
    open(100);
    answerPictures();
    scrollTo(10);
    ASSERT_EQ(modal->getScrollIndex(), 10);
    answerPictures();
    host.step(); // the pictures arrive in earlier frames than the scroll that frees them
    EXPECT_NE(row(9)->getChildByName(AskForLivesModal::kFriendIconLoadedName), nullptr);
    EXPECT_NE(row(10)->getChildByName(AskForLivesModal::kFriendIconLoadedName), nullptr);
    modal->pictureRequests.clear();

    scrollTo(60);
    ASSERT_EQ(modal->getScrollIndex(), 60);
    EXPECT_EQ(modal->pictureRequests,
              (std::vector<std::string>{"id59", "id60", "id61", "id62", "id63", "id64", "id65"}));
    // Rows 9 and 10 are 50 and 51 away; the rows first shown are farther still and go as well.
    EXPECT_EQ(row(9)->getChildByName(AskForLivesModal::kFriendIconLoadedName), nullptr);
    EXPECT_EQ(row(10)->getChildByName(AskForLivesModal::kFriendIconLoadedName), nullptr);
    EXPECT_EQ(row(0)->getChildByName(AskForLivesModal::kFriendIconLoadedName), nullptr);
    // Shows the exact limit for freeing. Row 11 is 49 rows from row 60 and stays, while row 10 is
    // 50 away and goes. Rows 11 to 15 are therefore what remains of the earlier window.
    EXPECT_EQ(modal->getRequestedRows(), (std::set<int>{11, 12, 13, 14, 15, 59, 60, 61, 62, 63, 64, 65}));
    // The cache is checked a frame after the scroll, so that the removed pictures have let go of
    // their textures.
    host.step();
    EXPECT_EQ(stage::TextureCache::getInstance().findTexture("facebook_profile_id9"), nullptr);
    EXPECT_NE(stage::TextureCache::getInstance().findTexture("facebook_profile_id11"), nullptr);

    // Scrolling back asks again for what was freed.
    modal->pictureRequests.clear();
    // The window is now 8 to 14, but 11 to 14 were never freed and still count as requested, which
    // leaves 8, 9 and 10 to ask for.
    scrollTo(9);
    EXPECT_EQ(modal->pictureRequests, (std::vector<std::string>{"id8", "id9", "id10"}));
}

TEST_F(AskForLivesModalTest, otherScrollEventsLoadNothing)
{
    open(100);
    modal->pictureRequests.clear();
    stage::ListView* list = modal->getListView();
    // Moves far enough that new rows would be due for loading, so the empty request list is down
    // to the event type alone.
    list->setInnerContainerPosition({0.0f, list->getInnerContainerPosition().y + 3000.0f});
    modal->onScrollEvent(list, static_cast<int>(stage::ScrollView::EventType::ScrollingEnded));
    EXPECT_TRUE(modal->pictureRequests.empty());
}

TEST_F(AskForLivesModalTest, aLoadedPictureFillsThePhotoRingUnderItsKey)
{
    open(3);
    // Looking up with at throws if the row's picture was never requested, which fails the test
    // instead of calling an empty callback.
    modal->pictureCallbacks.at("id1")(somePicture());
    auto* picture = dynamic_cast<stage::Sprite*>(row(1)->getChildByName(AskForLivesModal::kFriendIconLoadedName));
    ASSERT_NE(picture, nullptr);
    stage::Node* ring = find(row(1), "photo-ring");
    EXPECT_EQ(picture->getLocalZOrder(), AskForLivesModal::kPictureZOrder);
    // The picture is fitted by scaling, with its content size left alone. Width and height are
    // checked separately, so both sides have to match the ring whatever the shape of the picture.
    EXPECT_FLOAT_EQ(picture->getContentSize().width * picture->getScaleX(), ring->getContentSize().width);
    EXPECT_FLOAT_EQ(picture->getContentSize().height * picture->getScaleY(), ring->getContentSize().height);
    EXPECT_EQ(picture->getPosition(), ring->getPosition());
    // The sprite must use the cached texture itself under the prefixed id, since freeing and the
    // cleanup in forgetPictures both go by that key.
    EXPECT_EQ(stage::TextureCache::getInstance().findTexture("facebook_profile_id1"), picture->getTexture());
}

TEST_F(AskForLivesModalTest, picturesWithoutDataOrWithoutTheirRowLeaveThePlaceholder)
{
    open(100);
    // No data.
    modal->pictureCallbacks.at("id0")(nullptr);
    // Image data that exists but holds no bytes has to be treated like a null answer.
    modal->pictureCallbacks.at("id1")(std::make_shared<native::SocialUserImageData>(std::vector<char>()));
    EXPECT_EQ(rowsWithPicture(), 0u);
    // An answer for a row that is not in the list.
    modal->friendImageLoaded(100, "id100", somePicture());
    EXPECT_EQ(rowsWithPicture(), 0u);
    // An answer for a row that scrolled far away meanwhile: nothing would free it again.
    native::SocialManager::ImageCallback late = modal->pictureCallbacks.at("id2");
    // Puts row 2 at a distance of 58, beyond the limit of 50, so its request has already been
    // dropped when the answer comes.
    scrollTo(60);
    late(somePicture());
    EXPECT_EQ(row(2)->getChildByName(AskForLivesModal::kFriendIconLoadedName), nullptr);
}

TEST_F(AskForLivesModalTest, aPictureAnsweredWithinTheRequestIsShown)
{
    open(100);
    // Set after open, so the first rows stay pending and only the scroll gets immediate answers.
    // The callback then runs while the dialog is still going through its rows, and the answer must
    // not be discarded as one nobody asked for.
    modal->answerAtOnce = true;
    scrollTo(30);
    EXPECT_NE(row(30)->getChildByName(AskForLivesModal::kFriendIconLoadedName), nullptr);
    // Row 35 is the last of the window for row 30, so an immediate answer must not cut the loading
    // short.
    EXPECT_NE(row(35)->getChildByName(AskForLivesModal::kFriendIconLoadedName), nullptr);
}

// Without a synced network neither the opening nor the scroll may request a picture, yet checking
// friends must still work.
TEST_F(AskForLivesModalTest, notSyncedAsksForNoPicturesAndTheListStillWorks)
{
    open(10, false);
    scrollTo(3);
    EXPECT_TRUE(modal->pictureRequests.empty());
    check(4);
    EXPECT_EQ(selectedIds(), (std::vector<std::string>{"id4"}));
}

TEST_F(AskForLivesModalTest, theConfirmationClosesWithEitherButton)
{
    // Each button gets a fresh dialog, and the empty queue at the end of one round is the starting
    // point for the next.
    for (const char* button : {"okButton", "closeButton"})
    {
        AskForLivesSentModal* sent = AskForLivesSentModal::create();
        // Zero is shown like any other count, not hidden or replaced.
        sent->setNumSent(0);
        queue().pushModal(sent);
        host.step();
        settle();
        EXPECT_EQ(textOf(find(sent->getRoot(), "sent")), "0 Sent!");
        tap(find(sent->getRoot(), button));
        settle();
        EXPECT_TRUE(shownClasses().empty()) << button;
    }
}

// The connect dialog with the connection attempt kept for the test to answer.
class ScriptedConnectModal : public ConnectToFacebookModal
{
public:
    // Built in the same two steps as the friend list above: init after the constructor, then
    // ownership to the release pool.
    static ScriptedConnectModal* create()
    {
        auto* modal = new ScriptedConnectModal();
        modal->init();
        modal->autorelease();
        return modal;
    }

    int attempts = 0;
    native::SocialManager::ConnectCallback callback;

protected:
    // Counts the attempt and keeps its answer, so the dialog goes on waiting until the test calls
    // callback.
    void connectToNetwork(native::SocialManager::ConnectCallback answer) override
    {
        ++attempts;
        callback = std::move(answer);
    }
};

// The parameter says whether connecting succeeds. These tests use shownClasses from the base but
// never open the friend list, so the helpers that need modal can't be used here.
class ConnectToFacebookModalTest : public AskForLivesModalTest, public ::testing::WithParamInterface<bool>
{
};

TEST_P(ConnectToFacebookModalTest, anyAnswerClosesTheDialogAndItsSpinner)
{
    ScriptedConnectModal* connect = ScriptedConnectModal::create();
    // The dialog is still asked whether it's waiting after it has closed, so something other than
    // the queue has to keep it alive.
    stage::Handle<ScriptedConnectModal> held(connect);
    queue().pushModal(connect);
    host.step();
    settle();
    EXPECT_NE(find(connect->getRoot(), "spineAnchor")->getChildren().size(), 0u);
    connect->connectButtonClicked(nullptr);
    // A second press while the first attempt is pending must not start another, so attempts stays
    // at 1.
    connect->connectButtonClicked(nullptr);
    settle();
    EXPECT_EQ(connect->attempts, 1);
    EXPECT_TRUE(connect->isWaiting());
    // Success comes with an empty message and failure with a text; both have to end the waiting
    // and close the dialog.
    connect->callback(GetParam(), false, GetParam() ? "" : "failed");
    settle();
    EXPECT_FALSE(connect->isWaiting());
    // An empty list also rules out a spinner left standing after its dialog has gone.
    EXPECT_TRUE(shownClasses().empty());
}

INSTANTIATE_TEST_SUITE_P(Answers, ConnectToFacebookModalTest, ::testing::Bool());

TEST_F(AskForLivesModalTest, theConnectDialogsCloseButtonClosesIt)
{
    ScriptedConnectModal* connect = ScriptedConnectModal::create();
    stage::Handle<ScriptedConnectModal> held(connect);
    queue().pushModal(connect);
    host.step();
    settle();
    tap(find(connect->getRoot(), "closeButton"));
    settle();
    // Closing must not start a connection on the way out.
    EXPECT_EQ(connect->attempts, 0);
    EXPECT_TRUE(shownClasses().empty());
}

} // namespace
} // namespace korvane::test
