// Finds the app's assets by name over an ordered list of resource root folders, and reads files as
// text. A name that is found nowhere, or a file that cannot be read, gives the empty text: callers
// treat an empty answer as "no such asset" and fall back on their own defaults.
#pragma once

#include <string>
#include <vector>

namespace platform::files {

// Replaces the resource roots. They are searched in the order given; each is kept with a trailing
// "/" and empty entries are dropped.
void setSearchRoots(const std::vector<std::string>& roots);
// Appends one root after those already set.
void addSearchRoot(const std::string& root);
std::vector<std::string> searchRoots();

// The full path of an asset name: an absolute name is answered as is when it names a regular file;
// a relative one is joined to each root in turn and the first regular file found is answered.
// The empty text when nothing is found (or the name is empty).
std::string fullPathForName(const std::string& name);

// The whole content of the file at the path, byte for byte; the empty text when it cannot be opened
// or read (a directory included).
std::string contentAsText(const std::string& path);

} // namespace platform::files
