/*
 * Builds the C# peer program with mcs once per process and runs it through mono by shell commands.
 * The first request for the peer does the build and keeps either the peer or the reason for its
 * failure; later requests get that same result. Each run works inside the peer's folder, which the
 * destructor deletes.
 */
#include "interop/mono_peer.h"

#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

#include "platform/core/quoted.h"

namespace sb::interop {
namespace {

namespace fs = std::filesystem;

bool OnPath(const char* program) {
    const std::string command = std::string("command -v ") + program + " >/dev/null 2>&1";
    return std::system(command.c_str()) == 0;
}

std::string Quote(const fs::path& path) {
    return Quoted(path.string());
}

}  // namespace

// A file that cannot be opened gives an empty string, not an error.
std::string ReadTextFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

void WriteTextFile(const fs::path& path, const std::string& text) {
    std::ofstream(path, std::ios::binary) << text;
}

// The overload with an error code is used so that a failed removal does not throw out of the
// destructor.
MonoPeer::~MonoPeer() {
    std::error_code ignored;
    fs::remove_all(folder_, ignored);
}

bool MonoPeer::MonoInstalled() {
    return OnPath("mono") && OnPath("mcs");
}

// The pointer is to a function-local static, so callers must not delete it. `whyNot` is
// overwritten on each call and is empty on success.
const MonoPeer* MonoPeer::Get(std::string& whyNot) {
    static std::optional<MonoPeer> peer;
    static std::string failure;
    static bool tried = false;
    if (!tried) {
        tried = true;
        if (!MonoInstalled()) {
            failure = "mono or mcs is not installed (Debian mono-runtime, mono-mcs)";
        } else {
            // One folder per process: ctest runs test cases as parallel processes.
            const fs::path folder =
                fs::path(STRAINBREAKER_BINARY_DIR) / "interop_peer" / std::to_string(::getpid());
            fs::create_directories(folder);
            const fs::path sources = fs::path(STRAINBREAKER_SOURCE_DIR) / "tests/interop/peer";
            // The library comes first because SavePeer.exe references it, and && stops at the
            // first failure. The second compiler appends to the log, which keeps the first one's
            // messages.
            const std::string build =
                "mcs -nologo -target:library -out:" + Quote(folder / "Assembly-CSharp.dll") + " " +
                Quote(sources / "GameTypes.cs") + " >" + Quote(folder / "mcs.log") + " 2>&1 && " +
                "mcs -nologo -r:" + Quote(folder / "Assembly-CSharp.dll") +
                " -out:" + Quote(folder / "SavePeer.exe") + " " + Quote(sources / "SavePeer.cs") +
                " >>" + Quote(folder / "mcs.log") + " 2>&1";
            if (std::system(build.c_str()) != 0) {
                failure = "compiling the peer failed: " + ReadTextFile(folder / "mcs.log");
            } else {
                peer.emplace(folder);
            }
        }
    }
    whyNot = failure;
    return peer ? &*peer : nullptr;
}

// `arguments` goes into the shell line as it is, so callers must quote paths themselves.
int MonoPeer::Run(const std::string& arguments, std::string* errors) const {
    const fs::path log = folder_ / "peer.err";
    const std::string command =
        "cd " + Quote(folder_) + " && mono SavePeer.exe " + arguments + " 2>" + Quote(log);
    const int status = std::system(command.c_str());
    if (errors) *errors = ReadTextFile(log);
    // A shell that did not exit normally gives -1, which no exit code (0 to 255) can equal.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

}  // namespace sb::interop
