#include "game/Controllers/UI/GZMoveTutorial.h"

#include "game/Controllers/UI/GZMoveChooser.h"
#include "game/Controllers/UI/GZTutorialNodeController.h"
#include "game/Nodes/Modals/GZUIUtil.h"
#include "level/KVLevelId.h"
#include "platform/stage/Actions.h"
#include "userinterface/KVUserInterfaceState.h"

namespace korvane::glazons {

MoveTutorial::~MoveTutorial()
{
    // The delayed text change calls back into this object; the node may outlive it.
    if (m_tutorialNode)
    {
        while (m_tutorialNode->getActionByTag(kTextUpdateTag) != nullptr)
            m_tutorialNode->stopActionByTag(kTextUpdateTag);
    }
}

void MoveTutorial::clearTutorial()
{
    if (!m_bubble)
        return;
    std::shared_ptr<TutorialNodeController> bubble = m_bubble;
    stage::Handle<stage::Node> node = m_tutorialNode;
    m_bubble.reset();
    stage::Node* bubbleNode = bubble->getBubbleNode();
    if (bubbleNode != nullptr && !bubbleNode->isRunning())
    {
        // Off stage (the level is going) the hide's steps would never run and would keep the
        // bubble for good: it goes at once.
        bubbleNode->removeFromParent();
        if (node)
            node->removeAllChildren();
        return;
    }
    // The completion holds the bubble until its hide has run out.
    bubble->hide([bubble, node]() {
        if (node)
            node->removeAllChildren();
    });
}

void MoveTutorial::showTutorial(levelnodes::MoveChooser* chooser)
{
    if (chooser == nullptr || !chooser->showTutorial() || !m_tutorialNode)
        return;
    stage::Node* parent = m_tutorialNode->getParent();
    if (!m_moved && parent != nullptr && parent->getParent() != nullptr)
    {
        // Above the board view, so that the bubble is not clipped or covered by the board.
        stage::Node* grandparent = parent->getParent();
        stage::Handle<stage::Node> keep = m_tutorialNode;
        m_tutorialNode->removeFromParent(false);
        grandparent->addChild(m_tutorialNode.get());
        m_moved = true;
    }

    auto* gameChooser = dynamic_cast<MoveChooser*>(chooser);
    const bool boosterText =
        gameChooser != nullptr && (gameChooser->isBowlingTutorial() || gameChooser->isCannonTutorial());
    const int type = boosterText ? TutorialNodeTypeLayout4 : TutorialNodeTypeLayout3;

    const level::LevelId id = userinterface::UserInterfaceState::getInstance()->getCurrentLevel();
    stage::Node* bubbleParent = m_tutorialNode->getParent();
    if (id.getWorldNumber() == 0 && id.getLevelNumber() == 2)
    {
        m_bubble = TutorialNodeController::create(
            TutorialNodeTypeLayout4, localizedWithString("This cannon needs 9 red matches... fill it and fire!"),
            bubbleParent, false);
        stage::Action* later = stage::Sequence::create({stage::Delay::create(5.0f), stage::Call::create([this, chooser]() {
                                                            if (m_bubble)
                                                                m_bubble->updateTutorialText(chooser->getTutorialText());
                                                        })});
        later->setTag(kTextUpdateTag);
        m_tutorialNode->runAction(later);
        return;
    }
    m_bubble = TutorialNodeController::create(type, chooser->getTutorialText(), bubbleParent, chooser->showLeft());
}

} // namespace korvane::glazons
