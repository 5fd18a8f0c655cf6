/*
 * Checks the playlist player by listening to it: silent clips of different lengths are written as
 * assets, a one-object scene names them, and the tests step the engine frame by frame while
 * reading which clip the audio source plays. Start writes the scene, makes a new engine from a
 * seed and loads the scene, so it must come before the other helpers. The player is also reachable
 * through a static instance, which the tests on repeated scene loads compare.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "frontend/music_manager.h"
#include "platform/audio/audio_source.h"
#include "platform/audio/wav_bytes.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "support/test_engine.h"

namespace sb {
namespace {

/// A scene with the global object's music player, whose playlist names `clips` (JSON list).
std::string MusicScene(const std::string& clips) {
    // The list is spliced in as raw JSON, so callers supply the brackets and quotes themselves and
    // can include null entries.
    return R"({"objects": [{"name": "GlobalObject", "components": [
      {"type": "AudioSource", "music": true},
      {"type": "MusicManager", "audioSource": ".", "clips": )" +
           clips + "}]}]}";
}

class MusicManagerTest : public testing::EngineTest {
  protected:
    void SetUp() override {
        // Clips one, two and three seconds long, so the order shows in the lengths too.
        WriteAsset("audio/a.wav", testing::SilentWav(1.0));
        WriteAsset("audio/b.wav", testing::SilentWav(2.0));
        // This file exists but can't be decoded, which gives a second kind of failed clip beside a
        // name that has no file.
        WriteAsset("audio/music/c.ogg", "not an Ogg file");
        WriteAsset("audio/music/d.wav", testing::SilentWav(3.0));
    }
    // A failed assertion in here returns from this helper only, not from the test that called it.
    void Start(const std::string& clips, uint64_t seed = 1) {
        WriteAsset("scenes/Music.json", MusicScene(clips));
        MakeEngine(seed);
        ASSERT_TRUE(GetEngine().LoadScene("Music"));
        Step();
    }
    AudioSource* Source() {
        SceneObject* global = GetEngine().Find("GlobalObject");
        return global ? global->GetComponent<AudioSource>() : nullptr;
    }
    std::string Playing() {
        AudioSource* source = Source();
        return source && source->IsPlayingClip() ? source->clip->Name() : "";
    }
    /// The clips heard, one name per change, over `seconds` of play.
    std::vector<std::string> Heard(float seconds) {
        // The list opens with the clip already playing. Frames with no clip are passed over, and a
        // clip that follows itself adds no second entry.
        std::vector<std::string> heard{Playing()};
        for (int frame = 0; frame < static_cast<int>(seconds * 60); ++frame) {
            Step();
            const std::string now = Playing();
            if (!now.empty() && now != heard.back()) heard.push_back(now);
        }
        return heard;
    }
};

TEST_F(MusicManagerTest, PlaysTheClipsInTurnFromARandomStartAndWrapsRound) {
    const std::vector<std::string> cycle{"a", "b", "d"};
    std::set<std::string> starts;
    for (uint64_t seed = 1; seed <= 12; ++seed) {
        Start(R"(["a", "b", "d"])", seed);
        // Two rounds of 1 + 2 + 3 s take 12 s and give six names. The remaining half second begins
        // a seventh clip and is too short to end it, whichever clip came first.
        const std::vector<std::string> heard = Heard(12.5f);  // a round is 6 s
        ASSERT_EQ(heard.size(), 7u) << "seed " << seed;
        const auto start = std::find(cycle.begin(), cycle.end(), heard.front()) - cycle.begin();
        for (size_t i = 0; i < heard.size(); ++i)
            EXPECT_EQ(heard[i], cycle[(start + i) % 3]) << "seed " << seed << ", clip " << i;
        starts.insert(heard.front());
        // Ends this run before the next seed's engine is made, since the static instance outlives
        // a single pass of the loop.
        engine_.reset();
    }
    EXPECT_EQ(starts.size(), 3u) << "every clip can be the first";
}

TEST_F(MusicManagerTest, OneClipRepeats) {
    Start(R"(["a"])");
    AudioSource* source = Source();
    ASSERT_TRUE(source->IsPlayingClip());
    // 70 frames are about 1.17 s, so a one-second clip that has started over stands near 0.17 s.
    Step(70);
    EXPECT_TRUE(source->IsPlayingClip());
    EXPECT_LT(source->Time(), 0.3f) << "started over after its second";
}

TEST_F(MusicManagerTest, EntriesWhoseClipDidNotLoadAreSkipped) {
    LogCapture log;
    Start(R"(["a", "missing", "c", null, "b"])");
    // With a and b left, a round lasts 3 s, so 7 s is enough for at least three names.
    const std::vector<std::string> heard = Heard(7.0f);
    EXPECT_TRUE(log.Contains(LogLevel::Error, "missing"));
    EXPECT_TRUE(log.Contains(LogLevel::Error, "c.ogg"));
    ASSERT_GE(heard.size(), 3u);
    for (const std::string& name : heard) EXPECT_TRUE(name == "a" || name == "b") << name;
    EXPECT_NE(heard[0], heard[1]);
}

TEST_F(MusicManagerTest, NoUsableClipIsNoAudioClips) {
    for (const char* clips : {"[]", R"(["missing", null, "c"])"}) {
        LogCapture log;
        Start(clips);
        Step(10);
        EXPECT_TRUE(log.Contains(LogLevel::Log, "No Audio Clips")) << clips;
        EXPECT_FALSE(Source()->IsPlaying()) << clips;
        engine_.reset();
    }
}

TEST_F(MusicManagerTest, OnePlayerForTheWholeRun) {
    Start(R"(["d"])");
    MusicManager* first = MusicManager::instance;
    ASSERT_NE(first, nullptr);
    EXPECT_TRUE(first->IsReady());
    Step(60);  // one second into the three-second clip

    ASSERT_TRUE(GetEngine().LoadScene("Music"));  // holds a second player
    Step(2);
    EXPECT_EQ(MusicManager::instance, first);
    EXPECT_EQ(GetEngine().FindObjectsOfType<MusicManager>().size(), 1u);
    // The clip stood at about one second before the load, and two more frames have run since. A
    // restarted clip would stand near zero.
    EXPECT_NEAR(first->audioSource->Time(), 1.0f + 2.0f / 60, 0.02f) << "not restarted";
}

TEST_F(MusicManagerTest, MusicPlaysThroughThePauseWhileThePlaylistWaitsOnGameTime) {
    Start(R"(["a", "b"])");
    const std::string first = Playing();
    const float length = first == "a" ? 1.0f : 2.0f;
    Step(30);
    GetEngine().Time().timeScale = 0.0f;
    Step(30);
    EXPECT_EQ(Playing(), first);
    // 61 frames are the one in Start, 30 in play and 30 while paused.
    EXPECT_NEAR(Source()->Time(), 61.0f / 60, 0.02f) << "the music runs on real time";

    Step(static_cast<int>(length * 60) + 30);  // the clip has ended in real time
    EXPECT_EQ(Playing(), "") << "silence until the rest of the wait has passed in play";
    GetEngine().Time().timeScale = 1.0f;
    // About 30 frames of the wait had passed before the pause, so length * 60 - 28 more ends it
    // with two to spare. For the two-second clip that is 92 frames, making 122 against the 120
    // needed.
    Step(static_cast<int>(length * 60) - 28);
    EXPECT_NE(Playing(), "");
    EXPECT_NE(Playing(), first);
}

}  // namespace
}  // namespace sb
