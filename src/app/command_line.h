#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace sb {

/// What the player asked for on the command line.
struct Options {
    bool headless = false;
    bool help = false;
    bool debugBuild = false;
    /// The autoplay bot plays (and the run starts in the lobby unless a scene is named).
    bool autoplay = false;
    /// Print the per-phase frame profile at the end of the run.
    bool profile = false;
    std::optional<std::string> scene;
    std::optional<uint64_t> seed;
    std::optional<std::filesystem::path> dataFolder;
    std::optional<int64_t> frames;
    std::optional<double> seconds;
    /// The difficulty the bot chooses for a new story (0 to 3); unset: the screen's default.
    std::optional<int> difficulty;
    /// With the bot: stop once it has won this many levels (at least 1); unset: the whole story.
    std::optional<int> levels;
    /// Buttons pressed one after another once the game runs, each a path from a root object
    /// ("Menu/Story"), for showing a screen that is reached through others.
    std::vector<std::string> presses;
    /// Render offscreen and write the last frame's picture here (PNG).
    std::optional<std::filesystem::path> screenshot;
};

struct CommandLineError {
    std::string reason;
};

/// Parses the arguments after the program name. Never throws.
std::variant<Options, CommandLineError> ParseCommandLine(const std::vector<std::string>& args);

/// The usage text printed by --help and after a bad option.
std::string UsageText();

}  // namespace sb
