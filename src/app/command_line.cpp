/*
 * Turns the program's arguments into an Options value, or into one error message for the first
 * thing found wrong. Options that take a value sit in a table from name to setter, which checks
 * the text, stores it and returns an error or nothing; plain flags are compared by name in the
 * loop. Rules that involve two options are checked after the loop, when all arguments have been
 * read.
 */
#include "app/command_line.h"

#include <charconv>
#include <cmath>
#include <functional>
#include <map>

#include "platform/core/printable.h"

namespace sb {

namespace {

// Takes the text only when the whole of it is a number that fits T. "12x" stops before the end and
// is refused, as is "1.5" for a whole-number type; from_chars also refuses a leading space or plus
// sign, and reports a number too large for T as an error. Ranges are left to the caller.
template <class T>
std::optional<T> ParseNumber(const std::string& text) {
    T value{};
    const char* end = text.data() + text.size();
    auto [ptr, error] = std::from_chars(text.data(), end, value);
    if (error != std::errc() || ptr != end || text.empty()) return std::nullopt;
    return value;
}

}  // namespace

// Nothing ties this text to the parser: an option added to ParseCommandLine, or a changed limit,
// has to be written here as well.
std::string UsageText() {
    return "usage: strainbreaker [options]\n"
           "  --headless          run without a window (always so when no display is found)\n"
           "  --scene NAME        start in the scene NAME (default: the main menu in a window or\n"
           "                      with --autoplay, else the demo scene)\n"
           "  --frames N          stop after N frames (N >= 1)\n"
           "  --seconds S         stop after S seconds of game time (S > 0)\n"
           "  --seed N            seed of the random source (a whole number >= 0)\n"
           "  --data-dir DIR      folder for the save file, preferences and log\n"
           "  --screenshot FILE   draw offscreen (no display needed) and write the last\n"
           "                      frame as a PNG picture\n"
           "  --debug-build       behave as a debug build (test buttons, god mode)\n"
           "  --autoplay          the bot plays from the main menu (or --scene) through the\n"
           "                      levels; one line per level won\n"
           "  --difficulty N      with --autoplay: the difficulty the bot picks for a new story,\n"
           "                      0 (easy) to 3 (very hard); default: the screen's choice\n"
           "  --levels N          with --autoplay: stop once the bot has won N levels\n"
           "  --press PATH        press the button at PATH (from a root object, e.g.\n"
           "                      \"Menu/Credits\") once the game runs, or the key NAME for\n"
           "                      key:NAME (\"key:Tab\"); repeat for more presses, made half\n"
           "                      a second apart; wait:S waits S seconds before the next\n"
           "  --profile           at the end, print where the frames' time went: each engine\n"
           "                      phase, the physics library's step and the path searches\n"
           "  --help              print this text\n";
}

std::variant<Options, CommandLineError> ParseCommandLine(const std::vector<std::string>& args) {
    Options options;
    using Setter = std::function<std::optional<std::string>(const std::string&)>;
    // The setters hold `options` by reference, so the table must not outlive this call. An option
    // given twice runs its setter twice: the later value replaces the earlier one, except for
    // --press, which adds to its list.
    const std::map<std::string, Setter> valued = {
        {"--scene",
         [&](const std::string& v) -> std::optional<std::string> {
             if (v.empty()) return "--scene needs a scene name";
             options.scene = v;
             return std::nullopt;
         }},
        {"--frames",
         [&](const std::string& v) -> std::optional<std::string> {
             const auto n = ParseNumber<int64_t>(v);
             if (!n || *n < 1)
                 return "--frames needs a whole number of at least 1, not '" + Printable(v) + "'";
             options.frames = *n;
             return std::nullopt;
         }},
        {"--seconds",
         [&](const std::string& v) -> std::optional<std::string> {
             const auto s = ParseNumber<double>(v);
             // from_chars reads "inf" and "nan" as valid doubles, and neither is caught by the
             // comparison with 0, so they are refused separately.
             if (!s || !std::isfinite(*s) || *s <= 0)
                 return "--seconds needs a positive number, not '" + Printable(v) + "'";
             options.seconds = *s;
             return std::nullopt;
         }},
        {"--seed",
         [&](const std::string& v) -> std::optional<std::string> {
             // Parsed as unsigned, for which from_chars accepts no minus sign: "-1" is refused
             // instead of wrapping round to a huge seed.
             const auto n = ParseNumber<uint64_t>(v);
             if (!n) return "--seed needs a whole number of at least 0, not '" + Printable(v) + "'";
             options.seed = *n;
             return std::nullopt;
         }},
        {"--screenshot",
         [&](const std::string& v) -> std::optional<std::string> {
             if (v.empty()) return "--screenshot needs a file name";
             options.screenshot = v;
             return std::nullopt;
         }},
        {"--difficulty",
         [&](const std::string& v) -> std::optional<std::string> {
             const auto n = ParseNumber<int>(v);
             if (!n || *n < 0 || *n > 3)
                 return "--difficulty needs a whole number from 0 to 3, not '" + Printable(v) + "'";
             options.difficulty = *n;
             return std::nullopt;
         }},
        {"--levels",
         [&](const std::string& v) -> std::optional<std::string> {
             const auto n = ParseNumber<int>(v);
             if (!n || *n < 1)
                 return "--levels needs a whole number of at least 1, not '" + v + "'";
             options.levels = *n;
             return std::nullopt;
         }},
        {"--press",
         [&](const std::string& v) -> std::optional<std::string> {
             if (v.empty()) return "--press needs the path of a button";
             // Only the number of a wait is checked here, because ButtonPresser reads it later
             // without reporting errors. Zero is allowed, unlike for --seconds. Key names and
             // button paths pass unchecked and are looked up when their turn comes.
             if (v.starts_with("wait:")) {
                 const auto s = ParseNumber<double>(v.substr(5));
                 if (!s || !std::isfinite(*s) || *s < 0)
                     return "--press wait: needs a number of seconds, not '" + Printable(v) + "'";
             }
             // The entry is kept whole, prefix included, since ButtonPresser tells the kinds apart
             // by it; the order given is the order of the presses.
             options.presses.push_back(v);
             return std::nullopt;
         }},
        {"--data-dir",
         [&](const std::string& v) -> std::optional<std::string> {
             if (v.empty()) return "--data-dir needs a folder";
             options.dataFolder = v;
             return std::nullopt;
         }},
    };
    for (size_t i = 0; i < args.size(); ++i) {
        std::string name = args[i];
        std::optional<std::string> inlineValue;
        // Splits at the first equals sign only, so "--scene=a=b" gives the name "--scene" and the
        // value "a=b". Arguments without the leading dashes stay whole.
        if (const size_t eq = name.find('='); name.starts_with("--") && eq != std::string::npos) {
            inlineValue = name.substr(eq + 1);
            name = name.substr(0, eq);
        }
        if (auto it = valued.find(name); it != valued.end()) {
            // An inline value counts even when empty: "--scene=" does not take the next argument
            // but hands the setter an empty text, which it refuses.
            if (!inlineValue && i + 1 >= args.size())
                return CommandLineError{name + " needs a value"};
            // Stepping `i` here keeps the loop from reading the value as an option of its own. The
            // next argument is taken whatever it looks like, so in "--frames -5" the setter gets
            // "-5" and names it in its error.
            const std::string value = inlineValue ? *inlineValue : args[++i];
            if (auto error = it->second(value)) return CommandLineError{*error};
            continue;
        }
        // Reached only by names outside the table, so "--headless=1" stops here instead of being
        // taken as the bare flag.
        if (inlineValue) return CommandLineError{name + " takes no value"};
        if (name == "--headless") {
            options.headless = true;
        } else if (name == "--debug-build") {
            options.debugBuild = true;
        } else if (name == "--autoplay") {
            options.autoplay = true;
        } else if (name == "--profile") {
            options.profile = true;
        } else if (name == "--help" || name == "-h") {
            // Only noted, so parsing goes on and a mistake elsewhere in the arguments still gives
            // an error instead of the options.
            options.help = true;
        } else {
            return CommandLineError{"unknown option '" + Printable(name) + "'"};
        }
    }
    // Checked after the loop so that the order does not matter: "--levels 3 --autoplay" is as good
    // as "--autoplay --levels 3".
    if (options.difficulty && !options.autoplay)
        return CommandLineError{"--difficulty goes with --autoplay"};
    if (options.levels && !options.autoplay)
        return CommandLineError{"--levels goes with --autoplay"};
    return options;
}

}  // namespace sb
