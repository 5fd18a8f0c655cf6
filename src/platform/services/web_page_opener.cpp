/*
 * Checks that an address is http or https with a host, then hands it to a launcher that starts a
 * program for it. OpenURL refuses first and launches second, so its launcher gets only addresses
 * that passed. The default launcher adds a test for a display and then calls the program launcher,
 * which ends in Spawn: two forks, an exec and a pipe that carries back whether the exec worked.
 */
#include "platform/services/web_page_opener.h"

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdlib>

#include "platform/core/log.h"

namespace sb {

namespace {

bool StartsWithNoCase(std::string_view text, std::string_view prefix) {
    if (text.size() < prefix.size()) return false;
    // Only the text is lowered, so the prefix must be given in lower case.
    return std::equal(prefix.begin(), prefix.end(), text.begin(), [](char lower, char c) {
        return std::tolower(static_cast<unsigned char>(c)) == lower;
    });
}

/// Runs `program url` in a grandchild: the child exits at once and is reaped here, so the
/// opener outlives nothing of ours and leaves no zombie. The child reports whether exec worked
/// through a close-on-exec pipe.
bool Spawn(const std::string& program, const std::string& url) {
    int report[2];
    if (pipe2(report, O_CLOEXEC) != 0) return false;
    const pid_t child = fork();
    if (child < 0) {
        close(report[0]);
        close(report[1]);
        return false;
    }
    if (child == 0) {
        close(report[0]);
        setsid();
        const pid_t grandchild = fork();
        // The middle process exits whatever happened, with 1 when the second fork failed, so the
        // parent's wait is short.
        if (grandchild != 0) _exit(grandchild < 0 ? 1 : 0);
        const int devnull = open("/dev/null", O_RDWR);
        if (devnull >= 0) {
            dup2(devnull, STDIN_FILENO);
            dup2(devnull, STDOUT_FILENO);
        }
        char* const argv[] = {const_cast<char*>(program.c_str()), const_cast<char*>(url.c_str()),
                              nullptr};
        execvp(program.c_str(), argv);
        // Reached only when exec failed; a successful one closes the pipe's write end without a
        // byte.
        const int failure = errno;
        [[maybe_unused]] const ssize_t written = write(report[1], &failure, sizeof failure);
        _exit(127);
    }
    // Our copy of the write end must go first, or the read below would never see the end of the
    // pipe.
    close(report[1]);
    int status = 0;
    while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    int failure = 0;
    ssize_t got;
    do {
        got = read(report[0], &failure, sizeof failure);
    } while (got < 0 && errno == EINTR);
    close(report[0]);
    // got is 0 when the exec closed the pipe, and the size of an int when errno came through it.
    return WIFEXITED(status) && WEXITSTATUS(status) == 0 && got == 0;
}

}  // namespace

WebPageOpener::WebPageOpener(Engine& engine)
    : EngineService(engine, ServiceRank::kWebPages), launcher_(SystemLauncher()) {}

bool WebPageOpener::IsWebAddress(std::string_view url) {
    std::string_view rest;
    if (StartsWithNoCase(url, "https://")) {
        rest = url.substr(8);
    } else if (StartsWithNoCase(url, "http://")) {
        rest = url.substr(7);
    } else {
        return false;
    }
    // The host: the authority (up to the path, query or fragment) without any user part and
    // port; "http://?x", "http://:80/" and "http://user@/" have none.
    std::string_view host = rest.substr(0, rest.find_first_of("/?#"));
    // For "user@host:80" this leaves "host:80", and the cut at the colon below leaves "host".
    if (const size_t at = host.rfind('@'); at != std::string_view::npos) host.remove_prefix(at + 1);
    if (!host.empty() && host.front() == '[') {
        // An IPv6 host holds colons itself, so it ends at its bracket: "[::1]:80" gives "[::1]",
        // while "[]" and an unclosed bracket are refused.
        host = host.substr(0, host.find(']') == std::string_view::npos ? 0 : host.find(']') + 1);
        if (host.size() <= 2) return false;
    } else {
        host = host.substr(0, host.find(':'));
    }
    if (host.empty()) return false;
    return std::none_of(url.begin(), url.end(), [](char c) {
        const auto u = static_cast<unsigned char>(c);
        return u <= 0x20 || u == 0x7F;
    });
}

bool WebPageOpener::OpenURL(std::string_view url) {
    if (!IsWebAddress(url)) {
        Log::Warning("Not opening '" + std::string(url) + "': only http and https addresses open");
        return false;
    }
    // An empty std::function would throw when called, so it counts as a failed start.
    if (!launcher_ || !launcher_(std::string(url))) {
        Log::Warning("Could not start the web browser for '" + std::string(url) + "'");
        return false;
    }
    return true;
}

WebPageOpener::Launcher WebPageOpener::SystemLauncher() {
    return [open = ProgramLauncher("xdg-open")](const std::string& url) {
        const auto isSet = [](const char* name) {
            const char* value = std::getenv(name);
            return value && *value;
        };
        if (!isSet("DISPLAY") && !isSet("WAYLAND_DISPLAY")) {
            Log::Warning("No display to show a web browser on");
            return false;
        }
        return open(url);
    };
}

WebPageOpener::Launcher WebPageOpener::ProgramLauncher(std::string program) {
    return [program = std::move(program)](const std::string& url) { return Spawn(program, url); };
}

}  // namespace sb
