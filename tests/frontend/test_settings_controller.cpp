/*
 * Tests how the settings panel and the master audio component carry values between stored
 * preferences, widgets, the audio mixer, the music source and the quality service. The main scene
 * is wired like a real one: moving a slider or dropdown calls the controller, which applies the
 * value and stores it. In the other direction, showing the panel loads stored values into the
 * widgets. Tests that need stored values must set them before the scene is loaded and the panel
 * shown. The master audio component has a key of its own and is tested separately at the end.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "frontend/master_audio.h"
#include "frontend/settings_controller.h"
#include "platform/audio/audio_mixer.h"
#include "platform/audio/audio_source.h"
#include "platform/audio/wav_bytes.h"
#include "platform/core/engine.h"
#include "platform/core/preference_store.h"
#include "platform/services/quality_settings.h"
#include "platform/ui/dropdown.h"
#include "platform/ui/slider.h"
#include "support/test_engine.h"

namespace sb {
namespace {

// A settings panel wired as a scene wires it, the music player and a gun's sound source.
constexpr const char* kSettingsScene = R"({"objects": [
  {"name": "GlobalObject", "components": [
    {"type": "AudioSource", "music": true, "clip": "tune", "playOnAwake": true},
    {"type": "MusicManager", "audioSource": "."}]},
  {"name": "Gun", "components": [{"type": "AudioSource", "clip": "tune", "playOnAwake": true}]},
  {"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
    {"name": "Settings", "active": false,
     "components": [{"type": "SettingsController", "volume": "./Volume",
                     "musicVolume": "./Music", "Qualtiy": "./Quality"}],
     "children": [
      {"name": "Volume", "components": [{"type": "Slider", "value": 0.5, "onValueChanged": [
        {"target": "Canvas/Settings", "component": "SettingsController", "operation": "SetVolume"}]}]},
      {"name": "Music", "components": [{"type": "Slider", "value": 0.5, "onValueChanged": [
        {"target": "Canvas/Settings", "component": "SettingsController",
         "operation": "SetMusicVolume"}]}]},
      {"name": "Quality", "components": [{"type": "Dropdown",
        "options": ["Low", "Medium", "High", "Ultra"], "onValueChanged": [
        {"target": "Canvas/Settings", "component": "SettingsController",
         "operation": "SetGraphics"}]}]}]}]}]})";

class SettingsControllerTest : public testing::EngineTest {
  protected:
    void SetUp() override {
        WriteAsset("audio/tune.wav", testing::SilentWav(30.0));
        WriteAsset("scenes/Settings.json", kSettingsScene);
        // This panel is active from the start and has neither a music player, an overall volume
        // slider nor a quality dropdown, so loading the scene is enough to run the controller with
        // most of its partners absent.
        WriteAsset("scenes/Bare.json", R"({"objects": [{"name": "Settings",
          "components": [{"type": "SettingsController", "musicVolume": "./Music"}],
          "children": [{"name": "Music", "components": [{"type": "Slider", "value": 0.4}]}]}]})");
        // The engine is made without loading a scene, which leaves tests free to store preferences
        // before the controller first reads them.
        MakeEngine();
    }
    PreferenceStore& Prefs() { return GetEngine().Prefs(); }
    void LoadScene(const char* name = "Settings") {
        ASSERT_TRUE(GetEngine().LoadScene(name));
        Step();
    }
    SceneObject& Panel() {
        // Goes through the canvas's transform because the panel is hidden at first, and the
        // engine's own Find returns only objects that are shown.
        return GetEngine().Find("Canvas")->GetTransform().Find("Settings")->GetObject();
    }
    void ShowPanel() {
        // The panel is authored inactive, so its controller gets its first chance to read the
        // preferences here.
        Panel().SetActive(true);
        Step();
    }
    template <class T>
    T& Widget(const char* name) {
        // The name and T must match a child in the scene, since the result is dereferenced without
        // a check.
        return *Panel().GetTransform().Find(name)->GetObject().GetComponent<T>();
    }
    float Master() { return GetEngine().Service<AudioMixer>().MasterVolume(); }
    AudioSource& Source(const char* object) {
        return *GetEngine().Find(object)->GetComponent<AudioSource>();
    }
    int Quality() { return GetEngine().Service<QualitySettings>().QualityLevel(); }
};

TEST_F(SettingsControllerTest, FirstStartAppliesAndStoresTheAuthoredVolumes) {
    LoadScene();
    ShowPanel();
    // The fallback of -1 can't be a real volume, so a missing key would fail the comparison.
    EXPECT_FLOAT_EQ(Prefs().GetFloat("Volume", -1), 0.5f);
    EXPECT_FLOAT_EQ(Prefs().GetFloat("MusicVolume", -1), 0.5f);
    // Volumes are stored on first showing but the quality isn't: the dropdown just takes on the
    // current level.
    EXPECT_FALSE(Prefs().HasKey("Graphics"));
    EXPECT_EQ(Widget<Dropdown>("Quality").value, Quality()) << "shows the level drawn at";
    // The music is heard at the product of the two, the gun at the overall volume.
    EXPECT_FLOAT_EQ(Source("GlobalObject").EffectiveVolume(), 0.25f);
    // The gun's source isn't marked as music, so only the overall 0.5 counts, while the music gets
    // 0.5 * 0.5 = 0.25.
    EXPECT_FLOAT_EQ(Source("Gun").EffectiveVolume(), 0.5f);
}

TEST_F(SettingsControllerTest, StoredValuesAreShownAndApplied) {
    Prefs().SetFloat("Volume", 0.8f);
    Prefs().SetFloat("MusicVolume", 0.25f);
    Prefs().SetInt("Graphics", 1);
    LoadScene();
    ShowPanel();
    // Each stored value differs from the authored 0.5, so a widget left untouched would be
    // noticed.
    EXPECT_FLOAT_EQ(Widget<Slider>("Volume").value, 0.8f);
    EXPECT_FLOAT_EQ(Widget<Slider>("Music").value, 0.25f);
    EXPECT_EQ(Widget<Dropdown>("Quality").value, 1);
    EXPECT_FLOAT_EQ(Master(), 0.8f);
    EXPECT_FLOAT_EQ(Source("GlobalObject").volume, 0.25f);
    EXPECT_EQ(Quality(), 1);
}

TEST_F(SettingsControllerTest, ChangesAreAppliedAtOnceAndStoredByTheFramesEnd) {
    LoadScene();
    ShowPanel();
    // SetValue goes through the scene's onValueChanged entries, so this also covers the operation
    // names written there.
    Widget<Slider>("Volume").SetValue(0.2f);
    Widget<Slider>("Music").SetValue(0.9f);
    Widget<Dropdown>("Quality").SetValue(2);
    EXPECT_FLOAT_EQ(Master(), 0.2f);
    EXPECT_FLOAT_EQ(Source("GlobalObject").volume, 0.9f);
    EXPECT_EQ(Quality(), 2);
    // On disk by the frame's end: a new store over the file reads the same.
    Step();
    PreferenceStore reread(Prefs().File());
    EXPECT_FLOAT_EQ(reread.GetFloat("Volume"), 0.2f);
    EXPECT_FLOAT_EQ(reread.GetFloat("MusicVolume"), 0.9f);
    EXPECT_EQ(reread.GetInt("Graphics"), 2);
}

TEST_F(SettingsControllerTest, AStoredVolumeThatIsNotAFiniteNumberIsIgnored) {
    for (const float bad : {NAN, INFINITY, -INFINITY}) {
        Prefs().SetFloat("Volume", bad);
        Prefs().SetFloat("MusicVolume", bad);
        // 0.7 differs from the sliders' authored 0.5, which shows that the authored volume is
        // applied and the mixer isn't merely left as it was.
        GetEngine().Service<AudioMixer>().SetMasterVolume(0.7f);
        // Each pass loads the scene afresh, bringing back a hidden panel with its sliders at 0.5,
        // because the pass before has replaced the damaged preferences.
        LoadScene();
        ShowPanel();
        EXPECT_FLOAT_EQ(Widget<Slider>("Volume").value, 0.5f) << bad;
        EXPECT_FLOAT_EQ(Master(), 0.5f) << bad;
        EXPECT_FLOAT_EQ(Source("GlobalObject").volume, 0.5f) << bad;
        EXPECT_FLOAT_EQ(Prefs().GetFloat("Volume"), 0.5f) << "the damaged value is replaced";
    }
}

TEST_F(SettingsControllerTest, AQualityOutsideTheLevelsIsStoredButNotApplied) {
    LoadScene();
    ShowPanel();
    auto& settings = *Panel().GetComponent<SettingsController>();
    // Sets a known level first, so that a refused value can be seen to leave it alone.
    settings.SetGraphics(1);
    // The dropdown has four options, so the valid indices are 0 to 3. These are the neighbours on
    // either side and the largest int.
    for (const int outside : {-1, 4, 2147483647}) {
        settings.SetGraphics(outside);
        EXPECT_EQ(Quality(), 1) << outside;
        EXPECT_EQ(Prefs().GetInt("Graphics"), outside);
    }
}

TEST_F(SettingsControllerTest, ShownAgainItReloadsTheOverallVolumeAndQualityOnly) {
    LoadScene();
    ShowPanel();
    Panel().GetComponent<SettingsController>()->Cancel();
    EXPECT_FALSE(Panel().ActiveSelf());
    // Another panel (the pause menu's) changed the values meanwhile.
    Prefs().SetFloat("Volume", 0.1f);
    // The music slider is filled from the preferences only at the first showing, so this 0.3 isn't
    // picked up and the slider still reads 0.5 below.
    Prefs().SetFloat("MusicVolume", 0.3f);
    Prefs().SetInt("Graphics", 0);
    ShowPanel();
    EXPECT_FLOAT_EQ(Widget<Slider>("Volume").value, 0.1f);
    EXPECT_EQ(Widget<Dropdown>("Quality").value, 0);
    EXPECT_FLOAT_EQ(Widget<Slider>("Music").value, 0.5f);
}

TEST_F(SettingsControllerTest, WithoutAMusicPlayerTheMusicVolumeIsOnlyStored) {
    LoadScene("Bare");
    // 0.4 is the slider's authored value, stored although there is no source to apply it to.
    EXPECT_FLOAT_EQ(Prefs().GetFloat("MusicVolume"), 0.4f);
}

class MasterAudioTest : public testing::EngineTest {};

TEST_F(MasterAudioTest, AppliesAStoredMasterVolumeAndOtherwiseLeavesItAlone) {
    struct Case {
        const char* what;
        bool stored;
        float value;
        float expected;
    };
    // In the second row the value is unused, since nothing gets stored. Wherever 0.6 is expected,
    // it is the volume given to the mixer before the scene loads.
    const Case cases[] = {
        {"stored", true, 0.3f, 0.3f},
        {"no key: not muted", false, 0.0f, 0.6f},
        {"not a number", true, NAN, 0.6f},
        {"infinite", true, INFINITY, 0.6f},
    };
    WriteAsset("scenes/Master.json",
               R"({"objects": [{"name": "Audio", "components": [{"type": "MasterAudio"}]}]})");
    for (const Case& c : cases) {
        MakeEngine();
        // Clears a key that an earlier row may have stored, or the row without a key would not
        // test its absence.
        GetEngine().Prefs().DeleteAll();
        if (c.stored) GetEngine().Prefs().SetFloat("MasterVolume", c.value);
        AudioMixer& mixer = GetEngine().Service<AudioMixer>();
        // Must come before the load, because the component reads the mixer or the preference when
        // it starts.
        mixer.SetMasterVolume(0.6f);
        ASSERT_TRUE(GetEngine().LoadScene("Master"));
        Step();
        EXPECT_FLOAT_EQ(mixer.MasterVolume(), c.expected) << c.what;
        auto* master = GetEngine().FindObjectOfType<MasterAudio>();
        // The component's own field has to agree with the mixer, including when no usable value
        // was stored.
        EXPECT_FLOAT_EQ(master->volume, c.expected) << c.what;

        master->UpdateVolume(0.9f);
        EXPECT_FLOAT_EQ(mixer.MasterVolume(), 0.9f);
        // A value that is not a number is dropped, so the 0.9 from the call before stays.
        master->UpdateVolume(NAN);
        EXPECT_FLOAT_EQ(mixer.MasterVolume(), 0.9f);
        // UpdateVolume changes the mixer but writes no preference, so the key exists only where
        // the row stored it.
        EXPECT_EQ(GetEngine().Prefs().HasKey("MasterVolume"), c.stored) << "nothing stored";
    }
}

}  // namespace
}  // namespace sb
