// What the running frame does (a scene's load, a dialog's layout, a save), told to whoever records
// frames. Any layer may note; nothing is kept and nothing is built while nobody listens.
#pragma once

#include <string>
#include <typeinfo>

namespace platform::frames {

class Listener
{
public:
    virtual ~Listener() = default;
    // A thing the current frame did ("load LevelScene", "save").
    virtual void onNote(const std::string& what) = 0;
    // A lasting state that every later frame carries until it is set again ("dialogs").
    virtual void onState(const std::string& key, const std::string& value) = 0;
};

// One listener at a time; nullptr for none. A listener is told on the thread that notes.
void setListener(Listener* listener);
// Cheap: callers test this before they build a note's text.
bool listening();
void note(const std::string& what);
void setState(const std::string& key, const std::string& value);

// The class name without its namespaces ("korvane::glazons::LevelScene" is "LevelScene").
std::string shortTypeName(const std::type_info& type);

} // namespace platform::frames
