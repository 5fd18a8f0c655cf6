/*
 * Turns the arguments into options, runs the game with them and returns the exit code. Messages
 * about failures go to stderr, the requested help to stdout.
 */
#include <cstdio>
#include <exception>
#include <string>
#include <variant>
#include <vector>

#include "app/command_line.h"
#include "app/game_runner.h"

int main(int argc, char** argv) {
    const std::vector<std::string> args(argv + 1, argv + argc);
    const auto parsed = sb::ParseCommandLine(args);
    if (const auto* error = std::get_if<sb::CommandLineError>(&parsed)) {
        std::fprintf(stderr, "strainbreaker: %s\n%s", error->reason.c_str(),
                     sb::UsageText().c_str());
        // A bad command line ends with 2, an exception out of the run with 1.
        return 2;
    }
    const auto& options = std::get<sb::Options>(parsed);
    // Reached after a successful parse, so a bad option is reported even when help was asked for
    // too.
    if (options.help) {
        std::printf("%s", sb::UsageText().c_str());
        return 0;
    }
    try {
        return sb::RunGame(options);
    } catch (const std::exception& e) {
        // A program that cannot start (conflicting component types) says why and stops.
        std::fprintf(stderr, "strainbreaker: %s\n", e.what());
        return 1;
    }
}
