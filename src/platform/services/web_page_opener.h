#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "platform/core/engine_service.h"

namespace sb {

/// Opens web pages in the system's browser: it starts the system's opener program (xdg-open)
/// with the address as its only argument, directly (fork and exec, no shell, so nothing in the
/// address is ever interpreted), without waiting for it. Only http and https addresses are
/// opened; anything else is refused with a warning. Tests replace the launcher with a recorder.
class WebPageOpener : public EngineService {
  public:
    /// Starts something for an address that passed the checks; false when it could not start.
    using Launcher = std::function<bool(const std::string& url)>;

    explicit WebPageOpener(Engine& engine);

    /// Opens the page; false (with a warning) for a refused address or an opener that failed.
    bool OpenURL(std::string_view url);

    /// http:// or https:// (any case) with a host, and no spaces or control characters.
    static bool IsWebAddress(std::string_view url);

    void SetLauncher(Launcher launcher) { launcher_ = std::move(launcher); }
    /// The launcher that runs `program` with the address as its argument (found on PATH when
    /// it has no slash), detached so that no child is left to reap.
    static Launcher ProgramLauncher(std::string program);
    /// The default: xdg-open, but only with a display to show a browser on (DISPLAY or
    /// WAYLAND_DISPLAY set), so that headless runs and CI never start a browser.
    static Launcher SystemLauncher();

  private:
    Launcher launcher_;
};

}  // namespace sb
