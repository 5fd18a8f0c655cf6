/*
 * Checks how audio sources in a loaded scene turn into SDL_mixer channels and streamed music,
 * using SDL's dummy sound driver. The fixture writes a scene, opens the back end with sound and
 * loads the scene; tests then change sources, the mixer or the time scale and call Step before
 * reading the output's state. A separate test, without an engine, builds the output on the ALSA
 * driver and captures what reaches standard error.
 */
#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

#include "platform/audio/audio_mixer.h"
#include "platform/audio/audio_source.h"
#include "platform/sdl/sdl_audio_output.h"
#include "sdl_test_support.h"

namespace sb {
namespace {

// Music on a loop and a gun that fires one-shots, with the starter sounds.
constexpr const char* kSounds = R"({"objects": [
  {"name": "Music", "components": [{"type": "AudioSource", "clip": "music_loop", "loop": true,
                                    "playOnAwake": true, "volume": 0.5}]},
  {"name": "Gun", "components": [{"type": "AudioSource", "clip": "shot_pistol"}]},
  {"name": "Radio", "components": [{"type": "AudioSource", "clip": "music_loop", "music": true,
                                    "volume": 0.5}]}]})";

class SdlAudioTest : public testing::SdlBackendTest {
  protected:
    void SetUp() override {
        WriteAsset("scenes/Sounds.json", kSounds);
        std::filesystem::create_directories(Assets());
        // The link needs its parent folder to exist, and both the scene and the sounds must be in
        // place before StartScene loads them.
        std::filesystem::create_directory_symlink(
            std::filesystem::path(STRAINBREAKER_SOURCE_DIR) / "assets/audio", Assets() / "audio");
        backend_ = &OpenBackend(true);
        audio_ = backend_->Audio();
        ASSERT_NE(audio_, nullptr);
        // A skip or a failed assertion in SetUp keeps the test body from running, so the tests can
        // use audio_ without checking it again.
        if (!audio_->IsOpen()) GTEST_SKIP() << "SDL_mixer opened no device, not even the dummy one";
        StartScene("Sounds");
    }
    AudioSource& Source(const char* name) {
        return *GetEngine().Find(name)->GetComponent<AudioSource>();
    }
    SdlBackend* backend_ = nullptr;
    SdlAudioOutput* audio_ = nullptr;
};

TEST_F(SdlAudioTest, SourcesPlayAtTheirVolumeTimesTheMasterVolumeAndStop) {
    AudioSource& music = Source("Music");
    ASSERT_TRUE(music.IsPlayingClip());
    EXPECT_EQ(audio_->PlayingChannels(), 1);
    // SDL_mixer's full volume is 128, so the source's 0.5 gives 64; halving the master volume
    // below gives 32.
    EXPECT_EQ(audio_->ClipVolume(music), 64);

    GetEngine().Service<AudioMixer>().SetMasterVolume(0.5f);
    Step();
    EXPECT_EQ(audio_->ClipVolume(music), 32);

    AudioSource& gun = Source("Gun");
    gun.PlayOneShot(gun.clip);
    gun.PlayOneShot(gun.clip, 0.5f);
    Step();
    // The looping music holds one channel and each one-shot takes its own, so the second shot does
    // not cut off the first: 1 + 2 = 3.
    EXPECT_EQ(audio_->PlayingChannels(), 3);

    music.Stop();
    gun.Stop();
    Step();
    EXPECT_EQ(audio_->PlayingChannels(), 0);
    EXPECT_EQ(audio_->ClipVolume(music), -1);
}

// A clip made in memory (a video's sound track) reaches the sound library wrapped as a WAV.
TEST_F(SdlAudioTest, AClipMadeInMemoryPlays) {
    std::vector<int16_t> tone(22050);  // half a second, two channels
    // Samples are interleaved, so i / 2 gives both channels of a frame the same value: a ramp from
    // -10000 to 9600 that repeats every 50 frames, about 441 Hz at 22050 frames per second.
    for (size_t i = 0; i < tone.size(); ++i)
        tone[i] = static_cast<int16_t>(static_cast<int>(i / 2 % 50) * 400 - 10000);
    AudioSource& gun = Source("Gun");
    gun.clip = AudioClip::FromSamples("tone", 22050, 2, std::move(tone));
    gun.Play();
    Step();
    EXPECT_EQ(audio_->PlayingChannels(), 2) << "the music and the tone";
}

TEST_F(SdlAudioTest, SoundHoldsWhileGameTimeStandsStill) {
    GetEngine().Time().timeScale = 0.0f;
    Step();
    EXPECT_TRUE(audio_->IsHeld());
    GetEngine().Time().timeScale = 1.0f;
    Step();
    EXPECT_FALSE(audio_->IsHeld());
    // The hold pauses the music's channel rather than ending it, so it still counts once time runs
    // again.
    EXPECT_EQ(audio_->PlayingChannels(), 1);
}

TEST_F(SdlAudioTest, MusicStreamsAndKeepsPlayingWhileGameTimeStandsStill) {
    AudioSource& radio = Source("Radio");
    radio.Play();
    GetEngine().Service<AudioMixer>().SetMasterVolume(0.5f);
    Step();
    EXPECT_EQ(audio_->MusicSource(), &radio);
    EXPECT_EQ(audio_->MusicVolume(), 32) << "its volume times the master volume";
    // The one channel counted here is the scene's "Music" source, which lacks the "music" flag and
    // so plays as an ordinary clip.
    EXPECT_EQ(audio_->PlayingChannels(), 1) << "the streamed music takes no channel";

    GetEngine().Time().timeScale = 0.0f;
    Step(3);
    EXPECT_TRUE(audio_->IsHeld());
    EXPECT_EQ(audio_->MusicVolume(), 32) << "the music plays on";
    EXPECT_TRUE(radio.IsPlayingClip());

    radio.Stop();
    Step();
    EXPECT_EQ(audio_->MusicVolume(), -1);
    EXPECT_EQ(audio_->MusicSource(), nullptr);
}

// On a machine without a sound card the sound library prints its own errors; the player's
// terminal shows only the game's lines (one warning that there is no sound).
TEST(SdlAudioNoise, NoSoundCardGivesNoLibraryNoise) {
    // Replaces the dummy driver that an earlier test may have set in this process.
    setenv("SDL_AUDIODRIVER", "alsa", 1);
    testing::TempFolder folder;
    const auto captured = folder.Path() / "stderr.txt";
    std::fflush(stderr);
    const int saved = dup(2);
    const int file = ::open(captured.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    // Redirects the descriptor itself, because a C library writes to it directly, past any C++
    // stream; the saved copy restores it afterwards.
    dup2(file, 2);
    { SdlAudioOutput output; }
    // Pushes out buffered text while descriptor 2 still points at the file, so that it is part of
    // what gets checked.
    std::fflush(stderr);
    dup2(saved, 2);
    ::close(saved);
    ::close(file);
    unsetenv("SDL_AUDIODRIVER");
    std::ifstream in(captured);
    const std::string text{std::istreambuf_iterator<char>(in), {}};
    EXPECT_EQ(text.find("ALSA lib"), std::string::npos) << text;
}

}  // namespace
}  // namespace sb
