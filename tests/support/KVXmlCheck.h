// A small check that a text is well-formed XML, for the tests of files written for other readers
// (the frame report's plot).
#pragma once

#include <cctype>
#include <string>
#include <vector>

namespace korvane::test {

// Well-formed enough for any SVG reader: one root element, every element closed in order, every
// attribute quoted, no raw '<' or '&' in text.
inline std::string xmlProblem(const std::string& text)
{
    std::vector<std::string> open;
    std::size_t i = 0;
    int roots = 0;
    if (text.rfind("<?xml", 0) == 0)
        i = text.find("?>") + 2;
    while (i < text.size())
    {
        if (text[i] != '<')
        {
            if (text[i] == '&')
            {
                const std::size_t end = text.find(';', i);
                const std::string entity = end == std::string::npos ? "" : text.substr(i, end - i + 1);
                if (entity != "&amp;" && entity != "&lt;" && entity != "&gt;" && entity != "&quot;")
                    return "a raw & at " + std::to_string(i);
            }
            if (open.empty() && !std::isspace(static_cast<unsigned char>(text[i])))
                return "text outside the root at " + std::to_string(i);
            ++i;
            continue;
        }
        const std::size_t end = text.find('>', i);
        if (end == std::string::npos)
            return "an unclosed tag at " + std::to_string(i);
        std::string tag = text.substr(i + 1, end - i - 1);
        i = end + 1;
        if (tag.find('<') != std::string::npos)
            return "a '<' inside the tag " + tag;
        if (!tag.empty() && tag[0] == '/')
        {
            if (open.empty() || open.back() != tag.substr(1))
                return "</" + tag.substr(1) + "> closes " + (open.empty() ? "nothing" : open.back());
            open.pop_back();
            continue;
        }
        const bool selfClosing = !tag.empty() && tag.back() == '/';
        if (selfClosing)
            tag.pop_back();
        const std::string name = tag.substr(0, tag.find_first_of(" \t\n"));
        // Attributes: name="value" pairs.
        std::size_t quotes = 0;
        for (char c : tag)
            quotes += c == '"';
        if (quotes % 2 != 0)
            return "an unbalanced quote in <" + name + ">";
        if (open.empty())
            ++roots;
        if (!selfClosing)
            open.push_back(name);
    }
    if (!open.empty())
        return "<" + open.back() + "> is never closed";
    return roots == 1 ? "" : std::to_string(roots) + " root elements";
}

} // namespace korvane::test
