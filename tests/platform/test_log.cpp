#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "platform/core/log.h"
#include "support/test_engine.h"

namespace sb {
namespace {

std::vector<std::string> ReadLines(const std::filesystem::path& file) {
    std::ifstream stream(file);
    std::vector<std::string> lines;
    for (std::string line; std::getline(stream, line);) lines.push_back(line);
    return lines;
}

class LogTest : public ::testing::Test {
  protected:
    void TearDown() override {
        Log::SetFile({});
        Log::SetEcho(true);
    }
    testing::TempFolder folder;
};

TEST_F(LogTest, FileGetsOneTaggedLinePerMessageAndIsAppended) {
    const auto file = folder.Path() / "game.log";
    Log::SetFile(file);
    Log::Info("started");
    Log::Warning("low ammo");
    Log::SetFile(file);  // reopening keeps what was there
    Log::Error("save failed: disk full");
    Log::Write(LogLevel::Log, "done");
    Log::SetFile({});
    Log::Info("not in the file");

    const std::vector<std::string> expected = {"[log] started", "[warning] low ammo",
                                               "[error] save failed: disk full", "[log] done"};
    EXPECT_EQ(ReadLines(file), expected);
}

// A scene that logs every frame must not fill the disk: past its limit the file moves to
// NAME.1 and a new one begins, so at most two limits' worth is kept.
TEST_F(LogTest, TheFileIsRotatedAtItsLimit) {
    const auto file = folder.Path() / "game.log";
    LogCapture quiet;
    Log::SetFile(file, 1000);
    for (int i = 0; i < 500; ++i) Log::Info("line " + std::to_string(i) + " of a chatty scene");
    Log::SetFile({});
    const auto size = [](const std::filesystem::path& f) { return std::filesystem::file_size(f); };
    EXPECT_LT(size(file), 1000u);
    ASSERT_TRUE(std::filesystem::exists(file.string() + ".1"));
    EXPECT_LT(size(file.string() + ".1"), 1100u);
    EXPECT_FALSE(std::filesystem::exists(file.string() + ".2"));
    EXPECT_EQ(ReadLines(file).back(), "[log] line 499 of a chatty scene");

    Log::SetFile(file, 10);  // a file already past the limit is rotated when opened
    Log::SetFile({});
    EXPECT_EQ(size(file), 0u);
    EXPECT_EQ(ReadLines(file.string() + ".1").back(), "[log] line 499 of a chatty scene");
}

TEST_F(LogTest, StandardErrorEchoFollowsSwitchAndCaptures) {
    ::testing::internal::CaptureStderr();
    Log::Warning("shown");
    {
        LogCapture capture;
        Log::Error("hidden while captured");
    }
    Log::SetEcho(false);
    Log::Info("hidden by switch");
    Log::SetEcho(true);
    Log::Info("shown again");
    Log::Flush();
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "[warning] shown\n[log] shown again\n");
}

TEST_F(LogTest, NestedCapturesEachSeeTheLinesWrittenWhileTheyLive) {
    LogCapture outer;
    Log::Info("first");
    {
        LogCapture inner;
        Log::Warning("second");
        Log::Error("third");
        ASSERT_EQ(inner.Lines().size(), 2u);
        EXPECT_EQ(inner.Lines()[0].level, LogLevel::Warning);
        EXPECT_EQ(inner.Lines()[0].text, "second");
        EXPECT_FALSE(inner.Contains(LogLevel::Log, "first"));
        inner.Clear();
        EXPECT_TRUE(inner.Lines().empty());
    }
    EXPECT_EQ(outer.Count(LogLevel::Log), 1);
    EXPECT_EQ(outer.Count(LogLevel::Warning), 1);
    EXPECT_TRUE(outer.Contains(LogLevel::Error, "thi"));
    EXPECT_FALSE(outer.Contains(LogLevel::Warning, "thi"));  // level must match too
}

TEST_F(LogTest, LinesFromManyThreadsAreAllKept) {
    const auto file = folder.Path() / "threads.log";
    Log::SetFile(file);
    LogCapture capture;
    std::vector<std::thread> workers;
    for (int t = 0; t < 4; ++t) {
        workers.emplace_back([] {
            for (int i = 0; i < 500; ++i) Log::Warning("worker line");
        });
    }
    for (auto& worker : workers) worker.join();
    Log::SetFile({});
    EXPECT_EQ(capture.Count(LogLevel::Warning), 2000);
    const auto lines = ReadLines(file);
    ASSERT_EQ(lines.size(), 2000u);
    for (const auto& line : lines) ASSERT_EQ(line, "[warning] worker line");
}

TEST_F(LogTest, UnopenableFileIsReportedAndLoggingGoesOn) {
    const auto blocker = folder.Write("not_a_folder", "x");
    ::testing::internal::CaptureStderr();
    Log::SetFile(blocker / "game.log");
    Log::Info("still works");
    Log::Flush();
    const std::string printed = ::testing::internal::GetCapturedStderr();
    EXPECT_NE(printed.find("[error] cannot open log file"), std::string::npos);
    EXPECT_NE(printed.find("[log] still works"), std::string::npos);
}

// Lines wait to be written together, but never past an error, an exit or a crash: what was
// logged before any of them is in the file, and a forked child does not repeat its parent's
// waiting lines.
TEST_F(LogTest, WaitingLinesAreWrittenByAnErrorAnExitAndACrash) {
    const auto file = folder.Path() / "game.log";
    LogCapture quiet;
    Log::SetFile(file);
    Log::Info("before");
    Log::Error("failed");
    EXPECT_EQ(ReadLines(file), (std::vector<std::string>{"[log] before", "[error] failed"}));

    Log::Info("parent's, waiting");
    struct Ending {
        const char* name;
        void (*end)();
    };
    const Ending endings[] = {
        {"exit", [] { std::exit(0); }},
        {"abort", [] { std::abort(); }},
        {"segmentation fault", [] { std::raise(SIGSEGV); }},
    };
    for (const Ending& ending : endings) {
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            Log::Info(std::string("child before ") + ending.name);
            ending.end();
            ::_exit(3);
        }
        int status = 0;
        ::waitpid(child, &status, 0);
    }
    Log::SetFile({});
    // The parent's waiting line is written by its flusher at some moment among the children's.
    std::vector<std::string> lines = ReadLines(file);
    std::sort(lines.begin() + std::min<size_t>(2, lines.size()), lines.end());
    EXPECT_EQ(lines, (std::vector<std::string>{
                         "[log] before", "[error] failed", "[log] child before abort",
                         "[log] child before exit", "[log] child before segmentation fault",
                         "[log] parent's, waiting"}));
}

// A process that hangs after logging, and is then killed outright (a watchdog), has its last
// lines in the file: they do not wait for a frame to end.
TEST_F(LogTest, LinesOfAHangingProcessReachTheFileBeforeItIsKilled) {
    const auto file = folder.Path() / "game.log";
    LogCapture quiet;
    Log::SetFile(file);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        Log::Info("last words");
        for (;;) ::pause();
    }
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (ReadLines(file).empty() && std::chrono::steady_clock::now() < giveUp)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    ::kill(child, SIGKILL);
    ::waitpid(child, nullptr, 0);
    Log::SetFile({});
    EXPECT_EQ(ReadLines(file), (std::vector<std::string>{"[log] last words"}));
}

}  // namespace
}  // namespace sb
