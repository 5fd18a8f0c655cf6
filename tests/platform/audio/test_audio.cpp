/*
 * Checks how clips load, how sources play them and how the mixer shares clips and tracks live
 * sources. The clip tests use WAV bytes built in memory, then the game's own sound and music
 * files. The source tests run in a small engine whose assets are written first; they start sounds,
 * move game time on with Step and read the state back. Silent samples will do, because nothing
 * here listens to the sound.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/audio/audio_clip.h"
#include "platform/audio/audio_mixer.h"
#include "platform/audio/audio_source.h"
#include "platform/audio/wav_bytes.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "support/test_engine.h"

namespace sb {
namespace {

using testing::Chunk;
using testing::FormatChunk;
using testing::Riff;
using testing::SilentWav;

// The span only views the string's storage, so the string has to outlive every use of the result.
std::span<const uint8_t> Bytes(const std::string& text) {
    return {reinterpret_cast<const uint8_t*>(text.data()), text.size()};
}

TEST(AudioClipTest, LengthComesFromTheHeader) {
    struct Case {
        const char* what;
        std::string file;
        float seconds;
    };
    const std::string tenthMono = std::string(800 * 2, '\0');  // 0.1 s at 8 kHz, 16 bit
    // Length is bytes over channels, sample size and rate: the float case has 3200 bytes at 4
    // each, so 800 frames or 0.1 s. The 3-byte and 5-byte chunks are followed by a pad byte, and a
    // reader that did not skip it would look for the next tag one byte early.
    const Case cases[] = {
        {"mono 16-bit", SilentWav(0.1), 0.1f},
        {"stereo 16-bit", SilentWav(1.5, 22050, 2), 1.5f},
        {"chunks before the format and the data, one of odd size",
         Riff(Chunk("LIST", "abc") + FormatChunk(1, 8000, 16) + Chunk("junk", "12345") +
              Chunk("data", tenthMono)),
         0.1f},
        {"32-bit float", Riff(FormatChunk(1, 8000, 32, 3) + Chunk("data", std::string(3200, 0))),
         0.1f},
        // A streaming writer that never went back to fill the size in.
        {"data size unset",
         Riff(FormatChunk(1, 8000, 16) + "data" + testing::LittleEndian(0xFFFFFFFFu, 4) +
              tenthMono),
         0.1f},
    };
    for (const Case& c : cases) {
        std::string error;
        const auto clip = AudioClip::FromWav("clip", Bytes(c.file), error);
        ASSERT_TRUE(clip) << c.what << ": " << error;
        // At 8 kHz one frame is 1.25e-4 s, so the tolerance catches a count that is off by a
        // single frame.
        EXPECT_NEAR(clip->Length(), c.seconds, 1e-4) << c.what;
    }
}

TEST(AudioClipTest, DamagedFilesAreRefusedWithAReason) {
    const std::string data = Chunk("data", std::string(16, '\0'));
    // The cut file ends 10 bytes into the 16-byte body of the format chunk, since 12 bytes of RIFF
    // header and 8 of chunk header come before it.
    const std::pair<const char*, std::string> cases[] = {
        {"empty", ""},
        {"not RIFF", "RIFX" + std::string(40, '\0')},
        {"no format", Riff(data)},
        {"no data", Riff(FormatChunk(1, 8000, 16))},
        {"short format", Riff(Chunk("fmt ", "1234") + data)},
        {"zero sample rate", Riff(FormatChunk(1, 0, 16) + data)},
        {"sample rate past 2^31", Riff(FormatChunk(1, -8000, 16) + data)},  // 0xFFFFE0C0
        {"compressed", Riff(FormatChunk(1, 8000, 4, 2) + data)},
        {"cut inside a header", SilentWav(0.1).substr(0, 30)},
    };
    for (const auto& [what, file] : cases) {
        std::string error;
        EXPECT_FALSE(AudioClip::FromWav("clip", Bytes(file), error)) << what;
        EXPECT_FALSE(error.empty()) << what;
    }
}

TEST(AudioClipTest, TheGameSoundsAllLoad) {
    const auto folder = std::filesystem::path(STRAINBREAKER_SOURCE_DIR) / "assets" / "audio";
    int seen = 0;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        if (entry.path().extension() != ".wav") continue;
        std::string error;
        const auto clip = AudioClip::LoadWav(entry.path().stem().string(), entry.path(), error);
        ASSERT_TRUE(clip) << error;
        EXPECT_GT(clip->Length(), 0.0f) << entry.path();
        ++seen;
    }
    // Without this an empty folder would pass, as the loop would check nothing.
    EXPECT_GT(seen, 0);
}

// Real music a person would keep on, not a loop of seconds.
TEST(AudioClipTest, TheMusicIsOggVorbisOfOneAndAHalfToThreeMinutes) {
    const auto folder =
        std::filesystem::path(STRAINBREAKER_SOURCE_DIR) / "assets" / "audio" / "music";
    int tracks = 0;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        std::string error;
        const auto clip = AudioClip::Load(entry.path().stem().string(), entry.path(), error);
        ASSERT_TRUE(clip) << error;
        EXPECT_GE(clip->Length(), 90.0f) << entry.path();
        EXPECT_LE(clip->Length(), 180.0f) << entry.path();
        EXPECT_EQ(clip->Channels(), 2);
        EXPECT_EQ(clip->SampleRate(), 44100);
        ++tracks;
    }
    EXPECT_GE(tracks, 3);
}

TEST(AudioClipTest, AnOggFileThatIsNotVorbisIsRefused) {
    testing::TempFolder folder;
    const auto real =
        std::filesystem::path(STRAINBREAKER_SOURCE_DIR) / "assets/audio/music/specimen_hall.ogg";
    std::ifstream in(real, std::ios::binary);
    std::string bytes(4096, '\0');
    in.read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    // The WAV case holds a sound file that is good in itself, so its refusal shows that content
    // does not override the name.
    const std::pair<const char*, std::string> cases[] = {
        {"empty", ""},
        {"text", "not an Ogg file at all"},
        {"a WAV named .ogg", SilentWav(0.1)},
        {"only the first page or two", bytes},
    };
    for (const auto& [what, content] : cases) {
        std::string error;
        EXPECT_FALSE(AudioClip::Load("bad", folder.Write("bad.ogg", content), error)) << what;
        EXPECT_FALSE(error.empty()) << what;
    }
}

class AudioSourceTest : public testing::EngineTest {
  protected:
    // In the scene, 'bang' has no file behind it, while '../audio/beep' reaches a real file by a
    // path that climbs out of the folder and back. A failed ASSERT in here makes gtest skip the
    // test body, so the tests can use beep unchecked.
    void SetUp() override {
        WriteAsset("audio/beep.wav", SilentWav(0.5));
        WriteAsset("audio/long.wav", SilentWav(2.0));
        WriteAsset("scenes/Room.json", R"({"objects": [
        {"name": "Music", "components": [
            {"type": "AudioSource", "clip": "beep", "loop": true, "playOnAwake": true,
             "volume": 0.3}]},
        {"name": "Gun", "components": [{"type": "AudioSource", "clip": "bang"}]},
        {"name": "Sneaky", "components": [{"type": "AudioSource", "clip": "../audio/beep"}]}
    ]})");
        MakeEngine();
        std::string error;
        beep = GetEngine().Service<AudioMixer>().LoadClip("beep", error);
        ASSERT_TRUE(beep) << error;
    }
    // The missing-clip test looks for this object name in the log. The reference is good only
    // until the object is destroyed.
    AudioSource& MakeSource() {
        return GetEngine().CreateObject("Speaker").AddComponent<AudioSource>();
    }
    AudioClipHandle beep;
};

TEST_F(AudioSourceTest, PlayLastsTheClipsLengthOnGameTime) {
    AudioSource& source = MakeSource();
    source.clip = beep;
    source.Play();
    EXPECT_TRUE(source.IsPlaying());
    Step(20, 0.02f);  // 0.4 s
    EXPECT_TRUE(source.IsPlaying());
    EXPECT_NEAR(source.Time(), 0.4f, 1e-3);

    GetEngine().Time().timeScale = 0.0f;  // paused: the clip does not run out
    // This is 2 s of unscaled time, four times the clip's length, so a source that ignored the
    // time scale would have finished.
    Step(100, 0.02f);
    EXPECT_TRUE(source.IsPlaying());

    GetEngine().Time().timeScale = 1.0f;
    Step(6, 0.02f);  // 0.52 s of game time
    EXPECT_FALSE(source.IsPlaying());
    EXPECT_EQ(source.Time(), 0.0f);
}

TEST_F(AudioSourceTest, LoopingPlaysUntilStoppedAndPlayRestarts) {
    AudioSource& source = MakeSource();
    source.clip = beep;
    source.loop = true;
    source.Play();
    Step(60, 0.02f);  // 1.2 s: two and a bit loops
    EXPECT_TRUE(source.IsPlaying());
    // 1.2 s less two whole loops of 0.5 s leaves 0.2 s.
    EXPECT_NEAR(source.Time(), 0.2f, 1e-3);
    source.Play();
    EXPECT_NEAR(source.Time(), 0.0f, 1e-6);
    source.Stop();
    EXPECT_FALSE(source.IsPlaying());
}

TEST_F(AudioSourceTest, OneShotsOverlapAndEachLastsItsClip) {
    AudioSource& source = MakeSource();
    std::string error;
    const AudioClipHandle longClip = GetEngine().Service<AudioMixer>().LoadClip("long", error);
    source.PlayOneShot(beep);
    source.PlayOneShot(longClip, 0.5f);
    EXPECT_EQ(source.OneShotsPlaying(), 2);
    EXPECT_TRUE(source.IsPlaying());
    // One-shots count for IsPlaying but not for IsPlayingClip, which is about the source's own
    // clip.
    EXPECT_FALSE(source.IsPlayingClip());
    EXPECT_EQ(GetEngine().Service<AudioMixer>().PlayRequests().size(), 2u);
    Step(30, 0.02f);  // 0.6 s: the beep is over
    EXPECT_EQ(source.OneShotsPlaying(), 1);
    Step(75, 0.02f);
    EXPECT_FALSE(source.IsPlaying());
    // Each frame's requests are for that frame only.
    EXPECT_TRUE(GetEngine().Service<AudioMixer>().PlayRequests().empty());
}

TEST_F(AudioSourceTest, WithoutAClipNothingPlaysAndPlayOneShotWarns) {
    AudioSource& source = MakeSource();
    source.Play();
    EXPECT_FALSE(source.IsPlaying());
    // Capturing starts after the plain Play, so the warning found below can only come from
    // PlayOneShot.
    LogCapture log;
    source.PlayOneShot(nullptr);
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "Speaker"));
    EXPECT_FALSE(source.IsPlaying());
}

TEST_F(AudioSourceTest, DeactivatingTheObjectStopsItsSounds) {
    AudioSource& source = MakeSource();
    source.clip = beep;
    source.Play();
    source.PlayOneShot(beep);
    source.GetObject().SetActive(false);
    // No Step comes between, so switching the object off has to silence both sounds at once.
    EXPECT_FALSE(source.IsPlaying());
    source.PlayOneShot(beep);  // an inactive source is not heard
    EXPECT_FALSE(source.IsPlaying());
    EXPECT_TRUE(GetEngine().Service<AudioMixer>().LiveSources().empty());
}

// Every enemy and hit effect carries a source, so they come and go by the hundred: the list
// keeps the order they became live in through every closing up of the holes they leave.
TEST_F(AudioSourceTest, LiveSourcesKeepTheirOrderWhileManyComeAndGo) {
    AudioMixer& mixer = GetEngine().Service<AudioMixer>();
    std::vector<AudioSource*> made;
    for (int i = 0; i < 100; ++i) made.push_back(&MakeSource());
    std::vector<AudioSource*> expected = made;
    // The rounds take 0, 3, ... 99, then 1, 4, ... 97, then 2, 5, ... 98. Returning sources are
    // appended, so in the end every source has left once and the order is those three runs one
    // after another.
    for (size_t round = 0; round < 3; ++round) {  // every third goes, then comes back last
        for (size_t i = round; i < made.size(); i += 3) {
            made[i]->SetEnabled(false);
            std::erase(expected, made[i]);
        }
        for (size_t i = round; i < made.size(); i += 3) {
            made[i]->SetEnabled(true);
            expected.push_back(made[i]);
        }
        EXPECT_EQ(mixer.LiveSources(), expected) << "round " << round;
    }
    // Source 4 now sits at index 35, so this leaves a hole in the middle. Afterwards made[4] is
    // only compared, not followed, and the last loop goes over expected because made still holds
    // it.
    GetEngine().Destroy(made[4]->GetObject());
    Step();
    std::erase(expected, made[4]);
    EXPECT_EQ(mixer.LiveSources(), expected);
    for (AudioSource* s : expected) s->SetEnabled(false);
    EXPECT_TRUE(mixer.LiveSources().empty());
}

TEST_F(AudioSourceTest, HeardVolumeIsTheSourcesTimesTheMasterVolume) {
    AudioSource& source = MakeSource();
    AudioMixer& mixer = GetEngine().Service<AudioMixer>();
    source.SetVolume(0.5f);
    mixer.SetMasterVolume(0.5f);
    EXPECT_FLOAT_EQ(source.EffectiveVolume(), 0.25f);
    // Out-of-range values are clamped, not refused: a master volume of 3 becomes 1, and a source
    // volume of -1 becomes 0.
    mixer.SetMasterVolume(3.0f);
    EXPECT_EQ(mixer.MasterVolume(), 1.0f);
    source.SetVolume(-1.0f);
    EXPECT_EQ(source.volume, 0.0f);
    source.SetVolume(0.8f);
    // The volume is 0.8 and the master 1, so the zero below comes from the mute alone.
    source.mute = true;
    EXPECT_EQ(source.EffectiveVolume(), 0.0f);
}

TEST_F(AudioSourceTest, SceneFieldsNameClipsAndAMissingClipIsAnErrorNotAFailure) {
    LogCapture log;
    ASSERT_TRUE(GetEngine().LoadScene("Room"));
    Step();
    EXPECT_TRUE(log.Contains(LogLevel::Error, "'bang'"));
    EXPECT_TRUE(log.Contains(LogLevel::Error, "field 'AudioSource.clip'"));
    EXPECT_TRUE(log.Contains(LogLevel::Error, "../audio/beep"));

    auto* music = GetEngine().Find("Music")->GetComponent<AudioSource>();
    EXPECT_EQ(music->clip, beep);  // loaded once, shared
    EXPECT_TRUE(music->IsPlaying());
    EXPECT_FLOAT_EQ(music->volume, 0.3f);
    auto* gun = GetEngine().Find("Gun")->GetComponent<AudioSource>();
    // The object and its source are still created around the missing clip; the field stays empty,
    // and Play then does nothing.
    EXPECT_FALSE(gun->clip);
    gun->Play();
    EXPECT_FALSE(gun->IsPlaying());
}

}  // namespace
}  // namespace sb
