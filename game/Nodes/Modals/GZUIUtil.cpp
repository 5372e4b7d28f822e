#include "game/Nodes/Modals/GZUIUtil.h"

#include "platform/stage/Counted.h"
#include "platform/stage/Log.h"
#include "platform/stage/Widgets.h"
#include "utility/KVLocalize.h"

namespace korvane::glazons {

namespace {

constexpr const char* kPlaceholder = "%@";

int localizeTree(stage::Node* node, const std::vector<std::string>* arguments)
{
    int count = 0;
    if (auto* label = dynamic_cast<stage::Text*>(node))
    {
        if (arguments)
            localizedWithLabel(label, *arguments);
        else
            localizedWithLabel(label);
        count = 1;
    }
    // The walk holds every child it has yet to visit, so a label that rebuilds its subtree while
    // it is localized cannot free a node still on the list.
    std::vector<stage::Handle<stage::Node>> children(node->getChildren().begin(), node->getChildren().end());
    for (auto& child : children)
        count += localizeTree(child.get(), arguments);
    return count;
}

} // namespace

std::string localizedWithString(const std::string& key)
{
    return utility::localize(key, "");
}

std::string localizedWithFormat(const std::string& key, const std::vector<std::string>& arguments)
{
    return stringWithFormat(localizedWithString(key), arguments);
}

std::string stringWithFormat(const std::string& format, const std::vector<std::string>& arguments)
{
    std::string text = format;
    // Every search starts again at the first character, so a placeholder brought in by an
    // argument is filled by the next argument.
    for (std::size_t i = 0;; ++i)
    {
        if (text.size() < 2)
            return text;
        const std::size_t at = text.find(kPlaceholder);
        if (at == std::string::npos)
            return text;
        if (i >= arguments.size())
        {
            stage::assertFailed("i < arguments.size()", "stringWithFormat: more placeholders than arguments",
                                __FILE__, __LINE__);
            return text;
        }
        text.replace(at, 2, arguments[i]);
    }
}

std::string localizedWithLabel(stage::Text* label)
{
    std::string text = localizedWithString(label->getString());
    label->setString(text);
    return text;
}

std::string localizedWithLabel(stage::Text* label, const std::vector<std::string>& arguments)
{
    std::string text = stringWithFormat(localizedWithString(label->getString()), arguments);
    label->setString(text);
    return text;
}

int localizedWithNode(stage::Node* node)
{
    return localizeTree(node, nullptr);
}

int localizedWithNode(stage::Node* node, const std::vector<std::string>& arguments)
{
    return localizeTree(node, &arguments);
}

void enableLabelShadow(stage::Text* label)
{
    label->setShadow(stage::Rgba{0, 0, 0, 60}, stage::Size{0, -5}, 0);
}

} // namespace korvane::glazons
