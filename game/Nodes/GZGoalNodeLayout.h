// What the game's goal nodes share: loading a kind's layout and writing into its text node.
#pragma once

#include <cstdint>
#include <string>

namespace stage {
class LabelProtocol;
class Node;
}

namespace korvane::glazons::goalnodes {

// The layout's root node (autoreleased), null when the layout cannot be loaded.
stage::Node* loadLayout(const std::string& file);
// The text node `textName` inside the display node's "containerImage", or null.
stage::LabelProtocol* textInContainer(stage::Node* displayNode, const char* textName);
// Writes the text when the node exists.
void showText(stage::Node* displayNode, const char* textName, const std::string& text);
// A count the goal has not taken yet is held below zero; it shows as none left.
int32_t shownCount(int32_t count);
// "a/b", numbers in decimal without separators.
std::string fraction(int32_t a, int32_t b);

} // namespace korvane::glazons::goalnodes
