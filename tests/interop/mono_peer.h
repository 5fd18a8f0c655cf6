#pragma once

#include <filesystem>
#include <optional>
#include <string>

namespace sb::interop {

/// The reference serializer, run through mono: tests/interop/peer/*.cs compiled once per
/// test run into the build folder.
class MonoPeer {
  public:
    /// Whether mono and mcs are on the PATH; the interop tests skip only when they are not.
    static bool MonoInstalled();
    /// The compiled peer, or nothing (with `whyNot` set) when it could not be built.
    static const MonoPeer* Get(std::string& whyNot);

    /// Runs "mono SavePeer.exe ARGS"; returns its exit code, and its standard error in `errors`.
    int Run(const std::string& arguments, std::string* errors = nullptr) const;

    const std::filesystem::path& Folder() const { return folder_; }

    explicit MonoPeer(std::filesystem::path folder) : folder_(std::move(folder)) {}
    MonoPeer(const MonoPeer&) = delete;
    MonoPeer& operator=(const MonoPeer&) = delete;
    /// The compiled peer and its files go with the test process.
    ~MonoPeer();

  private:
    std::filesystem::path folder_;
};

std::string ReadTextFile(const std::filesystem::path& path);
void WriteTextFile(const std::filesystem::path& path, const std::string& text);

}  // namespace sb::interop
