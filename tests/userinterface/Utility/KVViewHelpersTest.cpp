// The checked transaction from a button, the counting label action, the label adapter, the bases of
// the high-score panel and of the HUD counters, the scale helpers and the typed search by name.
#include "native/KVLocale.h"
#include "platform/stage/Label.h"
#include "platform/stage/Sprite.h"
#include "platform/stage/Widgets.h"
#include "tests/userinterface/KVServicesFixture.h"
#include "userinterface/Modals/Base/KVGenericMessageModal.h"
#include "userinterface/Modals/Base/KVNotEnoughResourcesModal.h"
#include "userinterface/Utility/KVHighScoreViewController.h"
#include "userinterface/Utility/KVIncrementStringValue.h"
#include "userinterface/Utility/KVLabelAdapter.h"
#include "userinterface/Utility/KVNodeUtils.h"
#include "userinterface/Utility/KVPerformTransaction.h"
#include "userinterface/Utility/KVResourceViewController.h"

namespace korvane::test {
namespace {

using economy::ResourceAmount;
using userinterface::findChild;

// Works on the shared economy through the services fixture and reads the outcome from the player's
// balances and from the dialogs in the active context.
class PerformTransactionTest : public ServicesFixture
{
protected:
    // Builds an exchange of the given price in gold for three lives without performing it, so the
    // balances change only through the helper under test.
    std::shared_ptr<economy::Transaction> buyLives(uint64_t price) const
    {
        return economy::Economy::getInstance()->getTransactionDatabase()->makeTransaction(
            "buy_lives", {ResourceAmount(kGold, price)}, {ResourceAmount(collapse::Resources::s_lives, 3)},
            economy::TransactionType::Exchange);
    }
    // The dialogs the scene shows, bottom first.
    std::vector<userinterface::Modal*> shown() { return queue().getShownModals(queue().getActiveContext()); }
};

TEST_F(PerformTransactionTest, anAffordableTransactionIsPerformedBeforeTheCompletion)
{
    runScene();
    give(kGold, 10);
    int completions = 0;
    // The completion runs inside the call, as the counter is checked without a frame in between.
    // The balance read within it proves that the exchange came first.
    userinterface::performTransaction(buyLives(4), [&] {
        ++completions;
        EXPECT_EQ(held(collapse::Resources::s_lives), 3u) << "performed first";
    });
    EXPECT_EQ(completions, 1);
    EXPECT_EQ(held(kGold), 6u);
    // The second purchase takes the gold from 6 to 2, so a missing completion does not stop the
    // transaction itself.
    userinterface::performTransaction(buyLives(4), nullptr);
    EXPECT_EQ(held(kGold), 2u) << "an empty completion is fine";
    EXPECT_TRUE(shown().empty());
}

TEST_F(PerformTransactionTest, anUnaffordableTransactionShowsTheCannotAffordDialogAndNeverCompletes)
{
    runScene();
    // One gold short of the price of 4, the closest amount that still fails.
    give(kGold, 3);
    bool completed = false;
    userinterface::performTransaction(buyLives(4), [&] { completed = true; });
    // Gives the queue time to bring up the dialog, and also time for a wrongly delayed completion
    // to show.
    host().advance(1.0);
    EXPECT_FALSE(completed);
    EXPECT_EQ(held(kGold), 3u);
    ASSERT_EQ(shown().size(), 1u);
    auto* dialog = dynamic_cast<userinterface::NotEnoughResourcesModal*>(shown()[0]);
    ASSERT_NE(dialog, nullptr);
    // The dialog names the full price of 4 and not the one gold that is missing.
    ASSERT_EQ(dialog->getAmounts().size(), 1u);
    EXPECT_EQ(dialog->getAmounts()[0], ResourceAmount(kGold, 4)) << "the income of the transaction";
}

TEST_F(PerformTransactionTest, aNullTransactionShowsTheInternalErrorMessage)
{
    runScene();
    bool called = false;
    // A null transaction must be caught before it is asked for its price, so the completion stays
    // uncalled and a message takes its place.
    userinterface::checkCanPerformTransaction(nullptr, [&] { called = true; });
    host().advance(1.0);
    EXPECT_FALSE(called);
    ASSERT_EQ(shown().size(), 1u);
    auto* message = dynamic_cast<userinterface::GenericMessageModal*>(shown()[0]);
    ASSERT_NE(message, nullptr);
    EXPECT_EQ(message->getTitle(), "Internal Error");
    EXPECT_EQ(message->getText(), "Transaction is null!\nThis should be fixed");
    EXPECT_EQ(message->getButtonText(), "OK");
}

class ViewHelpersTest : public FreshUserInterface
{
};

TEST_F(ViewHelpersTest, theCountingActionRoundsItsValueAndGroupsTheDigits)
{
    stage::Text* label = stage::Text::create();
    // The label has no parent in this test, so the Handle is what keeps it alive through the loop.
    stage::Handle<stage::Text> keep(label);
    struct Case
    {
        unsigned long from, to;
        float t;
        std::string shown;
    };
    // Taken from the current locale, so the expected text holds whatever character the device uses
    // between thousands.
    const std::string separator = native::Locale::getCurrent().getGroupingSeparator();
    // The value is from + (to - from) * t, rounded to the nearest whole number: 0 to 100 at 0.255
    // is 25.5 and shows 26. Counting down from 100 to 0 matters because the ends are unsigned and
    // a plain difference would wrap.
    const Case kCases[] = {
        {100, 0, 0.5f, "50"}, {100, 0, 1.0f, "0"}, {0, 100, 0.255f, "26"},
        {0, 1500, 1.0f, "1" + separator + "500"}, {7, 7, 0.3f, "7"},
    };
    for (const Case& c : kCases)
    {
        SCOPED_TRACE(std::to_string(c.from) + "->" + std::to_string(c.to));
        auto* action = userinterface::IncrementStringValue::create(1.0f, label, c.from, c.to);
        stage::Handle<userinterface::IncrementStringValue> held(action);
        // The action is driven by hand with the finished fraction from 0 to 1, so no stage or
        // clock is involved.
        action->update(c.t);
        EXPECT_EQ(label->getString(), c.shown);
    }
    // Reversing swaps the two ends and keeps the duration: 3 to 9 over 2 s becomes 9 to 3 over 2
    // s.
    stage::Handle<stage::FiniteTimeAction> reversed(userinterface::IncrementStringValue::create(2.0f, label, 3, 9)->reverse());
    auto* back = dynamic_cast<userinterface::IncrementStringValue*>(reversed.get());
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->getFrom(), 9u);
    EXPECT_EQ(back->getTo(), 3u);
    EXPECT_FLOAT_EQ(back->getDuration(), 2.0f);
}

TEST_F(ViewHelpersTest, theCountingActionEndsOnItsLastValueOnTheStage)
{
    stage::Node* root = stage::Node::create();
    stage::Text* label = stage::Text::create();
    root->addChild(label);
    stage::Scene* scene = stage::Scene::create();
    scene->addChild(root);
    stage::Director::getInstance().runWithScene(scene);
    label->runAction(userinterface::IncrementStringValue::create(0.5f, label, 10, 20));
    // Halfway through the 0.5 s the value is near 15. The checks leave room on both sides, as the
    // exact number depends on the frame steps.
    host().advance(0.25);
    const int middle = std::stoi(label->getString());
    EXPECT_GT(middle, 10);
    EXPECT_LT(middle, 20);
    // This goes 0.25 s past the end. The label must stop exactly on 20, neither one short nor
    // beyond it.
    host().advance(0.5);
    EXPECT_EQ(label->getString(), "20");
}

TEST_F(ViewHelpersTest, theLabelAdapterWritesToWhicheverLabelItHolds)
{
    stage::Handle<stage::Text> text(stage::Text::create());
    stage::Handle<stage::TextBMFont> bitmap(stage::TextBMFont::create());
    stage::Handle<stage::Label> label(stage::Label::create());

    // An adapter without a label stays usable: writes are dropped and reads give an empty string,
    // so callers need no check of their own.
    userinterface::LabelAdapter none(nullptr);
    none.setString("lost");
    EXPECT_EQ(none.getString(), "");
    EXPECT_EQ(none.getNode(), nullptr);

    userinterface::LabelAdapter adapter(text.get());
    adapter.setString("a");
    EXPECT_EQ(text->getString(), "a");
    EXPECT_EQ(adapter.getNode(), text.get());
    adapter.reset(bitmap.get());
    adapter.setString("b");
    EXPECT_EQ(bitmap->getString(), "b");
    EXPECT_EQ(text->getString(), "a") << "a reset lets go of the label held before";
    // Here the label is handed over through its LabelProtocol base, and getNode must still lead
    // back to the label node itself.
    adapter.reset(static_cast<stage::LabelProtocol*>(label.get()));
    adapter.setString("c");
    EXPECT_EQ(adapter.getString(), "c");
    EXPECT_EQ(adapter.getNode(), label.get());
    adapter.reset(nullptr);
    EXPECT_EQ(adapter.getString(), "");
}

TEST_F(ViewHelpersTest, findChildSearchesDepthFirstForTheNamedNodeOfItsClass)
{
    stage::Handle<stage::Node> root(stage::Node::create());
    // The decoy has the wanted name but another class and is added first, so a search that stopped
    // at the first matching name would miss the text.
    stage::Sprite* decoy = stage::Sprite::create();
    decoy->setName("score");
    root->addChild(decoy);
    stage::Node* first = stage::Node::create();
    stage::Node* deep = stage::Node::create();
    stage::Text* text = stage::Text::create();
    text->setName("score");
    deep->addChild(text);
    first->addChild(deep);
    root->addChild(first);

    EXPECT_EQ(findChild<stage::Text>("score", root.get()), text) << "two levels down, past the sprite";
    EXPECT_EQ(findChild<stage::Sprite>("score", root.get()), decoy);
    // A sprite is also a Node, so the decoy satisfies this search although it was meant as a trap
    // for the typed one.
    EXPECT_EQ(findChild<stage::Node>("score", root.get()), decoy) << "plain nodes: the direct child";
    // For plain nodes the search does not go below the direct children. The only child of first is
    // the unnamed deep, so the text named "score" beneath it is not returned.
    EXPECT_EQ(findChild<stage::Node>("score", first), nullptr);
    EXPECT_EQ(findChild<stage::Button>("score", root.get()), nullptr);
    EXPECT_EQ(findChild<stage::Text>("score", nullptr), nullptr);
}

TEST_F(ViewHelpersTest, scaleHelpersAndFittingTheContentSize)
{
    // The ratios are 300 / 100 = 3 for the width and 300 / 200 = 1.5 for the height. The larger
    // fills the target completely, the smaller fits inside it.
    EXPECT_FLOAT_EQ(userinterface::getMaxScaleFactor({100, 200}, {300, 300}), 3.0f);
    EXPECT_FLOAT_EQ(userinterface::getMinScaleFactor({100, 200}, {300, 300}), 1.5f);
    // The current size comes first and the wanted size second: 10 / 4 = 2.5.
    EXPECT_FLOAT_EQ(userinterface::getScaleFactor(4.0f, 10.0f), 2.5f);

    stage::Handle<stage::Node> node(stage::Node::create());
    stage::Node* child = stage::Node::create();
    child->setContentSize({50, 40});
    child->setPosition(100, 30);
    node->addChild(child);
    // The size reaches the child's far corner measured from the node's origin: 100 + 50 = 150 wide
    // and 30 + 40 = 70 high. The gap before the child is included.
    userinterface::fitContentSizeToContents(node.get());
    EXPECT_EQ(node->getContentSize(), stage::Size(150, 70));
}

// Journals what the panel asks of it.
class RecordingScoreController : public userinterface::HighScoreViewController
{
public:
    // Both arguments are kept as references, so they must outlive the controller. The destructor
    // still writes to the counter.
    RecordingScoreController(std::vector<std::string>& log, int& deleted) : log_(log), deleted_(deleted) {}
    ~RecordingScoreController() override { ++deleted_; }
    void nodeChanged() override { log_.push_back("nodeChanged"); }
    // The name is read from the current record. Before a record is set it is empty, which gives
    // the line "refresh " with nothing after it.
    void refreshUI() override { log_.push_back("refresh " + getInfo().at("name").asString()); }
    void setEnabled(bool enabled) override { log_.push_back(enabled ? "enabled" : "disabled"); }

private:
    std::vector<std::string>& log_;
    int& deleted_;
};

// The empty overrides only make the class usable. The list of controllers, its ownership and the
// forwarding of setEnabled come from the base.
class RecordingContainer : public userinterface::HighScoreViewContainer
{
public:
    void setInfo(const data::Value&) override {}
    void showNotConnected() override {}
    void showWaitingNode() override {}
};

TEST_F(ViewHelpersTest, highScoreControllersHideOnANullRecordAndDieWithTheirContainer)
{
    std::vector<std::string> log;
    int deleted = 0;
    stage::Handle<stage::Node> node(stage::Node::create());
    {
        RecordingContainer container;
        // The container takes over the controller with addController, so the test does not delete
        // it. The inner scope ends the container early enough to check the count.
        auto* controller = new RecordingScoreController(log, deleted);
        container.addController(controller);
        // A null controller is not stored; the size check below still finds a single entry.
        container.addController(nullptr);
        // Setting the node calls nodeChanged first and then refreshes at once, before a record has
        // arrived.
        controller->setNode(node.get());
        data::Value record(data::Value::kMap);
        record["name"] = "Ann";
        controller->setInfo(record);
        // A null record hides the node and causes no refresh, which is why the journal goes
        // straight from "refresh Ann" to "disabled".
        controller->setInfo(data::Value());
        EXPECT_FALSE(node->isVisible());
        // The container passes the state on to its controllers, seen as the "disabled" line.
        container.setEnabled(false);
        EXPECT_EQ(container.getControllers().size(), 1u);
    }
    EXPECT_EQ(log, (std::vector<std::string>{"nodeChanged", "refresh ", "refresh Ann", "disabled"}));
    EXPECT_EQ(deleted, 1);
}

// The empty overrides make the abstract base usable, leaving its own reading of the gold amount to
// be tested.
class GoldCounter : public userinterface::ResourceViewController
{
public:
    GoldCounter() : ResourceViewController(kGold) {}
    void setNode(stage::Node*) override {}
    void refreshUI() override {}
};

TEST_F(PerformTransactionTest, aResourceCounterReadsThePlayersAmount)
{
    GoldCounter counter;
    EXPECT_EQ(counter.getAmount(), 0u);
    // The counter is not told about the gift, so the new amount shows that it asks for the balance
    // on each call.
    give(kGold, 12);
    EXPECT_EQ(counter.getAmount(), 12u);
    // The counter was given no node, and disabling it must work without one.
    counter.setEnabled(false);
}

} // namespace
} // namespace korvane::test
