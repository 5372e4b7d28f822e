/*
 * Builds and runs the level screen on top of the framework's level view. init adds the background,
 * top bar, board and exclamation sign in turn, and the create and position hooks look their nodes
 * up by name in the loaded layout. The praise and level-won celebrations share the one sign:
 * exclaimPraise marks it busy, celebrateWaggle waits while it is, and the sign's complete listener
 * frees it and starts a waiting celebration. On a resize, onApplicationSizeChanged works out the
 * horizontal placement again from the design size.
 */
#include "game/Nodes/GZLevelView.h"

#include "game/Controllers/GZLevelController.h"
#include "game/Controllers/UI/GZScoreViewController.h"
#include "game/GZAudioManager.h"
#include "game/Nodes/GZBoardView.h"
#include "game/Nodes/GZGoalNodeFactory.h"
#include "game/Nodes/GZParticleFactory.h"
#include "levelnodes/Controllers/KVLimitViewController.h"
#include "levelnodes/Controllers/KVPlayModeController.h"
#include "levelnodes/Nodes/KVGoalNode.h"
#include "platform/layout/Loader.h"
#include "platform/skeleton/SkeletonAnimation.h"
#include "platform/stage/Actions.h"
#include "platform/stage/Button.h"
#include "platform/stage/Director.h"
#include "platform/stage/Label.h"
#include "platform/stage/ParticleSystem.h"
#include "platform/stage/Widgets.h"
#include "userinterface/Audio/KVAudioManager.h"
#include "userinterface/Utility/KVLabelAdapter.h"
#include "userinterface/Utility/KVNodeUtils.h"
#include "utility/KVRandom.h"

#include <algorithm>

namespace korvane::glazons {

namespace {

// Falls back to the window's size when the director has no view, so the layout code needs no null
// check of its own.
stage::Size designSize()
{
    stage::View* view = stage::Director::getInstance().getView();
    return view != nullptr ? view->getDesignResolutionSize() : stage::Director::getInstance().getWinSize();
}

// Depth first in child order, whatever the class of the node.
stage::Node* findNode(const std::string& name, stage::Node* root)
{
    if (root == nullptr)
        return nullptr;
    // The node's own children are asked by name before any descent, so a match among them wins
    // over a deeper one under an earlier sibling. A null root gives null, which lets init pass
    // m_designContent on without a test when the top bar did not load.
    if (stage::Node* found = root->getChildByName(name))
        return found;
    for (stage::Node* child : root->getChildren())
        if (stage::Node* found = findNode(name, child))
            return found;
    return nullptr;
}

// Without an audio manager the effect is skipped and the caller carries on.
void playEffect(const char* name)
{
    if (auto* audio = userinterface::AudioManager::getInstance())
        audio->playEffect(name);
}

// A skin of the exclamation sign and the sound that goes with it. exclaimPraise draws one row and
// uses both halves, so picture and sound match.
struct Praise
{
    const char* skin;
    const char* sound;
};

// exclaimPraise writes its draw and clamp bounds as plain numbers, so a row added here is reached
// only when those are raised too.
constexpr Praise kPraises[] = {
    {"Amazing", AudioManager::kAudioEffectExclaimAmazing},
    {"Fantastic", AudioManager::kAudioEffectExclaimFantastic},
    {"HolyGlazons", AudioManager::kAudioEffectExclaimHolyGlazons},
    {"HotDiggityGlazons", AudioManager::kAudioEffectExclaimHotDiggityGlazons},
    {"OhYeah", AudioManager::kAudioEffectExclaimOhYeah},
    {"Wow", AudioManager::kAudioEffectExclaimWow},
    {"YouRule", AudioManager::kAudioEffectExclaimYouRule},
};

// The animations a praise picks from. The other signs name PopUp1 or PopUp3 themselves, so a
// rename has to be made there as well.
constexpr const char* kPopUps[] = {"PopUp1", "PopUp2", "PopUp3", "PopUp4", "PopUp5"};

// Turns channels of 0 to 255 into the 0 to 1 range with full opacity: 200 becomes about 0.784 and
// 255 becomes 1.
stage::RgbaF colourOf(int r, int g, int b)
{
    return {static_cast<float>(r) / 255.0f, static_cast<float>(g) / 255.0f, static_cast<float>(b) / 255.0f, 1.0f};
}

} // namespace

// Shared by the praise fireworks, which draw one entry each, and the level-won rain, which uses
// each entry for one pair. The clamp to 0..6 in exclaimPraise relies on there being seven.
const stage::RgbaF LevelView::kCelebrationColours[kCelebrationColourCount] = {
    colourOf(200, 120, 128), colourOf(200, 128, 125), colourOf(254, 175, 210), colourOf(200, 233, 133),
    colourOf(254, 148, 170), colourOf(133, 220, 228), colourOf(255, 220, 128)};

LevelView* LevelView::create(std::shared_ptr<levelnodes::PlayModeController> playMode)
{
    return stage::create<LevelView>(std::move(playMode));
}

LevelView::LevelView(std::shared_ptr<levelnodes::PlayModeController> playMode)
    : levelnodes::LevelView(std::move(playMode))
{
}

// The hints' tutorial bubble lives in this view: it goes before the view's children do.
LevelView::~LevelView()
{
    if (levelnodes::BoardView* board = getBoardView())
        board->releaseSuggestionsController();
}

void LevelView::preloadAssets()
{
    ParticleFactory::preloadSprinkleFireworks();
    ParticleFactory::preloadSprinkleRain();
}

bool LevelView::init()
{
    const stage::Size design = designSize();
    const float bottom = getBottomBarHeight();

    if (getPlayMode())
    {
        if (stage::Node* background = m_backgroundManager.getLevelBackground(getPlayMode()->getLevelId()))
        {
            background->setPosition(0.0f, bottom);
            addChild(background);
        }
    }

    // The bar is loaded before the base init so that m_designContent is already set for the create
    // hooks below, which find the score bar, moves label and pause button through it.
    stage::Node* topBar = layout::Loader::getInstance().createNode(kTopBarFile);
    if (topBar != nullptr)
    {
        topBar->setPosition(design.width / 2.0f, design.height);
        // Order 1 draws the bar in front of the background and the board, which are added at the
        // default order.
        addChild(topBar, 1);
        m_hudBackground = topBar->getChildByName("hud_background");
        // Stretches the strip to a wider screen but never narrows it: a strip 1024 wide on a
        // design width of 1536 gets 1.5, while on 768 the 0.75 is raised to 1. The width test
        // keeps an empty node from causing a division by zero.
        if (m_hudBackground != nullptr && m_hudBackground->getContentSize().width > 0.0f)
            m_hudBackground->setScaleX(std::max(design.width / m_hudBackground->getContentSize().width, 1.0f));
        m_designContent = topBar->getChildByName("design_content");
    }

    if (!levelnodes::LevelView::init())
        return false;

    setController(new LevelController(this, getPlayMode()));

    m_goldenGlazons.setNode(findNode("goldenGlazonsNode", m_designContent));
    m_goldenGlazons.setAutoRefreshed(true);

    BoardView* board = BoardView::create();
    if (board != nullptr)
    {
        // Handed over first because positionBoardView works on m_boardView and returns early while
        // it is null.
        setBoardView(board);
        positionBoardView();
        addChild(board);
    }

    m_movesButton = topBar != nullptr ? userinterface::findChild<stage::Button>("movesButton", topBar) : nullptr;
    if (m_movesButton != nullptr)
        m_movesButton->setClickListener([this](stage::Widget* sender) { onMovesButtonClicked(sender); });

    m_exclamation = skeleton::SkeletonAnimation::create(kExclamationSkeleton, kExclamationAtlas, 0.5f);
    if (m_exclamation != nullptr)
    {
        m_exclamation->setPosition(design.width / 2.0f, design.height / 2.0f);
        // This listener is what clears m_exclamationPlaying, so without it a celebration held back
        // by a praise would never be shown.
        m_exclamation->setCompleteListener([this](int track, int loops) { spineCompleteListener(track, loops); });
        addChild(m_exclamation, 100);
    }
    return true;
}

void LevelView::onEnter()
{
    levelnodes::LevelView::onEnter();
    preloadAssets();
}

// Relies on design_content being a direct child of the bar, as init looks it up; without that node
// the result is null even when the bar itself was loaded.
stage::Node* LevelView::getTopBar() const { return m_designContent != nullptr ? m_designContent->getParent() : nullptr; }

// Fits the board into the band between the top strip and the bottom bar and places it at the
// band's middle. With a design height of 1366, a strip of 200 and the bar's 243.5, the band is
// 922.5 high; a board of 1025 is scaled by 0.9 and put at y 243.5 + 461.25 = 704.75. The strip's
// unscaled height is right here because init stretches it only sideways.
void LevelView::positionBoardView()
{
    if (m_boardView == nullptr)
        return;
    const stage::Size design = designSize();
    const float bottom = getBottomBarHeight();
    const float hud = m_hudBackground != nullptr ? m_hudBackground->getContentSize().height : 0.0f;
    const float free = design.height - hud - bottom;
    const float height = m_boardView->getContentSize().height;
    // Shrunk to fit, never enlarged.
    const float scale = height > 0.0f ? std::min(free / height, 1.0f) : 1.0f;
    m_boardView->setScale(scale);
    m_boardView->setPosition(design.width / 2.0f, bottom + free / 2.0f);
}

void LevelView::setEnabled(bool enabled)
{
    levelnodes::LevelView::setEnabled(enabled);
    if (m_movesButton != nullptr)
        m_movesButton->setEnabled(enabled);
    m_goldenGlazons.setEnabled(enabled);
}

void LevelView::onMovesButtonClicked(stage::Widget*)
{
    // The base hands out the framework's controller type, so the cast finds the game's own; with
    // no controller, or one of another class, the click does nothing.
    if (auto* controller = dynamic_cast<LevelController*>(getController()))
        controller->buyMoreMoves();
}

void LevelView::setGoalNodeFactory() { m_goalNodeFactory = std::make_shared<GoalNodeFactory>(); }

void LevelView::positionGoalNode(stage::Node* node)
{
    if (node == nullptr)
        return;
    stage::Node* anchor = findNode("goalAnchor", this);
    if (anchor != nullptr && anchor->getParent() != nullptr)
    {
        // The anchor's position is in its parent's space, so it goes through world space into the
        // space of the goal node's parent. An unscaled anchor parent at (300, 1200) with the
        // anchor at (100, 50) gives world (400, 1250), which is (400, 1050) for a node whose
        // parent sits at (0, 200). A node without a parent yet gets this view's space.
        const stage::Vector2 world = anchor->getParent()->convertToWorld(anchor->getPosition());
        node->setPosition(node->getParent() != nullptr ? node->getParent()->convertToNode(world) : convertToNode(world));
    }
    node->setLocalZOrder(1);
}

levelnodes::ScoreViewController* LevelView::createScoreViewController()
{
    return new ScoreViewController(findNode("scoreBar", m_designContent));
}

// A missing row, or a moves_label that is not a stage::Text, gives a null label; the controller is
// still created, with an adapter around that null.
levelnodes::LimitViewController* LevelView::createLimitViewController()
{
    stage::Node* row = m_designContent != nullptr ? m_designContent->getChildByName("button_row") : nullptr;
    auto* label = row != nullptr ? dynamic_cast<stage::Text*>(row->getChildByName("moves_label")) : nullptr;
    return new levelnodes::LimitViewController(this, userinterface::LabelAdapter(label));
}

// Gives null when the row is missing or the node of that name is not a stage::Button.
stage::Button* LevelView::createPauseButton()
{
    stage::Node* row = m_designContent != nullptr ? m_designContent->getChildByName("button_row") : nullptr;
    return row != nullptr ? dynamic_cast<stage::Button*>(row->getChildByName("pause_button")) : nullptr;
}

// The label grows from nothing to full size in 1.7 seconds and then removes itself, so the view
// keeps no pointer to it.
void LevelView::exclaimText(const std::string& text)
{
    stage::Label* label = stage::Label::withFontFile(text, kTextFont, 80.0f);
    if (label == nullptr)
        return;
    label->setTextColor(stage::Rgba{255, 255, 255, 255});
    label->setPosition(getContentSize().width / 2.0f, getContentSize().height / 2.0f);
    label->setScale(0.0f);
    addChild(label);
    label->runAction(stage::Sequence::create({stage::ScaleTo::create(1.7f, 1.0f), stage::RemoveSelf::create()}));
}

// Shows a random praise with up to thirty fireworks in random colours and places. The random draws
// come in a fixed order, row and pop-up, then colour, height, x and delay for each firework, and
// moving one changes what a given seed shows.
void LevelView::exclaimPraise()
{
    m_exclamationPlaying = true;
    const int row = utility::randomInt(6);
    const int popUp = utility::randomInt(4);
    const Praise& praise = kPraises[std::clamp(row, 0, 6)];
    if (m_exclamation != nullptr)
    {
        m_exclamation->setSkin(praise.skin);
        m_exclamation->setAnimation(0, kPopUps[std::clamp(popUp, 0, 4)], false);
    }
    const stage::Size design = designSize();
    for (int i = 0; i < kPraiseFireworks; ++i)
    {
        const stage::RgbaF& colour = kCelebrationColours[std::clamp(utility::randomInt(6), 0, 6)];
        stage::ParticleSystem* system = ParticleFactory::createSprinkleFireworks(colour);
        if (system != nullptr)
        {
            // The height's draw first, in a statement of its own: the order in which a call's
            // arguments are evaluated differs between processors, a seeded run must not.
            const float y = utility::randomFloat() * design.height;
            system->setPosition(utility::randomFloat() * design.width, y);
            system->stop();
            stage::ParticleSystem* raw = system;
            // The system waits stopped, starts after up to 0.6 seconds, emits for its duration and
            // stays until its last particles have died. With a delay of 0.3, a duration of 0.2, a
            // life of 1 and a variance of 0.5 it stops at 0.5 and is removed at 2.0 seconds. A
            // negative duration counts as zero. The plain pointer is enough because the action
            // runs on the very system it names.
            system->runAction(stage::Sequence::create(
                {stage::Delay::create(utility::randomFloat() * 0.6f), stage::Call::create([raw]() { raw->reset(); }),
                 stage::Delay::create(std::max(system->getDuration(), 0.0f)),
                 stage::Call::create([raw]() { raw->stop(); }),
                 stage::Delay::create(system->getLife() + system->getLifeVar()), stage::RemoveSelf::create()}));
        }
        playEffect(praise.sound);
        if (system != nullptr)
            addChild(system);
    }
}

// Does not set m_exclamationPlaying, so unlike a praise this sign does not make celebrateWaggle
// wait.
void LevelView::exclaimScramble()
{
    if (m_exclamation == nullptr)
        return;
    m_exclamation->setSkin("NoMatches");
    m_exclamation->setAnimation(0, "PopUp3", false);
}

void LevelView::exclaimDipsters()
{
    if (m_exclamation == nullptr)
        return;
    m_exclamation->setSkin("Dipsters");
    m_exclamation->setAnimation(0, "PopUp3", false);
}

void LevelView::celebrateWaggleMoves()
{
    exclaimDipsters();
    playEffect(AudioManager::kAudioEffectDipsterWhistle);
}

// While a praise is playing the request is only noted, and spineCompleteListener carries it out.
// The note is a flag, so several requests during one praise still give a single celebration.
void LevelView::celebrateWaggle()
{
    if (m_exclamationPlaying)
    {
        m_wagglePending = true;
        return;
    }
    showWaggleCelebration();
}

void LevelView::spineCompleteListener(int, int)
{
    m_exclamationPlaying = false;
    if (!m_wagglePending)
        return;
    // Cleared before the celebration starts, so that when its own animation completes the listener
    // finds nothing waiting and does not start it again.
    m_wagglePending = false;
    showWaggleCelebration();
}

// Starts the win music, cheer and sign, then rains every celebration colour from both upper
// corners.
void LevelView::showWaggleCelebration()
{
    if (auto* audio = userinterface::AudioManager::getInstance())
        audio->playMusicGroup(AudioManager::kAudioMusicGroupLevelWin);
    playEffect(AudioManager::kAudioEffectCheer);
    if (m_exclamation != nullptr)
    {
        m_exclamation->setSkin("YouDidIt");
        m_exclamation->setAnimation(0, "PopUp1", false);
    }
    playEffect(AudioManager::kAudioEffectExclaimYouDidIt);
    const stage::Size design = designSize();
    for (const stage::RgbaF& colour : kCelebrationColours)
    {
        stage::Handle<stage::ParticleSystem> left(ParticleFactory::createSprinkleRain(colour));
        stage::Handle<stage::ParticleSystem> right(ParticleFactory::createSprinkleRain(colour));
        // A colour rains from both sides or not at all. When one of the pair could not be made,
        // the handles let go of the other.
        if (!left || !right)
            continue;
        // Both start a fifth of the width outside the screen, at -200 and 1200 for a width of
        // 1000, and the right one is mirrored so that it throws inwards like the left.
        left->setPosition(-0.2f * design.width, design.height);
        right->setPosition(1.2f * design.width, design.height);
        right->setScaleX(-1.0f);
        stage::ParticleSystem* a = left.get();
        stage::ParticleSystem* b = right.get();
        // Each of the pair stops both; the pair shares its timings, so both are still there.
        for (stage::ParticleSystem* system : {a, b})
        {
            system->runAction(stage::Sequence::create(
                {stage::Delay::create(std::max(system->getDuration(), 0.0f)), stage::Call::create([a, b]() {
                     a->stop();
                     b->stop();
                 }),
                 stage::Delay::create(system->getLife() + system->getLifeVar()), stage::RemoveSelf::create()}));
            addChild(system);
        }
    }
}

// Can be called again: the previous bar is taken out first, so two never overlap. When the layout
// does not load, m_boosterBar stays null and the resize code passes over it.
void LevelView::reloadBoosterBar()
{
    if (m_boosterBar != nullptr)
    {
        m_boosterBar->removeFromParent();
        m_boosterBar = nullptr;
    }
    const stage::Size design = designSize();
    m_boosterBar = layout::Loader::getInstance().createNode(kBoosterBarFile);
    if (m_boosterBar == nullptr)
        return;
    m_boosterBar->setPosition(design.width / 2.0f, 0.0f);
    // The background is resized rather than scaled, and keeps its own height.
    if (stage::Node* background = findNode("boostersBackground", m_boosterBar))
        background->setContentSize(stage::Size(design.width, background->getContentSize().height));
    addChild(m_boosterBar);
}

// Only horizontal values are worked out again; the heights and the board's scale stay as they were
// set before.
void LevelView::onApplicationSizeChanged()
{
    const stage::Size design = designSize();
    if (m_boardView != nullptr)
        m_boardView->setPositionX(design.width / 2.0f);
    if (m_boosterBar != nullptr)
    {
        m_boosterBar->setPositionX(design.width / 2.0f);
        if (stage::Node* background = findNode("boostersBackground", m_boosterBar))
            background->setContentSize(stage::Size(design.width, background->getContentSize().height));
    }
    if (stage::Node* topBar = getTopBar())
        topBar->setPositionX(design.width / 2.0f);
    if (m_hudBackground != nullptr && m_hudBackground->getContentSize().width > 0.0f)
        m_hudBackground->setScaleX(std::max(design.width / m_hudBackground->getContentSize().width, 1.0f));
    // Comes after the bar has moved, because positionGoalNode reads the anchor's place through its
    // parents as they stand at that moment.
    if (m_goalNode && m_goalNode->getDisplayNode() != nullptr)
        positionGoalNode(m_goalNode->getDisplayNode());
    m_backgroundManager.reajustBackground();
}

} // namespace korvane::glazons
