// The game's texts on screen: every key shown passes through these functions, which turn it into
// the localized text and fill its "%@" placeholders.
#pragma once

#include <string>
#include <vector>

namespace stage {
class Node;
class Text;
} // namespace stage

namespace korvane::glazons {

// The localized text of a key (the key itself when the table has none).
std::string localizedWithString(const std::string& key);
// The localized text of a key with its "%@" placeholders filled in order from the arguments.
std::string localizedWithFormat(const std::string& key, const std::vector<std::string>& arguments);
// Fills the "%@" placeholders of a text in order; not translated. More placeholders than
// arguments is a failed check: the rest stay "%@".
std::string stringWithFormat(const std::string& format, const std::vector<std::string>& arguments);
// Takes the label's text as the key, sets the localized text and returns it.
std::string localizedWithLabel(stage::Text* label);
std::string localizedWithLabel(stage::Text* label, const std::vector<std::string>& arguments);
// Localizes the node when it is a label and every label below it; returns how many it localized.
int localizedWithNode(stage::Node* node);
int localizedWithNode(stage::Node* node, const std::vector<std::string>& arguments);
// The game's drop shadow on a label: black at alpha 60, offset (0, -5), no blur.
void enableLabelShadow(stage::Text* label);

} // namespace korvane::glazons
