#pragma once

// Shared by the fuzz targets that feed a file through the engine: a private temporary assets
// folder (optionally a copy of the game's own assets, so real templates and animations resolve)
// and data folder, made once per process and removed when the process exits. Nothing depends on
// the working directory.

#include <signal.h>
#include <stdlib.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <string_view>
#include <system_error>

#include "platform/core/assets_folder.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"

namespace sb::fuzz {

/// Ends the run as a finding, with the reason on standard error.
[[noreturn]] inline void Fail(const char* why) {
    std::fprintf(stderr, "fuzz: %s\n", why);
    std::abort();
}

/// Writes `bytes` to `file`, creating its folder.
inline void WriteFile(const std::filesystem::path& file, std::string_view bytes) {
    std::filesystem::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary | std::ios::trunc)
        .write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

class TemporaryAssets {
  public:
    /// `copyGameAssets`: start from a copy of the game's assets folder without its scenes.
    explicit TemporaryAssets(bool copyGameAssets) {
        RemoveFoldersOfEndedRuns();
        std::string pattern = (std::filesystem::temp_directory_path() /
                               (kPrefix + std::to_string(::getpid()) + "_XXXXXX"))
                                  .string();
        if (!::mkdtemp(pattern.data())) {
            std::perror("mkdtemp");
            std::abort();
        }
        root_ = pattern;
        if (copyGameAssets) CopyGameAssets();
        for (const char* folder : {"scenes", "templates", "resources"})
            std::filesystem::create_directories(Assets() / folder);
        // Damaged input is expected to be logged by the thousands; keep the fuzzer's output
        // readable.
        Log::SetEcho(false);
    }
    ~TemporaryAssets() {
        std::error_code ignored;
        std::filesystem::remove_all(root_, ignored);
    }
    TemporaryAssets(const TemporaryAssets&) = delete;
    TemporaryAssets& operator=(const TemporaryAssets&) = delete;

    std::filesystem::path Assets() const { return root_ / "assets"; }
    std::filesystem::path Data() const { return root_ / "data"; }

    /// Writes `bytes` to assets/RELATIVE (creating its folder) and returns its path.
    std::filesystem::path Write(const std::string& relative, std::string_view bytes) const {
        const auto file = Assets() / relative;
        WriteFile(file, bytes);
        return file;
    }
    void Remove(const std::string& relative) const {
        std::error_code ignored;
        std::filesystem::remove(Assets() / relative, ignored);
    }

    /// A fresh engine over the folders; the data folder starts empty each time, so nothing one
    /// input saved reaches the next.
    std::unique_ptr<Engine> MakeEngine() const {
        std::error_code ignored;
        std::filesystem::remove_all(Data(), ignored);
        EngineConfig config;
        config.assetsFolder = Assets();
        config.dataFolder = Data();
        config.seed = 1;
        return std::make_unique<Engine>(config);
    }

  private:
    static constexpr const char* kPrefix = "sb_fuzz_";

    /// A run that crashed could not remove its folder; the next run does, once that process is
    /// gone.
    static void RemoveFoldersOfEndedRuns() {
        std::error_code error;
        const std::string prefix = kPrefix;
        for (const auto& entry :
             std::filesystem::directory_iterator(std::filesystem::temp_directory_path(), error)) {
            const std::string name = entry.path().filename().string();
            if (name.rfind(prefix, 0) != 0) continue;
            const long pid = std::strtol(name.c_str() + prefix.size(), nullptr, 10);
            if (pid <= 0 || ::kill(static_cast<pid_t>(pid), 0) == 0 || errno != ESRCH) continue;
            std::error_code ignored;
            std::filesystem::remove_all(entry.path(), ignored);
        }
    }

    void CopyGameAssets() const {
        const std::filesystem::path game = DefaultAssetsFolder();
        std::error_code error;
        std::filesystem::create_directories(Assets(), error);
        for (const auto& entry : std::filesystem::directory_iterator(game, error)) {
            if (entry.path().filename() == "scenes") continue;
            std::filesystem::copy(entry.path(), Assets() / entry.path().filename(),
                                  std::filesystem::copy_options::recursive, error);
        }
        if (error || !std::filesystem::exists(Assets() / "templates")) {
            std::fprintf(stderr, "fuzz: cannot copy the game's assets from %s\n",
                         game.string().c_str());
            std::abort();
        }
    }

    std::filesystem::path root_;
};

/// Runs `frames` frames of `dt` seconds.
inline void RunFrames(Engine& engine, int frames, float dt = 1.0f / 30.0f) {
    for (int i = 0; i < frames; ++i) engine.Frame(dt);
}

inline std::string_view AsText(const uint8_t* data, size_t size) {
    return {reinterpret_cast<const char*>(data), size};
}

}  // namespace sb::fuzz
