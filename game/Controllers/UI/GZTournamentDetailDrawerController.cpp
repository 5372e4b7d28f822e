/*
 * Loads a drawer's layout and moves it between its resting place and one screen height above. The
 * node's visibility is the drawer's state: showDrawer and hideDrawer both decide by it, and it is
 * cleared when the slide out ends. setTournament wires the close button and then lets a subclass
 * fill the drawer through fillDrawer.
 */
#include "game/Controllers/UI/GZTournamentDetailDrawerController.h"

#include "game/GZButton.h"
#include "platform/layout/Loader.h"
#include "platform/stage/Actions.h"
#include "platform/stage/Director.h"
#include "platform/stage/Ease.h"
#include "platform/stage/Node.h"
#include "userinterface/Utility/KVNodeUtils.h"

#include <utility>

namespace korvane::glazons {

namespace {

// The design resolution of the view; the window's size without a view.
float designHeight()
{
    stage::View* view = stage::Director::getInstance().getView();
    return view != nullptr ? view->getDesignResolutionSize().height : stage::Director::getInstance().getWinSize().height;
}

} // namespace

TournamentDetailDrawerController::TournamentDetailDrawerController(stage::Node* parent, TournamentMapScene* scene,
                                                                   const char* layoutFile)
    : m_scene(scene), m_parent(parent)
{
    m_drawerNode = layoutFile != nullptr ? layout::Loader::getInstance().createNode(layoutFile) : nullptr;
    // Without a layout m_drawerNode stays null, and the other methods check for that.
    if (m_drawerNode == nullptr)
        return;
    m_drawerHold = stage::Handle<stage::Node>(m_drawerNode);
    m_drawerNode->setVisible(false);
    if (m_parent != nullptr)
        m_parent->addChild(m_drawerNode, kShownZOrder);
}

TournamentDetailDrawerController::~TournamentDetailDrawerController()
{
    // The listener captures this, so it is removed first; the button could otherwise call a
    // destroyed controller.
    if (m_closeButton != nullptr)
        m_closeButton->setClickListener(nullptr);
    if (m_drawerNode != nullptr)
    {
        m_drawerNode->stopAllActions();
        m_drawerNode->removeFromParent();
    }
}

void TournamentDetailDrawerController::setTournament(std::shared_ptr<tournament::Tournament> tournament)
{
    m_tournament = std::move(tournament);
    // The button is looked up and wired once; later tournaments reuse it.
    if (m_closeButton == nullptr)
    {
        m_closeButton = userinterface::findChild<Button>("closeButton", m_drawerNode);
        if (m_closeButton != nullptr)
            m_closeButton->setClickListener([this](stage::Widget* sender) { onCloseButtonPressed(sender); });
    }
    if (m_tournament && m_drawerNode != nullptr)
        fillDrawer();
}

void TournamentDetailDrawerController::showDrawer(Completion completion)
{
    if (m_drawerNode == nullptr)
        return;
    if (m_drawerNode->isVisible())
    {
        hideDrawer(nullptr);
        return;
    }
    m_drawerNode->setLocalZOrder(kShownZOrder);
    // A leftover action would compete with the new slide over the position.
    m_drawerNode->stopAllActions();
    // Starts one design height above the resting place, so at a height of 640 the drawer moves
    // from y = 640 to y = 0.
    m_drawerNode->setPosition(0.0f, designHeight());
    m_drawerNode->setVisible(true);
    stage::FiniteTimeAction* slide = stage::MoveTo::create(kSlideDuration, stage::Vector2(0.0f, 0.0f));
    if (completion)
        m_drawerNode->runAction(stage::Sequence::create({slide, stage::Call::create(std::move(completion))}));
    else
        m_drawerNode->runAction(slide);
}

void TournamentDetailDrawerController::hideDrawer(Completion completion)
{
    if (m_drawerNode == nullptr || !m_drawerNode->isVisible())
        return;
    m_drawerNode->stopAllActions();
    // Lowered before the slide, so that a drawer opening at the same time covers this one.
    m_drawerNode->setLocalZOrder(kHidingZOrder);
    stage::FiniteTimeAction* slide =
        stage::easeOut(stage::MoveTo::create(kSlideDuration, stage::Vector2(0.0f, designHeight())), 0.1f);
    // The final step captures the node instead of this controller. The drawer is hidden before the
    // completion runs, so the completion can already show it again.
    stage::Node* drawer = m_drawerNode;
    m_drawerNode->runAction(stage::Sequence::create({slide, stage::Call::create([drawer, completion]() {
                                                         drawer->setVisible(false);
                                                         if (completion)
                                                             completion();
                                                     })}));
}

void TournamentDetailDrawerController::onCloseButtonPressed(stage::Node* sender)
{
    (void)sender;
    if (m_drawerNode != nullptr && m_drawerNode->isVisible())
        hideDrawer(nullptr);
}

void TournamentDetailDrawerController::setEnabled(bool enabled)
{
    if (m_closeButton != nullptr)
        m_closeButton->setEnabled(enabled);
}

} // namespace korvane::glazons
