// A shared library opened at run time, for the libraries that only some runs
// need (the audio and window libraries), so that a run without them never
// loads them.
#pragma once

#include <dlfcn.h>

namespace platform {

class SharedLibrary {
public:
    // Opens the first of the names that loads; loaded() tells whether one did.
    template <class... Names>
    explicit SharedLibrary(const char* name, Names... other_names) {
        for (const char* candidate : {name, other_names...}) {
            // Lazily: the functions a run never calls are never bound.
            handle_ = dlopen(candidate, RTLD_LAZY | RTLD_LOCAL);
            if (handle_ != nullptr) break;
        }
    }
    ~SharedLibrary() {
        if (handle_ != nullptr) dlclose(handle_);
    }
    SharedLibrary(const SharedLibrary&) = delete;
    SharedLibrary& operator=(const SharedLibrary&) = delete;

    bool loaded() const { return handle_ != nullptr; }
    // Leaves the library loaded for the rest of the process, for a thread
    // that may still run in it.
    void keep_loaded() { handle_ = nullptr; }

    // The function of that name, typed as `Function` (for example
    // decltype(&SDL_Init)), or nullptr when the library lacks it.
    template <class Function>
    Function function(const char* name) const {
        return handle_ != nullptr ? reinterpret_cast<Function>(dlsym(handle_, name)) : nullptr;
    }

    // Sets `found` to the function of that name; false when the library
    // lacks it.
    template <class Function>
    bool find(Function& found, const char* name) const {
        found = function<Function>(name);
        return found != nullptr;
    }

private:
    void* handle_ = nullptr;
};

}  // namespace platform
