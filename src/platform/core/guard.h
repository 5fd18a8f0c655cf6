#pragma once

#include <exception>
#include <string>

#include "platform/core/log.h"

namespace sb {

/// Runs an engine callback so that a failure is logged and stays inside the component.
template <class F>
void GuardCallback(const char* what, F&& callback) {
    try {
        callback();
    } catch (const std::exception& e) {
        Log::Error(std::string(what) + " failed: " + e.what());
    } catch (...) {
        Log::Error(std::string(what) + " failed");
    }
}

}  // namespace sb
