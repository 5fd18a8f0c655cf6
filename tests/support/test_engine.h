#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include <unistd.h>

#include "platform/core/engine.h"

namespace sb::testing {

/// A fresh temporary folder, removed with the fixture.
class TempFolder {
  public:
    TempFolder() {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        std::string name = info ? std::string(info->test_suite_name()) + "_" + info->name() : "t";
        for (char& c : name) {
            if (c == '/') c = '_';
        }
        path_ = std::filesystem::temp_directory_path() /
                ("strainbreaker_" + name + "_" + std::to_string(::getpid()));
        std::filesystem::remove_all(path_);
        std::filesystem::create_directories(path_);
    }
    ~TempFolder() {
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
    }
    const std::filesystem::path& Path() const { return path_; }
    /// Writes a file under the folder (creating its folders) and returns its path.
    std::filesystem::path Write(const std::string& relative, const std::string& text) const {
        const auto file = path_ / relative;
        std::filesystem::create_directories(file.parent_path());
        std::ofstream(file, std::ios::binary) << text;
        return file;
    }

  private:
    std::filesystem::path path_;
};

/// An engine configuration over the game's own assets, with its data in `dataFolder`.
inline EngineConfig GameAssetsConfig(const std::filesystem::path& dataFolder, uint64_t seed = 1) {
    EngineConfig config;
    config.assetsFolder = std::filesystem::path(STRAINBREAKER_SOURCE_DIR) / "assets";
    config.dataFolder = dataFolder;
    config.seed = seed;
    return config;
}

/// An engine over temporary assets and data folders; tests write scene, template and resource
/// files into Assets() before calling MakeEngine(), then step frames with Step().
class EngineTest : public ::testing::Test {
  protected:
    std::filesystem::path Assets() const { return folder_.Path() / "assets"; }
    std::filesystem::path Data() const { return folder_.Path() / "data"; }
    void WriteAsset(const std::string& relative, const std::string& text) {
        folder_.Write("assets/" + relative, text);
    }
    Engine& MakeEngine(uint64_t seed = 1) {
        std::filesystem::create_directories(Assets() / "scenes");
        std::filesystem::create_directories(Assets() / "templates");
        std::filesystem::create_directories(Assets() / "resources");
        EngineConfig config;
        config.assetsFolder = Assets();
        config.dataFolder = Data();
        config.seed = seed;
        engine_ = std::make_unique<Engine>(config);
        return *engine_;
    }
    Engine& GetEngine() { return *engine_; }
    /// Runs frames of 1/60 s.
    void Step(int frames = 1, float dt = 1.0f / 60.0f) {
        for (int i = 0; i < frames; ++i) engine_->Frame(dt);
    }

    TempFolder folder_;
    std::unique_ptr<Engine> engine_;
};

}  // namespace sb::testing
