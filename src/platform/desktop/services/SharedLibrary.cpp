#include "platform/desktop/services/SharedLibrary.h"

#include <dlfcn.h>

namespace engine {

std::optional<SharedLibrary> SharedLibrary::Open(const std::vector<std::string>& names, std::string& error)
{
    error.clear();
    for (const std::string& name : names) {
        // RTLD_LOCAL: its symbols stay out of the global namespace, where they could meet
        // another copy of the same library loaded by some other part of the process.
        if (void* handle = ::dlopen(name.c_str(), RTLD_NOW | RTLD_LOCAL)) return SharedLibrary(handle, name);
        const char* why = ::dlerror();
        if (!error.empty()) error += "; ";
        error += why ? why : name + ": cannot be opened";
    }
    if (names.empty()) error = "no library name given";
    return std::nullopt;
}

bool SharedLibrary::AllBound(std::string& error) const
{
    if (missing.empty()) return true;
    error = theName + " lacks " + missing;
    return false;
}

void* SharedLibrary::Find(const char* symbol) const
{
    return ::dlsym(theHandle, symbol);
}

}  // namespace engine
