/*
 * Turns a module file name and an entry name into a function address through dladdr, dlopen and
 * dlsym, reporting failure as null plus an optional message.
 */
#include "platform/core/shared_module.h"

#include <dlfcn.h>

#include <filesystem>

namespace sb {
namespace {

namespace fs = std::filesystem;

/// The folder the engine library was loaded from.
fs::path EngineLibraryFolder() {
    Dl_info info{};
    const void* here = reinterpret_cast<const void*>(&EngineLibraryFolder);
    if (::dladdr(here, &info) == 0 || !info.dli_fname) return {};
    return fs::path(info.dli_fname).parent_path();
}

}  // namespace

void* SharedModule::FindEntry(const char* file, const char* entry, std::string* error) {
    const fs::path beside = EngineLibraryFolder() / file;
    std::error_code ignored;
    // If dladdr gives no folder, `beside` is just `file`, so both branches pass the same string; a
    // name without a slash makes dlopen search the library path.
    const std::string path = fs::exists(beside, ignored) ? beside.string() : std::string(file);
    // RTLD_NOW makes an unresolved symbol fail here, where the reason can be reported, instead of
    // at a later call.
    void* module = ::dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!module) {
        const char* reason = ::dlerror();
        if (error)
            *error = "the module " + path + " cannot be loaded (" +
                     (reason ? reason : "no reason given") + ")";
        return nullptr;
    }
    void* symbol = ::dlsym(module, entry);
    if (!symbol && error) *error = "the module " + path + " has no entry " + entry;
    return symbol;
}

}  // namespace sb
