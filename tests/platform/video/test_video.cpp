#include <gtest/gtest.h>

#include <cmath>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/audio/audio_source.h"
#include "platform/audio/wav_bytes.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/scene/type_builder.h"
#include "platform/ui/raw_image.h"
#include "platform/video/video_player.h"
#include "platform/video/video_system.h"
#include "support/test_engine.h"

namespace sb {
namespace {

/// Plays its player the way the game's video screen does: prepare, wait for it a frame at a
/// time, show the picture, play, and report the playing time each frame until it ends.
class VideoScreen : public Component {
  public:
    VideoPlayer* videoPlayer = nullptr;
    RawImage* rawImage = nullptr;
    std::vector<std::string> lines;

    void OnEnable() override {
        rawImage->SetEnabled(false);
        StartRoutine(PlayVideo());
    }

  private:
    Routine PlayVideo() {
        videoPlayer->playOnAwake = false;
        videoPlayer->source = VideoSource::VideoClip;
        videoPlayer->audioOutputMode = VideoAudioOutputMode::AudioSource;
        videoPlayer->Prepare();
        while (!videoPlayer->IsPrepared()) {
            lines.push_back("Preparing Video");
            co_await Wait::NextFrame();
        }
        rawImage->SetTexture(videoPlayer->Texture());
        videoPlayer->Play();
        rawImage->SetEnabled(true);
        while (videoPlayer->IsPlaying()) {
            lines.push_back("Video Time: " +
                            std::to_string(static_cast<int>(std::floor(videoPlayer->Time()))));
            co_await Wait::NextFrame();
        }
        lines.push_back("Done Playing Video");
    }
};
SB_REGISTER_COMPONENT(VideoScreen) {
    type.Field("videoPlayer", &VideoScreen::videoPlayer).Field("rawImage", &VideoScreen::rawImage);
}

class VideoTest : public testing::EngineTest {
  protected:
    void SetUp() override {
        WriteAsset("audio/score.wav", testing::SilentWav(6.0));
        WriteAsset("video/Intro.json", R"({"length": 5.4, "width": 320, "height": 180,
            "frames": ["intro_0", "intro_1", "intro_2"], "audio": "score"})");
        WriteAsset("video/Slow.json", R"({"length": 1, "prepareFrames": 3, "frames": ["a"]})");
        WriteAsset("scenes/Theatre.json", R"({"objects": [
            {"name": "Projector", "components": [
                {"type": "VideoPlayer", "clip": "Intro", "audioSource": "Projector"},
                {"type": "AudioSource"}]},
            {"name": "Slow", "components": [{"type": "VideoPlayer", "clip": "Slow"}]},
            {"name": "Lost", "components": [{"type": "VideoPlayer", "clip": "Missing"}]},
            {"name": "Screen", "components": [{"type": "RawImage"}]},
            {"name": "Show", "active": false, "components": [
                {"type": "VideoScreen", "videoPlayer": "Projector", "rawImage": "Screen"}]}
        ]})");
        MakeEngine();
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

    VideoPlayer* player = nullptr;
    bool missingNamed = false;
};

TEST_F(VideoTest, ItDoesNotPlayByItselfAndPreparingTakesAFrame) {
    Step(10);
    EXPECT_FALSE(player->IsPrepared());
    EXPECT_FALSE(player->IsPlaying());
    player->Prepare();
    EXPECT_FALSE(player->IsPrepared());
    Step();
    EXPECT_TRUE(player->IsPrepared());
    EXPECT_FALSE(player->IsPlaying());

    VideoPlayer& slow = PlayerOn("Slow");
    slow.Play();  // prepares first, then plays on its own
    Step(2);
    EXPECT_FALSE(slow.IsPrepared());
    Step();
    EXPECT_TRUE(slow.IsPrepared());
    EXPECT_TRUE(slow.IsPlaying());
}

TEST_F(VideoTest, AVideoScreenReportsTheWholeClipFrameByFrame) {
    Named("Show").SetActive(true);
    auto* screen = Named("Show").GetComponent<VideoScreen>();
    auto* image = GetEngine().Find("Screen")->GetComponent<RawImage>();
    EXPECT_FALSE(image->IsEnabled());
    Step(400);  // 6.7 s

    const std::vector<std::string>& lines = screen->lines;
    ASSERT_GE(lines.size(), 3u);
    EXPECT_EQ(lines.front(), "Preparing Video");
    EXPECT_EQ(lines[1].rfind("Video Time: ", 0), 0u);
    EXPECT_EQ(lines.back(), "Done Playing Video");
    // One line a frame, seconds running 0 to 5 and never back.
    const size_t timeLines = lines.size() - 2;
    EXPECT_NEAR(static_cast<double>(timeLines), 5.4 * 60, 2);
    EXPECT_EQ(lines[1], "Video Time: 0");
    EXPECT_EQ(lines[lines.size() - 2], "Video Time: 5");
    EXPECT_TRUE(std::is_sorted(lines.begin() + 1, lines.end() - 1));
    EXPECT_TRUE(image->IsEnabled());
    EXPECT_FALSE(player->IsPlaying());
}

TEST_F(VideoTest, ThePictureFollowsThePlayingTimeUnderTheTexturesName) {
    auto* image = GetEngine().Find("Screen")->GetComponent<RawImage>();
    image->SetTexture(player->Texture());
    const VideoSystem& videos = GetEngine().Service<VideoSystem>();
    player->Play();
    Step();
    const VideoPicture* picture = videos.FindPicture(image->texture);
    ASSERT_TRUE(picture);
    EXPECT_EQ(picture->frame, "intro_0");
    EXPECT_EQ(picture->width, 320);
    Step(120, 0.02f);  // 2.4 s of 5.4: the second third
    EXPECT_EQ(picture->frame, "intro_1");
    const int version = picture->version;
    GetEngine().Time().timeScale = 0.0f;  // game time holds the video
    Step(200);
    EXPECT_EQ(picture->version, version);
    EXPECT_NEAR(player->Time(), 2.4, 1e-3);
    EXPECT_EQ(videos.FindPicture("no such picture"), nullptr);
}

TEST_F(VideoTest, TheSoundPlaysThroughTheAudioSourceWhileTheVideoPlays) {
    auto* sound = GetEngine().Find("Projector")->GetComponent<AudioSource>();
    player->audioOutputMode = VideoAudioOutputMode::AudioSource;
    player->Play();
    Step(2);
    EXPECT_TRUE(sound->IsPlaying());
    EXPECT_EQ(sound->clip->Name(), "score");
    player->Pause();
    EXPECT_FALSE(sound->IsPlaying());
}

TEST_F(VideoTest, AMissingClipIsAnErrorAtLoadAndNeverPrepares) {
    EXPECT_TRUE(missingNamed);
    VideoPlayer& lost = PlayerOn("Lost");
    LogCapture log;
    lost.Play();
    Step(5);
    EXPECT_FALSE(lost.IsPrepared());
    EXPECT_FALSE(lost.IsPlaying());
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "Lost"));
}

TEST(VideoClipTest, FormatMistakesNameTheClip) {
    const std::pair<const char*, const char*> cases[] = {
        {"nope", "Reel"},
        {R"({"frames": []})", "length"},
        {R"({"length": 1e39})", "length"},  // past the largest float
        {R"({"length": 2, "frames": "a"})", "frames"},
        {R"({"length": 2, "prepareFrames": 0})", "prepareFrames"},
        {R"({"length": 2, "audio": 3})", "audio"},
    };
    for (const auto& [text, mentions] : cases) {
        std::string error;
        EXPECT_FALSE(VideoClip::Parse("Reel", text, error)) << text;
        EXPECT_NE(error.find("'Reel'"), std::string::npos) << error;
        EXPECT_NE(error.find(mentions), std::string::npos) << error;
    }
}

TEST(VideoClipTest, PicturesOfAVeryShortClipStayInTheClipAtAnyTime) {
    const auto clip = VideoClip::Make("Flash", 1e-30f, {"a", "b"});
    EXPECT_EQ(clip->FrameIndexAt(-1.0), 0);
    EXPECT_EQ(clip->FrameIndexAt(1e6), 1);
}

}  // namespace
}  // namespace sb
