/*
 * Forks a writer for each run, waits for its file to appear, kills it after a seeded delay and
 * hands the folder to the check. A failed assertion here ends the remaining runs, while one inside
 * `check` returns only from that callback.
 */
#include "support/kill_at_random.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <random>
#include <thread>

namespace sb::testing {

void KillAtRandomMoments(
    const std::filesystem::path& root, const std::string& fileName, int runs, uint32_t seed,
    const std::function<void(const std::filesystem::path& data)>& writeUntilKilled,
    const std::function<void(const std::filesystem::path& data, int run)>& check) {
    std::mt19937 random(seed);
    std::uniform_int_distribution<int> delayUs(0, 20000);
    for (int run = 0; run < runs; ++run) {
        const std::filesystem::path data = root / ("data" + std::to_string(run));
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            writeUntilKilled(data);
            std::_Exit(0);  // a writer that stops by itself fails the run below
        }
        // Killed once it has written at least once, at a random moment after.
        for (int wait = 0; wait < 5000 && !std::filesystem::exists(data / fileName); ++wait)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        // Adds 0 to 20 ms. If the file has not appeared after 5000 waits, the kill goes ahead
        // anyway.
        std::this_thread::sleep_for(std::chrono::microseconds(delayUs(random)));
        ::kill(child, SIGKILL);
        // Waiting for the child makes sure it has ended before `check` reads its files.
        int status = 0;
        ::waitpid(child, &status, 0);
        ASSERT_TRUE(WIFSIGNALED(status)) << "run " << run << ": the writer stopped by itself";
        check(data, run);
    }
}

}  // namespace sb::testing
