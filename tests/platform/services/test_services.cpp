/*
 * Checks two engine services, the quality level and the opening of web pages, on a fresh engine
 * for each test. The opener vets an address and hands it to a replaceable launcher, so the tests
 * swap in one that records, one that runs a script, or one that cannot start. Refusals are checked
 * twice, by the returned false and by the warnings a LogCapture collects while it is in scope.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/services/quality_settings.h"
#include "platform/services/web_page_opener.h"
#include "support/test_engine.h"

namespace sb {
namespace {

// Records the addresses it is asked to open instead of opening them.
class RecordingLauncher {
  public:
    // The returned function keeps a pointer to this recorder, so the recorder must outlive every
    // OpenURL call made through it. Its true reports a successful start.
    WebPageOpener::Launcher Launcher() {
        return [this](const std::string& url) {
            opened.push_back(url);
            return true;
        };
    }
    std::vector<std::string> opened;
};

class ServicesTest : public testing::EngineTest {
  protected:
    void SetUp() override { MakeEngine(); }
};

TEST_F(ServicesTest, QualityLevelsOutsideZeroToThreeAreRefused) {
    QualitySettings& quality = GetEngine().Service<QualitySettings>();
    for (int level = 0; level <= 3; ++level) {
        EXPECT_TRUE(quality.SetQualityLevel(level));
        EXPECT_EQ(quality.QualityLevel(), level);
    }
    LogCapture log;
    // A known level that differs from the 3 the loop ended on, so a refused value that changed the
    // setting would show.
    quality.SetQualityLevel(1);
    for (int bad : {-1, 4, 99}) {
        EXPECT_FALSE(quality.SetQualityLevel(bad)) << bad;
        EXPECT_EQ(quality.QualityLevel(), 1) << bad;
    }
    EXPECT_EQ(log.Count(LogLevel::Warning), 3);
    EXPECT_EQ(QualitySettings::LevelName(3), "Ultra");
    EXPECT_EQ(QualitySettings::LevelName(7), "");
}

TEST_F(ServicesTest, OnlyWebAddressesReachTheLauncher) {
    WebPageOpener& opener = GetEngine().Service<WebPageOpener>();
    RecordingLauncher recorder;
    opener.SetLauncher(recorder.Launcher());
    const std::pair<const char*, bool> cases[] = {
        {"https://example.com/privacy", true},
        {"http://example.com", true},
        {"HTTPS://Example.com/a?b=c&d=$(e);f", true},
        {"", false},
        {"example.com", false},
        {"file:///etc/passwd", false},
        {"javascript:alert(1)", false},
        {"ftp://example.com", false},
        {"market://details?id=game", false},
        {"https://", false},
        {"https:///path-without-host", false},
        {"http://?q=1", false},
        {"http://#top", false},
        {"https://:443/", false},
        {"https://user@/", false},
        {"https://[]/", false},
        {"https://user@example.com:8443/x", true},
        {"https://[::1]:8080/", true},
        {"https://example.com/a b", false},
        {"https://example.com/\nrm", false},
        {"-https://example.com", false},
    };
    LogCapture log;
    int refused = 0;
    for (const auto& [url, opens] : cases) {
        EXPECT_EQ(opener.OpenURL(url), opens) << url;
        refused += !opens;
    }
    // One warning per refusal: 16 of the 21 addresses, which leaves the 5 that the recorder must
    // hold.
    EXPECT_EQ(log.Count(LogLevel::Warning), refused);
    ASSERT_EQ(recorder.opened.size(), 5u);
    // The address arrives unchanged, with its capitals and shell characters intact.
    EXPECT_EQ(recorder.opened[2], "HTTPS://Example.com/a?b=c&d=$(e);f");
}

/// The real launcher: a stand-in opener program records its arguments, so the test sees what
/// the system's opener would get.
TEST_F(ServicesTest, TheProgramLauncherPassesTheAddressAsOneArgumentWithoutAShell) {
    const auto folder = Data() / "opener";
    std::filesystem::create_directories(folder);
    const auto record = folder / "args.txt";
    const auto script = folder / "fake-open";
    // The script writes the argument count and each argument, every one followed by a bar. It
    // writes to a .part file and renames it, so the wait below never finds a half-written record.
    // The temporary stream closes at the end of this statement, before the script is run.
    std::ofstream(script) << "#!/bin/sh\nprintf '%s|' \"$#\" \"$@\" > \"" << record.string()
                          << ".part\"\nmv \"" << record.string() << ".part\" \"" << record.string()
                          << "\"\n";
    std::filesystem::permissions(script, std::filesystem::perms::owner_all);

    WebPageOpener& opener = GetEngine().Service<WebPageOpener>();
    opener.SetLauncher(WebPageOpener::ProgramLauncher(script.string()));
    // This file appears only if something expands the $(...) in the address.
    const auto marker = folder / "shell-ran";
    // Through a shell, this would run touch (${IFS} stands for the space a URL cannot hold).
    const std::string url =
        "https://example.com/?q=$(touch${IFS}" + marker.string() + ");x=`id`&y=1";
    ASSERT_TRUE(opener.OpenURL(url));

    // The opener runs detached; give it a bounded moment to write.
    for (int i = 0; i < 200 && !std::filesystem::exists(record); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    // The wait lasts at most 200 times 10 ms, two seconds. If the record never came, the text
    // stays empty and the comparison fails.
    std::ifstream in(record);
    std::stringstream text;
    text << in.rdbuf();
    EXPECT_EQ(text.str(), "1|" + url + "|");
    EXPECT_FALSE(std::filesystem::exists(marker));
}

TEST_F(ServicesTest, AnOpenerThatCannotStartIsAWarningNotACrash) {
    WebPageOpener& opener = GetEngine().Service<WebPageOpener>();
    opener.SetLauncher(WebPageOpener::ProgramLauncher((Data() / "no-such-opener").string()));
    LogCapture log;
    EXPECT_FALSE(opener.OpenURL("https://example.com"));
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "https://example.com"));
}

TEST_F(ServicesTest, WithoutADisplayTheSystemOpenerStartsNothing) {
    const char* display = std::getenv("DISPLAY");
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    // Copied before unsetenv, which may invalidate the text getenv points to. The pointers then
    // serve only to tell whether a variable was set.
    const std::string savedDisplay = display ? display : "";
    const std::string savedWayland = wayland ? wayland : "";
    unsetenv("DISPLAY");
    unsetenv("WAYLAND_DISPLAY");
    LogCapture log;
    EXPECT_FALSE(GetEngine().Service<WebPageOpener>().OpenURL("https://example.com"));
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "No display"));
    // Restored only if it was set before, so an unset variable does not come back as an empty one.
    // The checks above are EXPECTs, so a failed one still reaches these lines.
    if (display) setenv("DISPLAY", savedDisplay.c_str(), 1);
    if (wayland) setenv("WAYLAND_DISPLAY", savedWayland.c_str(), 1);
}

}  // namespace
}  // namespace sb
