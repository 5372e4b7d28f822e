#include "platform/system/FrameNotes.h"

#include <cxxabi.h>

#include <atomic>
#include <cstdlib>
#include <mutex>
#include <typeindex>
#include <unordered_map>

namespace platform::frames {

namespace {
std::atomic<Listener*> s_listener{nullptr};
// Held while a listener is told, so that one being removed is never told afterwards.
std::mutex s_mutex;
} // namespace

void setListener(Listener* listener)
{
    std::lock_guard<std::mutex> lock(s_mutex);
    s_listener.store(listener);
}

bool listening() { return s_listener.load(std::memory_order_relaxed) != nullptr; }

void note(const std::string& what)
{
    if (!listening())
        return;
    std::lock_guard<std::mutex> lock(s_mutex);
    if (Listener* listener = s_listener.load())
        listener->onNote(what);
}

void setState(const std::string& key, const std::string& value)
{
    if (!listening())
        return;
    std::lock_guard<std::mutex> lock(s_mutex);
    if (Listener* listener = s_listener.load())
        listener->onState(key, value);
}

namespace {

std::string demangledShortName(const std::type_info& type)
{
    int status = 0;
    char* demangled = abi::__cxa_demangle(type.name(), nullptr, nullptr, &status);
    std::string name = status == 0 && demangled != nullptr ? demangled : type.name();
    std::free(demangled);
    // Template arguments keep their namespaces; only the outer name is cut.
    const std::size_t open = name.find('<');
    const std::size_t cut = name.rfind("::", open == std::string::npos ? std::string::npos : open);
    return cut == std::string::npos ? name : name.substr(cut + 2);
}

// Demangling allocates and walks the mangled name; a frame names the same few classes dozens of times.
std::mutex s_namesMutex;
std::unordered_map<std::type_index, std::string> s_names;

} // namespace

std::string shortTypeName(const std::type_info& type)
{
    std::lock_guard<std::mutex> lock(s_namesMutex);
    auto found = s_names.find(std::type_index(type));
    if (found == s_names.end())
        found = s_names.emplace(std::type_index(type), demangledShortName(type)).first;
    return found->second;
}

} // namespace platform::frames
