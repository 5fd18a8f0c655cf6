/*
 * Checks the shipped global object and settings panel templates against a real engine, so it is
 * the wiring inside the assets that is under test. Tests store preferences first and then
 * instantiate the templates without loading a scene. The global object applies stored settings by
 * itself, and the panel's widgets change and store them. Each test has its own data folder, so no
 * settings carry over between tests.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <memory>

#include "frontend/music_manager.h"
#include "platform/audio/audio_mixer.h"
#include "platform/audio/audio_source.h"
#include "platform/core/engine.h"
#include "platform/core/preference_store.h"
#include "platform/input/input_system.h"
#include "platform/scene/object_template.h"
#include "platform/services/quality_settings.h"
#include "platform/ui/dropdown.h"
#include "platform/ui/slider.h"
#include "platform/ui/text.h"
#include "support/test_engine.h"

namespace sb {
namespace {

/// The game's own global object and settings panel templates, over a fresh data folder.
class SettingsPanelTest : public ::testing::Test {
  protected:
    void SetUp() override {
        const EngineConfig config = testing::GameAssetsConfig(folder_.Path(), 7);
        engine_ = std::make_unique<Engine>(config);
    }
    SceneObject& Make(const char* templateName) {
        const auto found = engine_->FindTemplate(templateName);
        EXPECT_TRUE(found) << templateName;
        SceneObject* made = engine_->Instantiate(*found);
        EXPECT_NE(made, nullptr) << templateName;
        return *made;
    }
    template <class T>
    T& Part(SceneObject& root, const char* path) {
        // The path is relative to the root and is looked up through its transform. It must name an
        // object holding a T, as the result is dereferenced unchecked.
        return *root.GetTransform().Find(path)->GetObject().GetComponent<T>();
    }
    void Step(int frames = 1) {
        for (int i = 0; i < frames; ++i) engine_->Frame(1.0f / 60.0f);
    }
    float Master() { return engine_->Service<AudioMixer>().MasterVolume(); }
    int Quality() { return engine_->Service<QualitySettings>().QualityLevel(); }

    // Declared before the engine so that it outlives it: members are destroyed in reverse order.
    testing::TempFolder folder_;
    std::unique_ptr<Engine> engine_;
};

TEST_F(SettingsPanelTest, StoredSettingsHoldFromTheFirstFrameWithoutAPanel) {
    engine_->Prefs().SetFloat("Volume", 0.4f);
    engine_->Prefs().SetFloat("MusicVolume", 0.3f);
    engine_->Prefs().SetInt("Graphics", 1);
    SceneObject& global = Make("GlobalObject");
    // Read before any frame has run, which shows that the settings are applied while the object is
    // being made.
    EXPECT_FLOAT_EQ(Master(), 0.4f);
    EXPECT_FLOAT_EQ(global.GetComponent<AudioSource>()->volume, 0.3f);
    EXPECT_EQ(Quality(), 1);
    Step();
    EXPECT_TRUE(global.GetComponent<AudioSource>()->IsPlayingClip()) << "the music has begun";
    EXPECT_TRUE(global.GetComponent<AudioSource>()->music);
}

TEST_F(SettingsPanelTest, UnusableStoredSettingsLeaveTheDefaults) {
    // Three different kinds of unusable value: not a number, text under a number's key, and a
    // level out of range.
    engine_->Prefs().SetFloat("Volume", NAN);
    engine_->Prefs().SetString("MusicVolume", "loud");
    engine_->Prefs().SetInt("Graphics", 9);
    // Taken before the object is made, as the level that must survive the bad index.
    const int quality = Quality();
    SceneObject& global = Make("GlobalObject");
    EXPECT_FLOAT_EQ(Master(), 1.0f);
    EXPECT_FLOAT_EQ(global.GetComponent<AudioSource>()->volume, 0.6f);
    EXPECT_EQ(Quality(), quality);
}

TEST_F(SettingsPanelTest, ThePanelsControlsAreWiredToTheSettings) {
    SceneObject& global = Make("GlobalObject");
    SceneObject& panel = Make("SettingsPanel");
    Step();
    Part<Slider>(panel, "Panel/Volume/Slider").SetValue(0.25f);
    Part<Slider>(panel, "Panel/Music/Slider").SetValue(0.5f);
    Part<Dropdown>(panel, "Panel/Quality/Dropdown").SetValue(0);
    EXPECT_FLOAT_EQ(Master(), 0.25f);
    // The product of both sliders: 0.25 * 0.5 = 0.125.
    EXPECT_FLOAT_EQ(global.GetComponent<AudioSource>()->EffectiveVolume(), 0.125f);
    EXPECT_EQ(Quality(), 0);
    EXPECT_FLOAT_EQ(engine_->Prefs().GetFloat("Volume"), 0.25f);
    EXPECT_FLOAT_EQ(engine_->Prefs().GetFloat("MusicVolume"), 0.5f);
    // The stored level is 0, so the fallback must be something else for a missing key to show.
    EXPECT_EQ(engine_->Prefs().GetInt("Graphics", -1), 0);
    EXPECT_EQ(Part<Text>(panel, "Panel/Quality/Dropdown/Caption").text, "Low");

    engine_->Service<InputSystem>().PressButton(
        panel.GetTransform().Find("Panel/Close")->GetObject());
    Step();
    EXPECT_FALSE(panel.ActiveSelf());
    // Shown again so that the key press has an open panel to close.
    panel.SetActive(true);
    engine_->Service<InputSystem>().KeyDown(Key::Backspace);
    Step();
    EXPECT_FALSE(panel.ActiveSelf()) << "closed by its key";
}

}  // namespace
}  // namespace sb
