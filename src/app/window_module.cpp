#include "app/window_module.h"

#include <dlfcn.h>

#include <filesystem>

namespace sb {
namespace {

namespace fs = std::filesystem;

/// The folder this library was loaded from: the module is built and installed beside it.
fs::path OwnFolder() {
    Dl_info info{};
    if (::dladdr(reinterpret_cast<const void*>(&WindowModule::Open), &info) == 0 || !info.dli_fname)
        return {};
    return fs::path(info.dli_fname).parent_path();
}

struct Opened {
    const WindowProgramTable* table = nullptr;
    std::string error;
};

Opened OpenModule() {
    const fs::path beside = OwnFolder() / kWindowModuleFile;
    std::error_code ignored;
    const std::string file = fs::exists(beside, ignored) ? beside.string() : kWindowModuleFile;
    // Kept open for the rest of the run: the engine holds services made by its code.
    void* module = ::dlopen(file.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!module) {
        const char* reason = ::dlerror();
        return {nullptr, "the window back end " + file + " cannot be loaded (" +
                             (reason ? reason : "unknown reason") + ")"};
    }
    using Entry = const WindowProgramTable* (*)();
    const auto entry = reinterpret_cast<Entry>(::dlsym(module, kWindowProgramEntry));
    if (!entry) return {nullptr, "the window back end " + file + " has no entry"};
    return {entry(), ""};
}

}  // namespace

const WindowProgramTable* WindowModule::Open(std::string* error) {
    static const Opened opened = OpenModule();
    if (!opened.table && error) *error = opened.error;
    return opened.table;
}

}  // namespace sb
