/*
 * Opens the window module once and keeps the outcome, table or error text, for the rest of the
 * program.
 */
#include "app/window_module.h"

#include "platform/core/shared_module.h"

namespace sb {
namespace {

struct Opened {
    const WindowProgramTable* table = nullptr;
    std::string error;
};

Opened OpenModule() {
    Opened opened;
    opened.table = SharedModule::OpenTable<WindowProgramTable>(kWindowModuleFile,
                                                               kWindowProgramEntry, &opened.error);
    return opened;
}

}  // namespace

const WindowProgramTable* WindowModule::Open(std::string* error) {
    // A static local is initialized on the first call, even with several threads calling, so a
    // failed opening is not tried again.
    static const Opened opened = OpenModule();
    // On success the caller's string is left as it was.
    if (!opened.table && error) *error = opened.error;
    return opened.table;
}

}  // namespace sb
