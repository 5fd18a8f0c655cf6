/*
 * Tests video playback from the clip file up to a component that uses a player, and the recorded
 * facts that can stand in for decoding. VideoTest runs its cases twice, on the bare clip and with
 * facts beside it, and expects the same results. Its SetUp writes the assets first, then makes the
 * engine and loads a scene whose objects the cases look up by name. A player only acts on Prepare
 * or Play when a frame runs, so cases Step before reading its state. The ClipFacts tests compare
 * the two decoders directly and check when facts are turned down.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "platform/audio/audio_source.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/scene/type_builder.h"
#include "platform/ui/raw_image.h"
#include "platform/video/clip_facts.h"
#include "platform/video/facts_video_decoder.h"
#include "platform/video/video_clip.h"
#include "platform/video/video_decoder.h"
#include "platform/video/video_player.h"
#include "platform/video/video_system.h"
#include "support/test_engine.h"

namespace sb {
namespace {

/// Plays its player the way the game's video screen does: prepare, wait for it a frame at a
/// time, show the picture, play, and report the playing time each frame until it ends.
class VideoScreen : public Component {
  public:
    // Both pointers are filled in from the scene through the registration below and must be set
    // before the object is enabled, because OnEnable uses the image at once.
    VideoPlayer* videoPlayer = nullptr;
    RawImage* rawImage = nullptr;
    // What the screen reported, in order, for a test to read afterwards: preparing lines, one time
    // line a frame, then the closing line.
    std::vector<std::string> lines;

    void OnEnable() override {
        // The image stays hidden until a picture is ready, so nothing blank or left over is shown
        // while the clip is prepared.
        rawImage->SetEnabled(false);
        StartRoutine(PlayVideo());
    }

  private:
    Routine PlayVideo() {
        videoPlayer->playOnAwake = false;
        videoPlayer->source = VideoSource::VideoClip;
        videoPlayer->audioOutputMode = VideoAudioOutputMode::AudioSource;
        videoPlayer->Prepare();
        // Preparing needs frames to run, so the routine has to give way here; looping without the
        // wait would never see it finish.
        while (!videoPlayer->IsPrepared()) {
            lines.push_back("Preparing Video");
            co_await Wait::NextFrame();
        }
        rawImage->SetTexture(videoPlayer->Texture());
        videoPlayer->Play();
        rawImage->SetEnabled(true);
        // Play has already been called, so the loop starts at once and ends when the player stops
        // by itself. A looping player would keep it going.
        while (videoPlayer->IsPlaying()) {
            lines.push_back("Video Time: " +
                            std::to_string(static_cast<int>(std::floor(videoPlayer->Time()))));
            co_await Wait::NextFrame();
        }
        lines.push_back("Done Playing Video");
    }
};
// These names are the keys that the Theatre scene uses. The scene gives an object's name, and the
// field receives that object's component of the right type.
SB_REGISTER_COMPONENT(VideoScreen) {
    type.Field("videoPlayer", &VideoScreen::videoPlayer).Field("rawImage", &VideoScreen::rawImage);
}

// Binary mode keeps the bytes as they are on every platform. A file that cannot be opened gives an
// empty string, which SetUp turns into a failure by its size check.
std::string CountdownClip() {
    std::ifstream in(
        std::string(STRAINBREAKER_SOURCE_DIR) + "/tests/platform/video/clips/Countdown.webm",
        std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

/// The countdown clip: 96x54, 10 pictures a second for 5.4 s, with a beep each second; its
/// background grows redder by 40 each second. Every case runs on the clip alone (read by the
/// decoder) and with its facts beside it (replayed until pixels are wanted): the same.
class VideoTest : public testing::EngineTest, public ::testing::WithParamInterface<bool> {
  protected:
    // The clip and its facts must be on disk before the scene loads, since loading the scene is
    // what opens the clip. A failed ASSERT here ends the set-up, and the case itself is then not
    // run.
    void SetUp() override {
        clipBytes = CountdownClip();
        ASSERT_GT(clipBytes.size(), 1000u);
        WriteAsset("video/Countdown.webm", clipBytes);
        if (GetParam()) {
            std::string error;
            // The facts are recorded from the copy just written, so they describe exactly the
            // bytes the engine will open.
            const auto facts =
                ClipFacts::Record(Assets() / "video/Countdown.webm", VideoClip::kSoundRate, error);
            ASSERT_TRUE(facts) << error;
            WriteAsset("video/Countdown.webm.facts", facts->Text());
        }
        // Show starts inactive so that its VideoScreen does nothing until a case activates it.
        // Lost names a clip that does not exist, on purpose, and the rest of the scene must still
        // load.
        WriteAsset("scenes/Theatre.json", R"({"objects": [
            {"name": "Projector", "components": [
                {"type": "VideoPlayer", "clip": "Countdown", "audioSource": "Projector"},
                {"type": "AudioSource"}]},
            {"name": "Lost", "components": [{"type": "VideoPlayer", "clip": "Missing"}]},
            {"name": "Screen", "components": [{"type": "RawImage"}]},
            {"name": "Show", "active": false, "components": [
                {"type": "VideoScreen", "videoPlayer": "Projector", "rawImage": "Screen"}]}
        ]})");
        MakeEngine();
        // The capture has to exist before the scene loads to catch the error about the missing
        // clip. It ends with SetUp, so the finding is kept in missingNamed for the case that
        // checks it.
        LogCapture log;
        ASSERT_TRUE(GetEngine().LoadScene("Theatre"));
        Step();
        missingNamed = log.Contains(LogLevel::Error, "no video clip 'Missing'");
        player = GetEngine().Find("Projector")->GetComponent<VideoPlayer>();
    }
    /// Active or not.
    SceneObject& Named(const std::string& name) {
        for (SceneObject* o : GetEngine().AllObjects()) {
            if (o->name == name) return *o;
        }
        throw std::runtime_error("no object " + name);
    }
    VideoPlayer& PlayerOn(const char* name) {
        return *GetEngine().Find(name)->GetComponent<VideoPlayer>();
    }
    /// The red of the picture's left edge, half way down (the countdown's background).
    int BackgroundRed() {
        const std::vector<uint8_t>& pixels = player->Pixels();
        const int w = player->Picture().width, h = player->Picture().height;
        // Pixels are four bytes each, so a 96 x 54 picture has 20736 bytes. Any other size gives
        // -1 instead of an index into the wrong place.
        if (pixels.size() != static_cast<size_t>(w) * h * 4) return -1;
        // For 96 x 54 this is row 27, column 2: (27 * 96 + 2) * 4 = 10376, the first byte of that
        // pixel.
        return pixels[(static_cast<size_t>(h / 2) * w + 2) * 4];
    }

    std::string clipBytes;
    VideoPlayer* player = nullptr;
    bool missingNamed = false;
};

TEST_P(VideoTest, ItDoesNotPlayByItselfAndPreparingTakesAFrame) {
    Step(10);
    EXPECT_FALSE(player->IsPrepared());
    EXPECT_FALSE(player->IsPlaying());
    player->Prepare();
    // Prepare only asks for the work; the next frame does it. Checking before and after the Step
    // pins that down.
    EXPECT_FALSE(player->IsPrepared());
    Step();
    EXPECT_TRUE(player->IsPrepared());
    EXPECT_FALSE(player->IsPlaying());
    EXPECT_NEAR(player->Length(), 5.4, 0.05);
    player->Play();
    Step(2);
    EXPECT_TRUE(player->IsPlaying());
}

TEST_P(VideoTest, AVideoScreenReportsTheWholeClipFrameByFrame) {
    // Activating the object runs OnEnable at once, so the image is already hidden before any frame
    // has run.
    Named("Show").SetActive(true);
    auto* screen = Named("Show").GetComponent<VideoScreen>();
    auto* image = GetEngine().Find("Screen")->GetComponent<RawImage>();
    EXPECT_FALSE(image->IsEnabled());
    Step(400);  // 6.7 s

    const std::vector<std::string>& lines = screen->lines;
    ASSERT_GE(lines.size(), 3u);
    EXPECT_EQ(lines.front(), "Preparing Video");
    // Searching backwards from position 0 can only match at the start, so this is a prefix test.
    // Finding a time line at index 1 also shows that preparing took a single frame.
    EXPECT_EQ(lines[1].rfind("Video Time: ", 0), 0u);
    EXPECT_EQ(lines.back(), "Done Playing Video");
    // One line a frame, seconds running 0 to 5 and never back.
    const size_t timeLines = lines.size() - 2;
    // One preparing line and one closing line are left out of the count. 5.4 s at 60 frames a
    // second is 324 lines, give or take 3.
    EXPECT_NEAR(static_cast<double>(timeLines), 5.4 * 60, 3);
    EXPECT_EQ(lines[1], "Video Time: 0");
    EXPECT_EQ(lines[lines.size() - 2], "Video Time: 5");
    // The lines are compared as text, which matches the order of the seconds only because they
    // have one digit. The first and last lines are outside the range.
    EXPECT_TRUE(std::is_sorted(lines.begin() + 1, lines.end() - 1));
    EXPECT_TRUE(image->IsEnabled());
    EXPECT_FALSE(player->IsPlaying());
}

TEST_P(VideoTest, PicturesAreDecodedAsGameTimeReachesThem) {
    auto* image = GetEngine().Find("Screen")->GetComponent<RawImage>();
    image->SetTexture(player->Texture());
    const VideoSystem& videos = GetEngine().Service<VideoSystem>();
    player->Play();
    Step();
    // The image holds the name of the player's texture, and the video system finds the picture by
    // it. The pointer is kept over the later steps, so the same object must be updated in place.
    const VideoPicture* picture = videos.FindPicture(image->texture);
    ASSERT_TRUE(picture);
    EXPECT_EQ(picture->frameIndex, 0);
    EXPECT_EQ(picture->width, 96);
    EXPECT_EQ(picture->height, 54);
    EXPECT_NEAR(BackgroundRed(), 0, 24);

    // The background grows by 40 a second, so in the third second its red is 2 * 40 = 80. The
    // picture may be one off because 2.4 s lies right on the border between two pictures.
    Step(120, 0.02f);  // 2.4 s: the 25th picture, third second
    EXPECT_NEAR(picture->frameIndex, 24, 1);
    EXPECT_NEAR(BackgroundRed(), 80, 24);
    const int version = picture->version;
    GetEngine().Time().timeScale = 0.0f;  // game time holds the video
    // At normal speed 200 frames would be 3.3 s, enough to run past the end of the clip, so a
    // clock that was not held would show clearly.
    Step(200);
    EXPECT_EQ(picture->version, version);
    // The time is 2.4 without the 1/60 s of the very first Step, so the frame that gets the clip
    // ready adds no playing time.
    EXPECT_NEAR(player->Time(), 2.4, 1e-3);
    EXPECT_EQ(videos.FindPicture("no such picture"), nullptr);
}

TEST_P(VideoTest, PlayersNobodyDrawsReportTheSameAndDecodeWhenFirstAskedForPixels) {
    // `drawn` has its pixels taken every frame; `askedLate` only after it went round once (its
    // pictures read but not decoded until then); `askedAfterStop` only once it has stopped.
    VideoPlayer& drawn = *player;
    // The extra players share the clip of the scene's player and start with it below, in the same
    // frame, so the three must agree exactly and not just nearly.
    const auto another = [&](const char* name) -> VideoPlayer& {
        auto& made = GetEngine().CreateObject(name).AddComponent<VideoPlayer>();
        made.clip = drawn.clip;
        return made;
    };
    VideoPlayer& askedLate = another("AskedLate");
    VideoPlayer& askedAfterStop = another("AskedAfterStop");
    for (VideoPlayer* p : {&drawn, &askedLate, &askedAfterStop}) {
        p->isLooping = true;
        p->Play();
    }
    // Seven seconds take the 5.4 s clip past its end once, so the comparison covers the loop as
    // well.
    for (int frame = 0; frame < 7 * 60; ++frame) {
        Step();
        // The result is thrown away; asking is what makes this player decode on every frame,
        // unlike the other two.
        drawn.Pixels();
        for (const VideoPlayer* p : {&askedLate, &askedAfterStop}) {
            ASSERT_EQ(p->Picture().frameIndex, drawn.Picture().frameIndex) << frame;
            ASSERT_EQ(p->Picture().version, drawn.Picture().version) << frame;
            ASSERT_EQ(p->Time(), drawn.Time()) << frame;
            ASSERT_EQ(p->IsPlaying(), drawn.IsPlaying()) << frame;
        }
        // Frame 360 is about 6 s in, or 0.6 s into the second round, near picture 6. The first
        // request for pixels thus comes well after the start of a round, where showing the first
        // picture would be noticed.
        if (frame == 6 * 60) {
            ASSERT_GT(drawn.Picture().frameIndex, 3) << "past the loop point";
            EXPECT_EQ(askedLate.Pixels(), drawn.Pixels());
        }
    }
    // By now askedLate has moved on for 59 more frames since its first request, so this checks
    // that it keeps up after the switch.
    EXPECT_EQ(askedLate.Pixels(), drawn.Pixels());
    drawn.Stop();
    askedAfterStop.Stop();
    // Two empty buffers would be equal too, so the comparison below means something only if this
    // holds.
    ASSERT_FALSE(drawn.Pixels().empty());
    EXPECT_EQ(askedAfterStop.Pixels(), drawn.Pixels()) << "the last picture stays on show";
}

TEST_P(VideoTest, TheEndStopsPlayingOrGoesRoundWhenLooping) {
    int ends = 0;
    player->loopPointReached.AddListener([&] { ++ends; });
    player->Play();
    Step(6 * 60);
    EXPECT_EQ(ends, 1);
    EXPECT_FALSE(player->IsPlaying());
    // At the end the time rests on the clip's length and the last picture stays: 54 pictures, so
    // index 53.
    EXPECT_NEAR(player->Time(), player->Length(), 1e-6);
    EXPECT_NEAR(player->Picture().frameIndex, 53, 1);

    // Stop sends the player back to the beginning, so the second run again starts from 0 and its
    // times can be worked out afresh.
    player->Stop();
    player->isLooping = true;
    player->Play();
    Step(6 * 60);
    // The count goes on from the first run: one end there and one loop point here. After 6 s the
    // second round is 0.6 s in, at about picture 6, with the background still in its first second.
    EXPECT_EQ(ends, 2);
    EXPECT_TRUE(player->IsPlaying());
    EXPECT_NEAR(player->Time(), 6.0 - player->Length(), 0.05);
    EXPECT_LE(player->Picture().frameIndex, 7);
    EXPECT_NEAR(BackgroundRed(), 0, 24);
}

TEST_P(VideoTest, TheClipsSoundPlaysThroughTheAudioSourceWhileTheVideoPlays) {
    auto* sound = GetEngine().Find("Projector")->GetComponent<AudioSource>();
    player->audioOutputMode = VideoAudioOutputMode::AudioSource;
    player->Play();
    Step(2);
    EXPECT_TRUE(sound->IsPlaying());
    // The player hands the clip's sound to the AudioSource itself; the scene gives that source no
    // clip.
    ASSERT_TRUE(sound->clip);
    EXPECT_EQ(sound->clip->Name(), "Countdown");
    EXPECT_NEAR(sound->clip->Length(), 5.4, 0.1);
    player->Pause();
    // No Step comes between, so pausing the video must silence the sound at once.
    EXPECT_FALSE(sound->IsPlaying());
}

TEST_P(VideoTest, ASoundTrackTakesTheLengthItDecodesToBeforeItIsDecoded) {
    // The story's clips (Vorbis at the device's rate) are counted from their packets; the
    // countdown (at half that rate) is decoded at once. Either way the clip's length is that
    // of the samples a sound back end gets.
    const std::string story = std::string(STRAINBREAKER_SOURCE_DIR) + "/assets/video/";
    const std::pair<std::string, bool> cases[] = {
        {story + "Opening.webm", true},
        {story + "Ending.webm", true},
        {(Assets() / "video/Countdown.webm").string(), false}};
    for (const auto& [file, counted] : cases) {
        SCOPED_TRACE(file);
        std::string error;
        // A count above 0 means the length came from the packets alone. For the countdown no count
        // is available, and that is expected, not an error.
        EXPECT_EQ(VideoDecoder::CountSound(file, 44100, error) > 0, counted) << error;
        const VideoClipHandle clip = VideoClip::Open("Clip", file, error);
        ASSERT_TRUE(clip) << error;
        const AudioClipHandle sound = clip->Sound(error);
        ASSERT_TRUE(sound) << error;
        const std::vector<int16_t> decoded = VideoDecoder::DecodeSound(file, 44100, error);
        ASSERT_GT(decoded.size(), 44100u) << error;
        // The decoded samples are 16-bit with two channels interleaved, so one sample frame is two
        // values: 5.4 s would be 238140 frames and 476280 values. The length is compared before
        // Samples is asked for, so it is the one announced beforehand that is tested.
        EXPECT_EQ(sound->SampleFrames() * 2, decoded.size());
        EXPECT_FLOAT_EQ(sound->Length(), static_cast<float>(decoded.size() / 2 / 44100.0));
        EXPECT_EQ(sound->Samples(), decoded);
    }
}

TEST_P(VideoTest, AMissingClipIsAnErrorAtLoadAndThePlayerFails) {
    EXPECT_TRUE(missingNamed);
    VideoPlayer& lost = PlayerOn("Lost");
    // Playing without a clip fails the player but must not stop the engine, so frames go on
    // running. The player's error names the object, while the one logged at load named the clip.
    lost.Play();
    Step(5);
    EXPECT_FALSE(lost.IsPrepared());
    EXPECT_FALSE(lost.IsPlaying());
    EXPECT_TRUE(lost.HasFailed());
    EXPECT_NE(lost.Error().find("'Lost' has no video clip"), std::string::npos) << lost.Error();
}

TEST_P(VideoTest, ADamagedFileIsRefusedWithItsReason) {
    // A file that is no video container is refused as it loads; one that breaks before its
    // first picture only when it is first read, which fails the player preparing it.
    struct Case {
        const char* name;
        std::string bytes;
        // True where LoadClip itself must give no clip; false where the clip opens and the failure
        // comes only in the frame that prepares it.
        bool refusedAtLoad;
    };
    const Case cases[] = {
        {"Empty", "", true},
        {"Text", "not a video at all", true},
        {"Cut", clipBytes.substr(0, 80), false},
    };
    for (const auto& [name, bytes, refusedAtLoad] : cases) {
        SCOPED_TRACE(name);
        WriteAsset(std::string("video/") + name + ".webm", bytes);
        std::string error;
        const VideoClipHandle clip = GetEngine().Service<VideoSystem>().LoadClip(name, error);
        EXPECT_EQ(!clip, refusedAtLoad);
        if (clip) {
            LogCapture log;
            VideoPlayer& prepared = GetEngine().CreateObject(name).AddComponent<VideoPlayer>();
            prepared.clip = clip;
            prepared.Prepare();
            // Prepare reports nothing yet, because the file is first read for pictures in the
            // following Step.
            EXPECT_FALSE(prepared.HasFailed());
            Step();
            EXPECT_FALSE(prepared.IsPrepared());
            EXPECT_TRUE(prepared.HasFailed());
            // The player's message replaces the load error, so the two checks after this block
            // hold for both ways of failing: the text must name the clip and its file.
            error = prepared.Error();
            EXPECT_TRUE(log.Contains(LogLevel::Error, error));
        }
        EXPECT_NE(error.find(std::string("video clip '") + name + "'"), std::string::npos) << error;
        EXPECT_NE(error.find(std::string(name) + ".webm"), std::string::npos) << error;
    }
    // The failure is not kept: the file mended, the clip plays.
    WriteAsset("video/Cut.webm", clipBytes);
    std::string error;
    const VideoClipHandle mended = GetEngine().Service<VideoSystem>().LoadClip("Cut", error);
    ASSERT_TRUE(mended) << error;
    player->clip = mended;
    player->Play();
    Step(2);
    EXPECT_TRUE(player->IsPlaying());
}

TEST_P(VideoTest, AClipCutShortMidwayPlaysWhatItHasAndEnds) {
    // Only Countdown.webm has facts written beside it, so this clip is read by the decoder in both
    // runs of the case.
    WriteAsset("video/Half.webm", clipBytes.substr(0, clipBytes.size() / 2));
    std::string error;
    const VideoClipHandle half = GetEngine().Service<VideoSystem>().LoadClip("Half", error);
    ASSERT_TRUE(half) << error;
    player->clip = half;
    player->Play();
    // Seven seconds is longer than the whole clip, so the player must have ended however much of
    // the file could be read.
    Step(7 * 60);
    EXPECT_FALSE(player->IsPlaying());
    EXPECT_GT(player->Picture().frameIndex, 5);
}

// Bool gives false and then true, and the names Read and Replayed show in the test's name which
// run failed.
INSTANTIATE_TEST_SUITE_P(ReadOrReplayed, VideoTest, ::testing::Bool(),
                         [](const auto& run) { return run.param ? "Replayed" : "Read"; });

/// Steps both decoders `steps` times (or to the end): false, with the step named, where they
/// part.
bool StepBoth(VideoDecoder& decoded, VideoDecoder& replayed, int steps) {
    for (int step = 0; step < steps; ++step) {
        const bool more = decoded.DecodeNext();
        // The replayed decoder's step comes first in the condition, so both decoders always move
        // exactly once a round, whatever the later comparisons give. Times are compared exactly,
        // since facts must lose no precision.
        if (replayed.DecodeNext() != more || replayed.PictureIndex() != decoded.PictureIndex() ||
            replayed.PictureTime() != decoded.PictureTime() ||
            replayed.Error() != decoded.Error()) {
            ADD_FAILURE() << "parted at picture " << decoded.PictureIndex() << ": "
                          << replayed.PictureTime() << " against " << decoded.PictureTime();
            return false;
        }
        // Both have reached the end together here, which counts as agreement, so a caller may ask
        // for more steps than there are pictures.
        if (!more) break;
    }
    return true;
}

// A decoder on the facts goes through the same pictures, times and end as the real one with
// decoding put off, round again after a rewind, and once pixels are wanted midway it opens the
// real decoder at that picture: the same pixels from then on. The story's clips use their
// committed facts, which must therefore match the committed clips.
TEST(ClipFactsTest, TheReplayedTimelineIsTheDecodersStepByStep) {
    // The folder has to outlive the loop below, which opens the countdown from it again.
    testing::TempFolder folder;
    const std::filesystem::path story =
        std::filesystem::path(STRAINBREAKER_SOURCE_DIR) / "assets/video";
    const std::filesystem::path countdown = folder.Write("Countdown.webm", CountdownClip());
    std::string error;
    const std::optional<ClipFacts> recorded =
        ClipFacts::Record(countdown, VideoClip::kSoundRate, error);
    ASSERT_TRUE(recorded) << error;
    // The story's facts are looked up beside their clips, while the countdown's are those just
    // recorded. A lookup that finds nothing gives null, which is checked for each clip in the
    // loop.
    const std::pair<std::filesystem::path, std::shared_ptr<const ClipFacts>> cases[] = {
        {story / "Opening.webm", ClipFacts::Find(story / "Opening.webm", error)},
        {story / "Ending.webm", ClipFacts::Find(story / "Ending.webm", error)},
        {countdown, std::make_shared<const ClipFacts>(*recorded)}};
    for (const auto& [file, facts] : cases) {
        SCOPED_TRACE(file.filename().string());
        ASSERT_TRUE(facts) << error;
        std::unique_ptr<VideoDecoder> decoded = VideoDecoder::Open(file, error);
        ASSERT_TRUE(decoded) << error;
        // With decoding put off, the real decoder still goes through pictures and times, so the
        // long walk below needs no pixels.
        decoded->PutOffDecoding(true);
        FactsVideoDecoder replayed(file, facts);
        replayed.PutOffDecoding(true);
        EXPECT_EQ(replayed.Width(), decoded->Width());
        EXPECT_EQ(replayed.Height(), decoded->Height());
        EXPECT_EQ(replayed.Length(), decoded->Length());
        EXPECT_EQ(replayed.FrameDuration(), decoded->FrameDuration());
        EXPECT_EQ(replayed.HasSound(), decoded->HasSound());
        EXPECT_EQ(replayed.PictureTime(), decoded->PictureTime());
        EXPECT_EQ(replayed.PictureIndex(), 0);

        // The million steps are only an upper limit; the walk stops at the end of the clip.
        ASSERT_TRUE(StepBoth(*decoded, replayed, 1 << 20));
        EXPECT_EQ(replayed.PictureIndex() + 1, static_cast<int>(facts->pictureTimes.size()));
        // One step beyond the end must again be refused by both, with index and time unchanged
        // between them.
        ASSERT_TRUE(StepBoth(*decoded, replayed, 1)) << "past the end";
        ASSERT_TRUE(decoded->Rewind());
        ASSERT_TRUE(replayed.Rewind());
        EXPECT_EQ(replayed.PictureTime(), decoded->PictureTime());
        // This moves on into the second round, so that pixels are first wanted away from the
        // start. Up to here the replayed decoder must not have opened the real one.
        ASSERT_TRUE(StepBoth(*decoded, replayed, replayed.PictureIndex() + 30));
        EXPECT_FALSE(replayed.IsDecoding());

        decoded->PutOffDecoding(false);
        replayed.PutOffDecoding(false);
        EXPECT_TRUE(replayed.IsDecoding());
        std::vector<uint8_t> want, got;
        // The first round compares the picture at which decoding was switched on, the second one
        // seven pictures further, where the newly opened decoder has had to go on by itself.
        for (int round = 0; round < 2; ++round) {
            decoded->CopyPixels(want);
            replayed.CopyPixels(got);
            EXPECT_EQ(got, want) << "round " << round;
            ASSERT_TRUE(StepBoth(*decoded, replayed, 7));
        }
    }
}

class ClipFactsFileTest : public testing::EngineTest {};

// Facts that are missing, damaged or written for another version of the clip are left alone
// with one line in the log, and the clip is read by the decoder as before; facts that match
// it give a decoder on them and no line.
TEST_F(ClipFactsFileTest, FactsThatDoNotMatchTheClipAreNotUsed) {
    const std::string clip = CountdownClip();
    WriteAsset("video/Countdown.webm", clip);
    std::string error;
    const auto recorded =
        ClipFacts::Record(Assets() / "video/Countdown.webm", VideoClip::kSoundRate, error);
    ASSERT_TRUE(recorded) << error;
    const std::string good = recorded->Text();
    // Text and Parse must undo each other exactly, or the cases below that write facts out as text
    // would fail for the wrong reason.
    ASSERT_EQ(ClipFacts::Parse(good, error), recorded) << error;
    ClipFacts otherHash = *recorded;
    // Hash and size are each changed alone, so each check has to notice the difference without
    // help from the other.
    ++otherHash.fileHash;
    ClipFacts otherSize = *recorded;
    ++otherSize.fileBytes;
    ClipFacts backwards = *recorded;
    std::swap(backwards.pictureTimes[1], backwards.pictureTimes[2]);
    std::string lastByteChanged = clip;
    // Flipping one bit keeps the length, so only the hash can tell that these bytes are not the
    // recorded clip.
    lastByteChanged.back() ^= 1;
    struct Case {
        const char* name;
        // Without a value no facts file is written.
        std::optional<std::string> facts;
        LogLevel level;
        // Part of the one expected log line. Null marks the case whose facts fit: nothing is
        // logged and the clip is replayed from them.
        const char* why;
        /// The clip's bytes, where not the recorded clip's.
        const std::string* bytes = nullptr;
        /// A folder stands where the facts file would.
        bool factsFolder = false;
    };
    const Case cases[] = {
        {"None", std::nullopt, LogLevel::Log, "no facts beside it"},
        {"Good", good, LogLevel::Log, nullptr},
        {"Text", "not facts\n", LogLevel::Warning, "is damaged (line 1: 'strainbreaker clip"},
        {"Cut", good.substr(0, good.size() - 4), LogLevel::Warning, "is damaged (line"},
        {"Word", "strainbreaker clip facts 1\nfile-bytes many\n", LogLevel::Warning,
         "(line 2: 'file-bytes' is not a number"},
        {"Long", good + "0.5\n", LogLevel::Warning, "more follows the last picture"},
        {"Hash", otherHash.Text(), LogLevel::Warning, "written for another version of the clip"},
        {"Size", otherSize.Text(), LogLevel::Warning, "written for another version of the clip"},
        {"Order", backwards.Text(), LogLevel::Warning,
         "is damaged (no clip has a picture that begins before the one ahead of it)"},
        {"Tail", good, LogLevel::Warning, "written for another version of the clip",
         &lastByteChanged},
        {"Folder", std::nullopt, LogLevel::Warning, "'Folder.webm.facts' is a folder", nullptr,
         true},
    };
    MakeEngine();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case has its own file name, so no result carries over from an earlier one. Facts
        // recorded from Countdown.webm are accepted beside Good.webm, so they are matched by the
        // clip's bytes and not by its name.
        WriteAsset(std::string("video/") + c.name + ".webm", c.bytes ? *c.bytes : clip);
        if (c.facts) WriteAsset(std::string("video/") + c.name + ".webm.facts", *c.facts);
        if (c.factsFolder)
            std::filesystem::create_directories(Assets() / "video" /
                                                (std::string(c.name) + ".webm.facts"));
        // A new capture for each case, started once the files are in place, so the line count
        // below is for this load alone.
        LogCapture log;
        const VideoClipHandle loaded = GetEngine().Service<VideoSystem>().LoadClip(c.name, error);
        ASSERT_TRUE(loaded) << error;
        // Length and width must come out the same whether the facts are used or turned down.
        EXPECT_NEAR(loaded->Length(), 5.4, 0.05);
        EXPECT_EQ(loaded->Width(), 96);
        const std::unique_ptr<VideoDecoder> decoder = loaded->OpenDecoder(error);
        ASSERT_TRUE(decoder) << error;
        // The decoder's type is what shows which way was taken, as both give the same pictures.
        const bool replayed = dynamic_cast<FactsVideoDecoder*>(decoder.get()) != nullptr;
        EXPECT_EQ(replayed, c.why == nullptr);
        // Exactly one line is allowed when facts are not used, so a reason logged twice fails as
        // well.
        EXPECT_EQ(log.Lines().size(), c.why ? 1u : 0u);
        if (c.why) {
            EXPECT_TRUE(log.Contains(c.level, c.why))
                << (log.Lines().empty() ? "" : log.Lines()[0].text);
            EXPECT_TRUE(log.Contains(c.level, std::string("video clip '") + c.name + "'"));
        }
    }
}

}  // namespace
}  // namespace sb
