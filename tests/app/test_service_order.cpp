#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <typeinfo>
#include <vector>

#include "app/autoplay_bot.h"
#include "platform/core/engine.h"
#include "platform/core/scene_object.h"
#include "platform/sdl/sdl_backend.h"
#include "platform/sdl/window_program.h"
#include "support/test_engine.h"

namespace sb {
namespace {

struct RunTrace {
    std::vector<std::string> services;  // by the order the frame phases run them
    std::vector<std::string> poses;     // every object's name and world position at the end
};

/// The bot plays the story from the lobby for `frames` frames, started as a window run starts
/// (the back end attached before the scene loads) or as a headless one (no back end at all).
RunTrace Play(bool windowStart, int frames) {
    testing::TempFolder folder;
    const EngineConfig config = testing::GameAssetsConfig(folder.Path(), 77);
    Engine engine(config);
    if (windowStart) {
        std::string error;
        EXPECT_TRUE(WindowProgram::Attach(engine, true, false, &error)) << error;
    }
    EXPECT_TRUE(engine.LoadScene("StoryLobby"));
    engine.Service<AutoplayBot>().printReports = false;
    for (int i = 0; i < frames; ++i) engine.Frame(1.0f / 60.0f);

    RunTrace trace;
    for (const EngineService* service : engine.ServiceOrder()) {
        if (dynamic_cast<const SdlBackend*>(service)) continue;  // only the window has it
        trace.services.push_back(typeid(*service).name());
    }
    for (const SceneObject* object : engine.AllObjects()) {
        const Vector3 p = object->GetTransform().Position();
        trace.poses.push_back(object->name + " " + std::to_string(p.x) + "," + std::to_string(p.y));
    }
    return trace;
}

// The window back end used to make its services before the scene did, so particles stepped
// before physics in a window and after it headless; ranks make the two runs the same.
TEST(ServiceOrderTest, WindowAndHeadlessStartsRunTheSameServicesAndSimulation) {
    const int frames = 60 * 15;
    const RunTrace window = Play(true, frames);
    const RunTrace headless = Play(false, frames);
    // Drawing makes services of its own (quality level); the ones both runs have run alike.
    std::vector<std::string> shared;
    for (const std::string& name : window.services) {
        if (std::find(headless.services.begin(), headless.services.end(), name) !=
            headless.services.end())
            shared.push_back(name);
    }
    EXPECT_EQ(shared, headless.services);
    EXPECT_EQ(window.poses, headless.poses);
    EXPECT_GT(headless.poses.size(), 10u);
}

TEST(ServiceOrderTest, ServicesRunByRankWhateverTheOrderTheyWereMade) {
    testing::TempFolder folder;
    Engine engine({folder.Path(), folder.Path() / "data"});
    engine.Service<AutoplayBot>();
    engine.Service<SdlBackend>();
    std::vector<ServiceRank> ranks;
    for (const EngineService* service : engine.ServiceOrder()) ranks.push_back(service->Rank());
    ASSERT_FALSE(ranks.empty());
    EXPECT_TRUE(std::is_sorted(ranks.begin(), ranks.end()));
    EXPECT_EQ(ranks.front(), ServiceRank::kWindow);
}

}  // namespace
}  // namespace sb
