/*
 * Plays the end of a reached level: the stars land one after another, the score counts up, and
 * friends' scores or the tournament rank are shown. onEnter builds the layout and starts it all;
 * updateStars disables the dialog, then showNextStar and onStarLanded take turns until the earned
 * stars are out. In single play a first three-star result leads through the mystery boxes before
 * finishStars enables the buttons again. m_previousStars, read in init, and m_starsAchieved, set
 * by updateStars, decide on the box, so both must be there before awardMysteryBox runs.
 */
#include "game/Nodes/Modals/GZLevelGoalReachedModal.h"

#include "economy/KVEconomy.h"
#include "economy/Transactions/KVTransactionDatabase.h"
#include "economy/Transactions/KVTransactionManager.h"
#include "game/Controllers/GZSinglePlayModeController.h"
#include "game/Controllers/GZTournamentPlayModeController.h"
#include "game/GZAudioManager.h"
#include "game/GZCharacterManager.h"
#include "game/GZResources.h"
#include "game/Nodes/GZAssetManager.h"
#include "game/Nodes/GZButtonConfig.h"
#include "game/Nodes/GZCreateAndInit.h"
#include "game/Nodes/Modals/GZCharacterUnlockedModal.h"
#include "game/Nodes/Modals/GZModalPattern.h"
#include "game/Nodes/Modals/GZUIUtil.h"
#include "level/KVLevelManager.h"
#include "levelnodes/Controllers/KVLevelController.h"
#include "native/KVSocialManager.h"
#include "platform/skeleton/SkeletonAnimation.h"
#include "platform/stage/Actions.h"
#include "platform/stage/Ease.h"
#include "platform/stage/SpriteFrames.h"
#include "platform/stage/Widgets.h"
#include "tournament/DataModels/KVTournament.h"
#include "tournament/KVTournamentManager.h"
#include "userinterface/Audio/KVAudioManager.h"
#include "userinterface/KVUserInterfaceServiceLocator.h"
#include "userinterface/Modals/Base/KVModalFactory.h"
#include "userinterface/Modals/Base/KVModalQueue.h"
#include "userinterface/Modals/Base/KVMysteryBoxesModal.h"
#include "userinterface/Nodes/Base/KVButton.h"
#include "userinterface/Utility/KVIncrementStringValue.h"
#include "userinterface/Utility/KVNodeUtils.h"
#include "utility/KVEventDispatcher.h"
#include "utility/KVNumberFormatter.h"

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <memory>

namespace korvane::glazons {

namespace {

constexpr const char* kMysteryBoxWatch = "mysteryBoxesClosed";

stage::Text* textNamed(stage::Node* root, const std::string& name)
{
    return userinterface::findChild<stage::Text>(name, root);
}

void setNamedText(stage::Node* root, const std::string& name, const std::string& text)
{
    if (stage::Text* label = textNamed(root, name))
        label->setString(text);
}

void showNamed(stage::Node* root, const std::string& name, bool visible)
{
    if (stage::Node* node = findNamedNode(root, name))
        node->setVisible(visible);
}

} // namespace

LevelGoalReachedModal* LevelGoalReachedModal::create(levelnodes::LevelController* levelController)
{
    return createAndInit<LevelGoalReachedModal>(levelController);
}

LevelGoalReachedModal::LevelGoalReachedModal(levelnodes::LevelController* levelController)
    : userinterface::LevelGoalReachedModal(levelController), m_controller(levelController)
{
}

LevelGoalReachedModal::~LevelGoalReachedModal()
{
    // Social network answers and tournament events may still come after the dialog has gone;
    // clearing both lists first keeps their lambdas from running on a destroyed object.
    m_callbacks.clear();
    m_listeners.clear();
}

bool LevelGoalReachedModal::init()
{
    if (!userinterface::LevelGoalReachedModal::init())
        return false;
    // The stars the level manager holds when the dialog is made are the baseline: awardMysteryBox
    // and onStarLanded compare with them to tell a first three-star result from a repeat. Without
    // a controller or a level id the member keeps its initial value.
    if (m_controller != nullptr && !m_controller->getLevelId().isNull())
        m_previousStars = level::LevelManager::getInstance()->getStarsAchieved(m_controller->getLevelId());
    return true;
}

bool LevelGoalReachedModal::isSinglePlay() const
{
    return m_controller != nullptr && dynamic_cast<SinglePlayModeController*>(m_controller->getPlayMode().get());
}

TournamentPlayModeController* LevelGoalReachedModal::tournamentPlay() const
{
    if (m_controller == nullptr)
        return nullptr;
    return dynamic_cast<TournamentPlayModeController*>(m_controller->getPlayMode().get());
}

void LevelGoalReachedModal::onEnter()
{
    userinterface::LevelGoalReachedModal::onEnter();
    // A second entry (a reshow) keeps what the first one built.
    if (m_root != nullptr)
        return;
    stage::SpriteFrameCache::getInstance().addFramesFromSheet(kHudSheet, kHudTexture);
    m_root = loadModalLayout(this, kLayoutFile);
    if (m_root == nullptr)
        return;

    m_nextButton = wireButton(m_root, "next_level_button", [this](stage::Node* sender) { onNextLevelClicked(sender); });
    configButton(m_nextButton, kButtonConfigNext);
    m_retryButton = wireButton(m_root, "retry_button", [this](stage::Node* sender) { onRetryClicked(sender); });
    configButton(m_retryButton, kButtonConfigReplay);
    m_backButton = wireButton(m_root, "back_button", [this](stage::Node* sender) { onBackClicked(sender); });

    if (stage::Text* total = textNamed(m_root, "totalGlazonsLabel"))
        enableLabelShadow(total);
    refreshGoldenGlazons();
    if (stage::Text* highScore = textNamed(m_root, "highScoreText"))
        enableLabelShadow(highScore);

    if (stage::Node* anchor = findNamedNode(m_root, "glazon_winning_animation"))
    {
        anchor->setAnchorPoint(stage::Vector2(0.5f, 0.5f));
        auto* victory = skeleton::SkeletonAnimation::create(kVictorySkeleton, kVictoryAtlas, 0.5f);
        victory->setAnchorPoint(stage::Vector2(0.5f, 0.5f));
        victory->setAnimation(0, "animation", true);
        anchor->addChild(victory);
    }

    updateStars();
    updateScore();

    m_highScores.setNode(findNamedNode(m_root, "highScoreContainer"));
    m_highScores.setFacebookCallback([this] { onSeeFriendsScoresClicked(nullptr); });

    if (isSinglePlay())
    {
        awardMysteryBox();
        showFriendsHighScores();
    }
    else if (tournamentPlay() != nullptr)
    {
        showTournamentRank();
        // The rank is shown at once from the state at hand and again whenever the tournament's
        // user state has been processed, so showTournamentRank has to bear repeated calls.
        utility::EventDispatcher::getInstance()->addListener(
            m_listeners.create([this](const std::string&, const data::Value&) { showTournamentRank(); }),
            tournament::TournamentManager::kEventKeyTournamentsUserStateProcessed);
    }

    // updateStars may have disabled the dialog before m_highScores had its node, so the state is
    // handed on once more now that everything is in place.
    onEnabledChanged();
    localizedWithNode(m_root);
    scaleBackgrounds();
}

void LevelGoalReachedModal::onApplicationSizeChanged()
{
    userinterface::LevelGoalReachedModal::onApplicationSizeChanged();
    scaleBackgrounds();
}

void LevelGoalReachedModal::onEnabledChanged()
{
    const bool enabled = isEnabled();
    for (userinterface::Button* button : {m_nextButton, m_retryButton, m_backButton})
        if (button != nullptr)
            button->setEnabled(enabled);
    m_highScores.setEnabled(enabled);
}

void LevelGoalReachedModal::scaleBackgrounds()
{
    glazons::scaleBackgrounds(this, {"purplePanel", "modal_v2_white-square_footer", "whitePanel", "pinkPanel"});
}

void LevelGoalReachedModal::refreshGoldenGlazons()
{
    setNamedText(m_root, "totalGlazonsLabel", std::to_string(Resources::getGoldenGlazonCount()));
}

// Stars.

void LevelGoalReachedModal::updateStars()
{
    const int stars = m_controller != nullptr ? m_controller->getLevelResult().getStarsAchieved() : 0;
    // A result outside the three stars the layout has would look for a star node that is not there.
    m_starsAchieved = std::clamp(stars, 0, kMaxStars);
    m_emptyStars.clear();
    stage::Node* upper = findNamedNode(m_root, "upper_content");
    stage::Node* starsNode = findNamedNode(upper, "starsNode");
    // A star missing from the layout is kept as a null entry, so that the index still matches the
    // star's number; showNextStar handles the null.
    for (const char* name : {"empty_star_1", "empty_star_2", "empty_star_3"})
        m_emptyStars.push_back(findNamedNode(starsNode, name));
    // The buttons stay off until finishStars. With no star earned nothing is played: the dialog
    // stays enabled, and finishStars, with its pulse and character unlock, does not run.
    if (m_starsAchieved > 0)
    {
        setEnabled(false);
        showNextStar();
    }
}

// m_nextStar is the index of the star to play and, once raised, the number of stars started. For a
// result of 2 it goes from 0 to 1, the landing finds 1 below 2 and plays the next star, it becomes
// 2, and the second landing ends the row in finishStars.
void LevelGoalReachedModal::showNextStar()
{
    static const char* const kStarEffects[] = {AudioManager::kAudioEffectStar1, AudioManager::kAudioEffectStar2,
                                               AudioManager::kAudioEffectStar3};
    const int index = m_nextStar;
    if (index >= kMaxStars)
        return;
    if (userinterface::AudioManager* audio = userinterface::AudioManager::getInstance())
        audio->playEffect(kStarEffects[index]);
    ++m_nextStar;
    stage::Node* emptyStar = m_emptyStars[static_cast<size_t>(index)];
    // Without a star node there is no animation to wait for, so the star counts as landed at once
    // and the row cannot stall with the buttons off.
    if (emptyStar == nullptr)
    {
        onStarLanded();
        return;
    }
    auto* star = skeleton::SkeletonAnimation::create(kStarSkeleton, kStarAtlas, 0.5f);
    const stage::Size& size = emptyStar->getContentSize();
    star->setPosition(size.width * 0.5f, size.height * 0.5f);
    star->setCompleteListener([this, star](int, int) {
        // One landing per star, whatever the skeleton reports after it.
        star->setCompleteListener({});
        onStarLanded();
    });
    star->setAnimation(0, kStarAnimation, false);
    emptyStar->addChild(star);
}

void LevelGoalReachedModal::onStarLanded()
{
    if (m_nextStar < m_starsAchieved)
    {
        showNextStar();
        return;
    }
    // The boxes open when the third star has landed in single play and the earlier stars were
    // fewer than three. With 1 star before and 3 now this holds; with 3 before, the row goes
    // straight to finishStars. The dialog stays disabled while the boxes are open.
    if (m_nextStar == kMaxStars && m_previousStars < kMaxStars && isSinglePlay())
    {
        openMysteryBoxes();
        return;
    }
    finishStars();
}

void LevelGoalReachedModal::finishStars()
{
    pulseNextButton();
    setEnabled(true);
}

void LevelGoalReachedModal::updateScore()
{
    stage::Text* score = textNamed(findNamedNode(m_root, "upper_content"), "scoreText");
    if (score == nullptr)
        return;
    score->setString("0");
    const int result = m_controller != nullptr ? m_controller->getLevelResult().getScore() : 0;
    // The counter takes an unsigned value, so a negative result is turned into 0 first; converted
    // directly, -1 would become the largest unsigned long.
    const unsigned long to = result > 0 ? static_cast<unsigned long>(result) : 0ul;
    score->runAction(stage::Sequence::create(
        {stage::Delay::create(kScoreCountDelay),
         stage::easeInOut(userinterface::IncrementStringValue::create(kScoreCountSeconds, score, 0, to), 3.0f)}));
}

// Mystery boxes.

void LevelGoalReachedModal::awardMysteryBox()
{
    // Matches the test in onStarLanded, with single play already checked by onEnter. The two must
    // change together, or a box would be given without being opened, or opened without being
    // given.
    if (m_previousStars > 2 || m_starsAchieved != kMaxStars)
        return;
    economy::Economy* economy = economy::Economy::getInstance();
    if (economy == nullptr)
        return;
    auto transaction = economy->getTransactionDatabase()->makeTransaction(
        "award one " + Resources::s_mysteryBoxes.getId(), {}, {economy::ResourceAmount(Resources::s_mysteryBoxes, 1)},
        economy::TransactionType::Reward);
    economy->getTransactionManager()->perform(transaction);
}

void LevelGoalReachedModal::openMysteryBoxes()
{
    for (stage::Node* emptyStar : m_emptyStars)
    {
        if (emptyStar == nullptr)
            continue;
        // Each landed star vanishes after 0.05 seconds and is back 2.5 seconds later, by the clock
        // and not by the closing of the boxes.
        for (stage::Node* landed : emptyStar->getChildren())
            landed->runAction(stage::Sequence::create({stage::Delay::create(0.05f), stage::Hide::create(),
                                                      stage::Delay::create(2.5f), stage::Show::create()}));
    }

    // Runs once however the box dialog goes: its own button, a second press of it during its hide,
    // or the queue taking it away. Dropped when this dialog has gone first.
    m_mysteryBoxContinuation = m_callbacks.create<void()>([this] {
        unschedule(kMysteryBoxWatch);
        m_mysteryBoxes.reset();
        mysteryBoxCallback();
    });
    userinterface::Modal* modal = nullptr;
    if (userinterface::UserInterfaceServiceLocator::isInitialized())
        if (userinterface::ModalFactory* factory =
                userinterface::UserInterfaceServiceLocator::getInstance()->getModalFactory())
            modal = factory->createMysteryBoxesModal();
    auto* boxes = dynamic_cast<userinterface::MysteryBoxesModal*>(modal);
    if (boxes == nullptr)
    {
        // Nothing to open: the dialog goes on as if the boxes had closed.
        if (modal != nullptr)
            modal->onDispose();
        m_mysteryBoxContinuation();
        return;
    }
    boxes->setCloseCallback([continuation = m_mysteryBoxContinuation] { continuation(); });
    m_mysteryBoxes = stage::Handle<stage::Node>(boxes);
    userinterface::ModalQueue::getInstance()->pushModal(boxes);
    // A dialog that is not on the stage right after the push may never report its closing; going
    // on at once keeps the buttons from staying disabled.
    if (!boxes->isRunning())
    {
        m_mysteryBoxContinuation();
        return;
    }
    schedule([this](float dt) { watchMysteryBoxes(dt); }, 0.0f, kMysteryBoxWatch);
}

// Catches a box dialog that leaves the stage without calling its close callback: once the handle
// is empty or the node no longer runs, the stars go on.
void LevelGoalReachedModal::watchMysteryBoxes(float)
{
    if (m_mysteryBoxes && m_mysteryBoxes->isRunning())
        return;
    m_mysteryBoxContinuation();
}

void LevelGoalReachedModal::mysteryBoxCallback()
{
    refreshGoldenGlazons();
    if (m_nextStar < m_starsAchieved)
        showNextStar();
    else
        finishStars();
}

// The end of the stars.

void LevelGoalReachedModal::pulseNextButton()
{
    if (m_nextButton != nullptr)
        m_nextButton->setIdleEnabled(true);
    if (isSinglePlay())
        unlockCharacter();
}

void LevelGoalReachedModal::unlockCharacter()
{
    if (!userinterface::UserInterfaceServiceLocator::isInitialized())
        return;
    userinterface::CharactersManager* characters =
        userinterface::UserInterfaceServiceLocator::getInstance()->getCharactersManager();
    if (characters == nullptr || m_controller == nullptr)
        return;
    const int index = characters->getCharacterIndexForLevel(m_controller->getLevelId());
    if (index < 0 || index >= characters->getNumberOfCharacters())
        return;
    // The character's state is the amount of its resource, so a copy unlocks the character itself.
    userinterface::CharacterInfo character = characters->getCharacterAtIndex(index);
    // A replayed level finds its character usable already, so the unlock dialog does not come
    // again.
    if (character.isUsable())
        return;
    // Unlocked before the dialog is made, so the character is won even when the dialog cannot be
    // created.
    character.unlockWithLevel({});
    CharacterUnlockedModal* unlocked = createAndInit<CharacterUnlockedModal>();
    if (unlocked == nullptr)
        return;
    unlocked->setCharacterInfo(character);
    userinterface::ModalQueue::getInstance()->pushModal(unlocked);
}

// Friends' high scores.

void LevelGoalReachedModal::showFriendsHighScores()
{
    showNamed(m_root, "yourRankContainer", false);
    if (native::SocialManager::getInstance()->isConnectedToNetwork(native::KVSocialNetworkFacebook))
        requestFriendsHighScores();
    else
        m_highScores.showNotConnected();
}

// The waiting node stays until the answer comes. The callback is made through m_callbacks, so an
// answer that arrives after the dialog has gone is dropped.
void LevelGoalReachedModal::requestFriendsHighScores()
{
    m_highScores.showWaitingNode();
    const level::LevelId levelId = m_controller != nullptr ? m_controller->getLevelId() : level::LevelId();
    native::SocialManager::getInstance()->getFriendsHighScores(
        levelId, m_callbacks.create<void(const data::Value&)>([this](const data::Value& list) { showFriendsList(list); }));
}

void LevelGoalReachedModal::showFriendsList(const data::Value& friends)
{
    native::SocialManager* social = native::SocialManager::getInstance();
    std::shared_ptr<native::SocialUser> user = social->currentUser(native::KVSocialNetworkFacebook);
    const std::string uid = user ? user->getId() : std::string();
    // The row carries the score and uid keys that mergePlayerScore compares with the friends'
    // rows. Without a signed-in user the uid and the name are empty, but the score is still given.
    data::Value player(data::Value::kMap);
    player["score"] = m_controller != nullptr ? m_controller->getLevelResult().getScore() : 0;
    player["uid"] = uid;
    player["facebook_uid"] = uid;
    player["network"] = static_cast<int>(native::KVSocialNetworkFacebook);
    player["name"] = user ? user->getName() : std::string();
    m_highScores.setInfo(mergePlayerScore(friends, player));
}

void LevelGoalReachedModal::onSeeFriendsScoresClicked(stage::Node*)
{
    m_highScores.showWaitingNode();
    native::SocialManager::getInstance()->connectToNetwork(
        native::KVSocialNetworkFacebook,
        m_callbacks.create<void(bool, bool, const std::string&)>([this](bool success, bool, const std::string&) {
            if (success)
                requestFriendsHighScores();
            else
                m_highScores.showNotConnected();
        }));
}

// Puts the player's fresh row into the list and takes out an older row of the same uid. With rows
// of 900, 500 and 300, where 300 is the player's old one, a new 500 goes in at index 1 and the old
// row is dropped: 900, the player's 500, the friend's 500. The list must run from the highest
// score down, since the first row not above the player's decides the place.
data::Value LevelGoalReachedModal::mergePlayerScore(const data::Value& friends, const data::Value& player)
{
    if (friends.getType() != data::Value::kVector)
        return friends;
    const int score = player.at("score").asInt();
    const std::string uid = player.at("uid").asString();
    // Only the first kHighScoreRows rows are searched, for the place and for the older row alike;
    // rows behind them are copied as they are.
    const unsigned rows = static_cast<unsigned>(std::min<size_t>(friends.size(), kHighScoreRows));

    int insertAt = -1;
    for (unsigned i = 0; i < rows && insertAt < 0; ++i)
        if (friends.at(i).at("score").asInt() <= score)
            insertAt = static_cast<int>(i);
    int previous = -1;
    bool fellShort = false;
    for (unsigned i = 0; i < rows; ++i)
    {
        const data::Value& entry = friends.at(i);
        if (entry.at("uid").asString() != uid)
            continue;
        previous = static_cast<int>(i);
        fellShort = entry.at("score").asInt() > score;
    }
    // Either no row is low enough, which includes an empty list, or the player's listed score is
    // higher than the new one: the list stays as it came. An equal older score does not count as
    // higher, and its row is replaced.
    if (insertAt < 0 || fellShort)
        return friends;

    data::Value merged(data::Value::kVector);
    for (unsigned i = 0; i < friends.size(); ++i)
    {
        if (static_cast<int>(i) == insertAt)
            merged.pushBack(player);
        if (static_cast<int>(i) != previous)
            merged.pushBack(friends.at(i));
    }
    return merged;
}

// Tournament.

int LevelGoalReachedModal::prizeIndexForScore(const std::vector<tournament::TournamentPrize>& prizes, int score)
{
    // Picks the highest bubble score that the score reaches, whatever the order of the prizes. For
    // bubble scores 1000, 200 and 500 a score of 600 gives index 2; below 200, or without prizes,
    // the answer is -1. Of two equal bubble scores the first one stays.
    int best = -1;
    for (size_t i = 0; i < prizes.size(); ++i)
    {
        const int bubble = prizes[i].getBubbleScore();
        if (bubble > score)
            continue;
        if (best < 0 || bubble > prizes[static_cast<size_t>(best)].getBubbleScore())
            best = static_cast<int>(i);
    }
    return best;
}

void LevelGoalReachedModal::showTournamentRank()
{
    TournamentPlayModeController* play = tournamentPlay();
    if (m_root == nullptr || play == nullptr)
        return;
    showNamed(m_root, "highScoreContainer", false);
    const std::shared_ptr<tournament::Tournament>& tournament = play->getTournament();
    if (!tournament)
        return;
    const int levelIndex = play->getLevelIndex();

    if (stage::Text* levelRank = textNamed(m_root, "levelRankLabel"))
    {
        // The index is checked against the level list before the score is asked for. A level
        // without a score has no rank to show, and the label is hidden.
        const bool known = levelIndex >= 0 && levelIndex < static_cast<int>(tournament->getLevels().size()) &&
                           !tournament->getScoreForLevel(levelIndex).empty();
        if (known)
        {
            // Ranks count from 0. The total is never below the shown rank: a rank of 4 with 3
            // entries reads 5/5, not 5/3.
            const int rank = tournament->getRankForLevel(levelIndex) + 1;
            const int total = std::max(tournament->getTotalEntries(), rank);
            levelRank->setString(std::to_string(rank) + "/" + std::to_string(total));
        }
        levelRank->setVisible(known);
    }

    setNamedText(m_root, "yourRankLabel", "#" + utility::NumberFormatter().toString(tournament->getRank() + 1));

    // The server's score as an integer; anything unreadable counts as none.
    const std::string scoreText = tournament->getScore();
    // strtol reads the leading number, gives 0 where there is none and stops at the limits of long
    // on overflow; the clamp then brings the value into int where long is wider.
    const long parsed = std::strtol(scoreText.c_str(), nullptr, 10);
    const int score = static_cast<int>(std::clamp<long>(parsed, INT_MIN, INT_MAX));
    const int prize = prizeIndexForScore(tournament->getPrizes(), score);
    if (stage::Node* medalNode = findNamedNode(m_root, "medalNode"))
    {
        medalNode->setVisible(prize >= 0);
        if (prize >= 0)
        {
            if (stage::Node* container = findNamedNode(medalNode, "medalContainer"))
            {
                // This method runs again on each tournament event, so the former medal has to go
                // before the new one is added.
                container->removeAllChildren();
                if (AssetManager* assets = AssetManager::getFactory())
                    if (stage::Node* medal = assets->getMedalForRank(prize + 1))
                        container->addChild(medal);
            }
            setNamedText(medalNode, "medalRankLabel",
                    std::to_string(tournament->getPrizes()[static_cast<size_t>(prize)].getEndRank()));
        }
    }

    // A smaller rank is better, so climbing from 7 to 4 gives 3 and the label reads "3 places!". A
    // zero or negative difference hides both labels, also when an earlier run had shown them.
    const int movedUp = play->getRankAtStart() - tournament->getRank();
    if (movedUp > 0)
        setNamedText(m_root, "movedUpLabel",
                std::to_string(movedUp) + " " + localizedWithString(movedUp == 1 ? "place!" : "places!"));
    showNamed(m_root, "movedUpLabel", movedUp > 0);
    showNamed(m_root, "youJustMovedLabel", movedUp > 0);
}

} // namespace korvane::glazons
