/*
 * Gives the goal nodes null-tolerant access to their layouts: a missing display node, container or
 * text node comes through as null, and the write is then skipped.
 */
#include "game/Nodes/GZGoalNodeLayout.h"

#include "platform/layout/Loader.h"
#include "platform/stage/Label.h"
#include "platform/stage/Node.h"

namespace korvane::glazons::goalnodes {

namespace {

const char* const kContainerImage = "containerImage";

} // namespace

stage::Node* loadLayout(const std::string& file) { return layout::Loader::getInstance().createNode(file); }

stage::LabelProtocol* textInContainer(stage::Node* displayNode, const char* textName)
{
    stage::Node* container = displayNode != nullptr ? displayNode->getChildByName(kContainerImage) : nullptr;
    // The cast yields null both for a missing child and for a child that is not a label, so
    // callers need just one test.
    return container != nullptr ? dynamic_cast<stage::LabelProtocol*>(container->getChildByName(textName)) : nullptr;
}

void showText(stage::Node* displayNode, const char* textName, const std::string& text)
{
    if (stage::LabelProtocol* label = textInContainer(displayNode, textName))
        label->setString(text);
}

int32_t shownCount(int32_t count) { return count < 0 ? 0 : count; }

std::string fraction(int32_t a, int32_t b) { return std::to_string(a) + "/" + std::to_string(b); }

} // namespace korvane::glazons::goalnodes
