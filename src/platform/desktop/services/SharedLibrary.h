// SharedLibrary: a C library opened with dlopen when a service first needs it, so that the game
// starts without waiting for it (nor for what it pulls in: TLS, Kerberos, GLib, D-Bus) and plays
// on, with that one service off, on a machine where it is not installed.
//
// A library stays loaded until the process ends, even after its SharedLibrary is gone: TLS and
// GLib register exit handlers and threads that must not outlive their code.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace engine {

class SharedLibrary {
public:
    // The first of `names` (sonames, as dlopen takes them) that opens; nullopt, with `error`
    // naming what was tried and why it failed, when none does.
    static std::optional<SharedLibrary> Open(const std::vector<std::string>& names, std::string& error);

    const std::string& Name() const { return theName; }

    // Points `field` at the function `symbol`; leaves it null, and remembers the name, when the
    // library lacks it (an older or a foreign build).
    template <class Function>
    void Bind(Function*& field, const char* symbol)
    {
        // POSIX guarantees that the address dlsym gives converts to a function pointer.
        field = reinterpret_cast<Function*>(Find(symbol));
        if (!field) missing += (missing.empty() ? "" : ", ") + std::string(symbol);
    }
    // True when every Bind so far found its symbol; else false, with `error` naming the missing.
    bool AllBound(std::string& error) const;

private:
    SharedLibrary(void* handle, std::string name) : theHandle(handle), theName(std::move(name)) {}
    void* Find(const char* symbol) const;
    void* theHandle;  // never closed (see above)
    std::string theName;
    std::string missing;  // the symbols Bind did not find, comma-separated
};

}  // namespace engine
