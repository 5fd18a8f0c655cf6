#include <gtest/gtest.h>

#include <SDL.h>
#include <SDL_image.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "platform/core/log.h"
#include "platform/render/camera_shake.h"
#include "platform/sdl/sprite_library.h"
#include "platform/sdl/world_painter.h"
#include "platform/services/quality_settings.h"
#include "platform/ui/dropdown.h"
#include "platform/ui/image.h"
#include "platform/video/video_player.h"
#include "sdl_test_support.h"

namespace sb {
namespace {

const std::filesystem::path kSource = STRAINBREAKER_SOURCE_DIR;

struct Rgb {
    int r, g, b;
};

/// A PNG read back as 8-bit RGB.
class Picture {
  public:
    explicit Picture(const std::filesystem::path& file) {
        if (SDL_Surface* loaded = IMG_Load(file.string().c_str())) {
            surface_ = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
            SDL_FreeSurface(loaded);
        }
    }
    ~Picture() { SDL_FreeSurface(surface_); }
    bool Loaded() const { return surface_ != nullptr; }
    int Width() const { return surface_->w; }
    int Height() const { return surface_->h; }
    Rgb At(int x, int y) const {
        const auto* p = static_cast<const Uint8*>(surface_->pixels) + y * surface_->pitch + x * 4;
        return {p[0], p[1], p[2]};
    }
    /// Pixels in the box that `match` accepts.
    template <class F>
    int Count(int x0, int y0, int x1, int y1, F match) const {
        int n = 0;
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x) n += match(At(x, y)) ? 1 : 0;
        return n;
    }

  private:
    SDL_Surface* surface_ = nullptr;
};

::testing::AssertionResult Near(Rgb actual, Rgb expected, int tolerance = 12) {
    if (std::abs(actual.r - expected.r) <= tolerance &&
        std::abs(actual.g - expected.g) <= tolerance &&
        std::abs(actual.b - expected.b) <= tolerance)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure()
           << "got (" << actual.r << ", " << actual.g << ", " << actual.b << "), wanted ("
           << expected.r << ", " << expected.g << ", " << expected.b << ")";
}

/// An assets folder with the fixture scenes and the starter sprites, and a data folder.
class ScreenshotTest : public ::testing::Test {
  protected:
    void SetUp() override {
        testing::UseHeadlessSdlDrivers();
        const auto assets = folder_.Path() / "assets";
        std::filesystem::create_directories(assets / "templates");
        std::filesystem::create_directories(assets / "resources");
        std::filesystem::create_directory_symlink(kSource / "tests/platform/sdl/fixtures/scenes",
                                                  assets / "scenes");
        std::filesystem::create_directory_symlink(kSource / "assets/sprites", assets / "sprites");
    }
    /// Runs the program on the fixture assets; returns its exit code.
    int Run(const std::string& args) {
        const std::string command = "STRAINBREAKER_ASSETS='" +
                                    (folder_.Path() / "assets").string() + "' '" +
                                    STRAINBREAKER_BINARY_DIR + "/strainbreaker' " + args +
                                    " --data-dir '" + (folder_.Path() / "data").string() + "' > '" +
                                    (folder_.Path() / "out.txt").string() + "' 2>&1";
        const int status = std::system(command.c_str());
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    testing::TempFolder folder_;
};

// An enemy's sprite is mirrored while the enemy goes right, so the art itself must face left:
// its front (the crawler's red eyes, the brute's pale eyes) on the left half, what trails
// behind (the spitter's tentacles) mostly on the right. The splitter is two equal halves.
TEST(EnemySpriteTest, EnemiesFaceLeftAsTheirMirroringExpects) {
    struct Mark {
        const char* kind;
        Rgb colour;
        bool front;
    };
    for (const Mark& mark : {Mark{"enemy_crawler", {0xff, 0x52, 0x52}, true},
                             Mark{"enemy_brute", {0xf9, 0xe7, 0x9f}, true},
                             Mark{"enemy_spitter", {0x6c, 0x34, 0x83}, false}}) {
        for (const char* frame : {"", "_0", "_1", "_2", "_3"}) {
            const std::string name = std::string(mark.kind) + frame;
            const Picture picture(kSource / "assets/sprites" / (name + ".png"));
            ASSERT_TRUE(picture.Loaded()) << name;
            const auto marked = [&](Rgb c) { return Near(c, mark.colour, 4); };
            const int w = picture.Width(), h = picture.Height();
            const int left = picture.Count(0, 0, w / 2, h, marked);
            const int right = picture.Count(w / 2, 0, w, h, marked);
            const int expectedSide = mark.front ? left : right;
            EXPECT_GT(expectedSide, 10) << name;
            EXPECT_GT(expectedSide, 4 * (left + right - expectedSide)) << name;
        }
    }
}

TEST_F(ScreenshotTest, TheProgramDrawsTheSceneOffscreenAndWritesIt) {
    const auto file = folder_.Path() / "picture.png";
    ASSERT_EQ(Run("--scene Picture --frames 3 --screenshot '" + file.string() + "'"), 0);
    const Picture picture(file);
    ASSERT_TRUE(picture.Loaded());
    EXPECT_EQ(picture.Width(), 1280);
    EXPECT_EQ(picture.Height(), 720);

    EXPECT_TRUE(Near(picture.At(352, 360), {255, 0, 0})) << "the tinted sprite";
    EXPECT_TRUE(Near(picture.At(352 + 45 + 3, 360), {0, 255, 0})) << "its glow, just outside it";
    EXPECT_TRUE(Near(picture.At(352 + 45 + 20, 360), {0, 0, 0})) << "background past the glow";
    EXPECT_TRUE(Near(picture.At(928, 288), {231, 76, 60}, 20))
        << "the medkit's cross, over the hidden box";
    EXPECT_TRUE(Near(picture.At(1180, 620), {0, 0, 255})) << "a plain UI image";
    EXPECT_TRUE(Near(picture.At(100, 620), {70, 70, 70}, 10))
        << "a button that cannot be pressed, greyed";

    // The text "SB" in green, inside its rectangle (40..340, 40..180) and nowhere else up there.
    const auto green = [](Rgb c) { return c.g > 180 && c.r < 90 && c.b < 90; };
    EXPECT_GT(picture.Count(40, 40, 340, 180, green), 1000);
    EXPECT_EQ(picture.Count(600, 0, 1280, 200, green), 0);
}

TEST_F(ScreenshotTest, APictureThatCannotBeWrittenIsAClearFailure) {
    EXPECT_EQ(Run("--scene Picture --frames 1 --screenshot /no/such/folder/x.png"), 1);
    EXPECT_EQ(Run("--scene Picture --frames 1 --screenshot ''"), 2);
    EXPECT_EQ(Run("--scene NoSuchScene --frames 1 --screenshot '" +
                  (folder_.Path() / "x.png").string() + "'"),
              2);
    EXPECT_FALSE(std::filesystem::exists(folder_.Path() / "x.png"));
}

constexpr const char* kFlames = R"({"objects": [
  {"name": "Camera", "tag": "MainCamera", "components": [{"type": "Camera"}]},
  {"name": "Flames", "components": [{"type": "ParticleSystem", "burstCount": 400, "emissionRate": 0,
   "lifetime": 5, "maxParticles": 400, "speed": 0.1}]}]})";

class QualityTest : public testing::SdlBackendTest {};

TEST_F(QualityTest, LowerLevelsDrawFewerParticlesAndScaleBlockier) {
    WriteAsset("scenes/Flames.json", kFlames);
    SdlBackend& backend = OpenBackend();
    StartScene("Flames");
    auto& quality = GetEngine().Service<QualitySettings>();
    struct Case {
        int level;
        int particles;
        bool smooth;
    };
    for (const Case c :
         {Case{3, 400, true}, Case{2, 400, true}, Case{1, 200, false}, Case{0, 100, false}}) {
        ASSERT_TRUE(quality.SetQualityLevel(c.level));
        Step();
        EXPECT_EQ(backend.World()->DrawnParticles(), c.particles) << "level " << c.level;
        EXPECT_EQ(backend.Sprites()->IsSmooth(), c.smooth) << "level " << c.level;
    }
}

// A dropdown 400 x 50 units centred on the canvas, its third option chosen.
constexpr const char* kChoice = R"({"objects": [{"name": "Menu", "components": [{"type": "Canvas"}],
  "children": [{"name": "Quality", "components": [
    {"type": "UiRect", "sizeDelta": [400, 50]},
    {"type": "Dropdown", "options": ["Low", "Medium", "High", "Ultra"], "value": 2}]}]}]})";

class DropdownPictureTest : public testing::SdlBackendTest {};

TEST_F(DropdownPictureTest, AnOpenListShowsEveryOptionBelowWithTheChosenOneMarked) {
    WriteAsset("scenes/Choice.json", kChoice);
    SdlBackend& backend = OpenBackend();
    StartScene("Choice");
    Dropdown* dropdown = GetEngine().Find("Menu/Quality")->GetComponent<Dropdown>();
    const auto file = folder_.Path() / "choice.png";
    auto rowColour = [&](int option) {
        const Rect row = dropdown->OptionArea(option);
        // A point in the row's right half, clear of the option's name.
        const int x = static_cast<int>(row.min.x + row.Size().x * 0.8f);
        const int y = static_cast<int>(720 - row.Center().y);
        return Picture(file).At(x, y);
    };

    dropdown->Show();
    Step();
    ASSERT_TRUE(backend.SaveScreenshot(file));
    // Rows are opaque: nothing under the open list shows through.
    EXPECT_TRUE(Near(rowColour(2), {46, 134, 193}, 3)) << "the chosen option";
    for (int other : {0, 1, 3}) EXPECT_TRUE(Near(rowColour(other), {28, 35, 51}, 3)) << other;

    dropdown->Hide();
    Step();
    ASSERT_TRUE(backend.SaveScreenshot(file));
    EXPECT_TRUE(Near(rowColour(2), {14, 16, 24}, 3)) << "closed: the background shows there";
}

// Three plain white gauges 200 x 200 units on a black view, filled by code.
constexpr const char* kGauges = R"({"objects": [
  {"name": "Camera", "tag": "MainCamera", "components": [{"type": "Camera", "backgroundColor": [0, 0, 0]}]},
  {"name": "HUD", "components": [{"type": "Canvas"}], "children": [
    {"name": "Across", "components": [{"type": "UiRect", "anchorMin": [0, 0], "anchorMax": [0, 0],
      "pivot": [0, 0], "anchoredPosition": [100, 100], "sizeDelta": [200, 200]}, {"type": "Image"}]},
    {"name": "Up", "components": [{"type": "UiRect", "anchorMin": [0, 0], "anchorMax": [0, 0],
      "pivot": [0, 0], "anchoredPosition": [500, 100], "sizeDelta": [200, 200]}, {"type": "Image"}]},
    {"name": "Round", "components": [{"type": "UiRect", "anchorMin": [0, 0], "anchorMax": [0, 0],
      "pivot": [0, 0], "anchoredPosition": [900, 100], "sizeDelta": [200, 200]}, {"type": "Image"}]},
    {"name": "Health", "components": [{"type": "UiRect", "anchorMin": [0, 0], "anchorMax": [0, 0],
      "pivot": [0, 0], "anchoredPosition": [100, 500], "sizeDelta": [400, 40]},
      {"type": "Slider", "interactable": false, "maxValue": 100, "value": 50}]}]}]})";

class FillPictureTest : public testing::SdlBackendTest {};

TEST_F(FillPictureTest, FilledImagesShowTheirShareFromTheirOrigin) {
    WriteAsset("scenes/Gauges.json", kGauges);
    std::filesystem::create_directories(Assets());
    std::filesystem::create_directory_symlink(kSource / "assets/sprites", Assets() / "sprites");
    SdlBackend& backend = OpenBackend();
    StartScene("Gauges");
    auto fill = [&](const char* name, FillMethod method, int origin, float amount) {
        Image* image = GetEngine().Find(std::string("HUD/") + name)->GetComponent<Image>();
        image->type = ImageType::Filled;
        image->fillMethod = method;
        image->fillOrigin = origin;
        image->SetFillAmount(amount);
    };
    fill("Across", FillMethod::Horizontal, 0, 0.5f);
    fill("Up", FillMethod::Vertical, 0, 0.25f);
    fill("Round", FillMethod::Radial360, 2, 0.25f);  // from the top, clockwise: a quarter
    Step();
    const auto file = folder_.Path() / "gauges.png";
    ASSERT_TRUE(backend.SaveScreenshot(file));
    const Picture picture(file);
    // Canvas y runs up; the picture's rows run down: the gauges span rows 420 to 620.
    struct Probe {
        int x, y;
        bool lit;
        const char* where;
    };
    const Probe probes[] = {
        {150, 520, true, "left half of the horizontal gauge"},
        {250, 520, false, "its right half"},
        {600, 600, true, "bottom quarter of the vertical gauge"},
        {600, 540, false, "above that quarter"},
        {1050, 470, true, "upper right quarter of the round gauge"},
        {950, 470, false, "its upper left"},
        {1050, 570, false, "its lower right"},
    };
    for (const Probe& p : probes)
        EXPECT_TRUE(Near(picture.At(p.x, p.y), p.lit ? Rgb{255, 255, 255} : Rgb{0, 0, 0}))
            << p.where;

    // A slider no one can move is a gauge: half of the health bar (rows 180 to 220) is red.
    const Rgb full = picture.At(200, 200), empty = picture.At(400, 200);
    EXPECT_GT(full.r, 150);
    EXPECT_LT(full.g, 110);
    EXPECT_LT(empty.r, 60) << "the empty half shows the dark back";
}

// A panel's shade covers the screens under it: a HUD counter on a lower canvas and a hint drawn
// before the shade on the panel's own canvas are gone, the game's view shows through dimmed,
// and the panel's window, drawn after the shade, is whole. A see-through picture that catches
// no taps (a tutorial's fade) covers nothing, nor does one that is not flagged as a shade.
TEST_F(FillPictureTest, AShadeCoversTheWidgetsUnderItAndDimsOnlyTheView) {
    const auto box = [](const char* name, int x) {
        return std::string(R"({"name": ")") + name +
               R"(", "components": [{"type": "UiRect", "anchorMin": [0, 0], "anchorMax": [0, 0],
                 "pivot": [0, 0], "anchoredPosition": [)" +
               std::to_string(x) + R"(, 500], "sizeDelta": [100, 100]}, {"type": "Image"}]})";
    };
    const std::string shade =
        R"({"name": "Shade", "components": [{"type": "UiRect", "anchorMin": [0, 0],
          "anchorMax": [1, 1], "sizeDelta": [0, 0]},
          {"type": "Panel", "shade": true, "color": [0, 0, 0, 0.5]}]})";
    // A faint full-screen picture that catches taps but is no shade hides nothing under it.
    const std::string glass =
        R"({"name": "Glass", "components": [{"type": "UiRect", "anchorMin": [0, 0],
          "anchorMax": [1, 1], "sizeDelta": [0, 0]}, {"type": "Image", "color": [1, 1, 1, 0.03]}]})";
    const std::string fade =
        R"({"name": "Fade", "components": [{"type": "UiRect", "anchorMin": [0, 0],
          "anchorMax": [1, 1], "sizeDelta": [0, 0]},
          {"type": "Image", "color": [0, 0, 0, 0.5], "raycastTarget": false}]})";
    WriteAsset("scenes/Shaded.json",
               R"({"objects": [
      {"name": "Camera", "tag": "MainCamera", "components": [{"type": "Camera", "backgroundColor": [0, 0, 0]}]},
      {"name": "Floor", "scale": 200, "components": [{"type": "SpriteRenderer", "sprite": "white", "color": [0.8, 0.8, 0.8, 1]}]},
      {"name": "HUD", "components": [{"type": "Canvas", "sortingOrder": 1}], "children": [)" +
                   box("Counter", 100) + "," + fade + "," + box("Highlighted", 300) + "," + glass +
                   R"(]},
      {"name": "Bench", "components": [{"type": "Canvas", "sortingOrder": 4}], "children": [)" +
                   box("Hint", 500) + "," + shade + "," + box("Window", 900) + "]}]}");
    std::filesystem::create_directories(Assets());
    std::filesystem::create_directory_symlink(kSource / "assets/sprites", Assets() / "sprites");
    SdlBackend& backend = OpenBackend();
    StartScene("Shaded");
    const auto file = folder_.Path() / "shaded.png";
    ASSERT_TRUE(backend.SaveScreenshot(file));
    // Canvas y runs up: the boxes span rows 120 to 220 of the picture.
    const Picture shaded(file);
    // The grey floor is 204 bright; the shade halves it.
    EXPECT_TRUE(Near(shaded.At(150, 170), {102, 102, 102})) << "the view behind the counter";
    EXPECT_TRUE(Near(shaded.At(350, 170), {102, 102, 102})) << "the view behind the highlight";
    EXPECT_TRUE(Near(shaded.At(550, 170), {102, 102, 102})) << "the view behind the hint";
    EXPECT_TRUE(Near(shaded.At(950, 170), {255, 255, 255})) << "the panel's window";

    GetEngine().Find("Bench")->SetActive(false);
    Step();
    ASSERT_TRUE(backend.SaveScreenshot(file));
    const Picture bare(file);
    EXPECT_TRUE(Near(bare.At(150, 170), {127, 127, 127})) << "the counter under the fade";
    EXPECT_TRUE(Near(bare.At(550, 170), {102, 102, 102})) << "the view under the fade";
    EXPECT_TRUE(Near(bare.At(350, 170), {255, 255, 255})) << "the control the fade points out";
}

// Each line of a text that runs over several lines is placed by the text's alignment, not
// only the block: the short last line of a centred question sits under the middle of the first.
TEST_F(FillPictureTest, EveryLineOfALongTextFollowsItsAlignment) {
    struct Case {
        const char* alignment;
        float expectedX;  // of the last line's left edge, centre or right edge, in pixels
        int edge;         // -1 left, 0 centre, 1 right
    };
    const Case cases[] = {
        {"UpperLeft", 240, -1}, {"MiddleCenter", 640, 0}, {"LowerRight", 1040, 1}};
    std::string texts;
    for (int i = 0; i < 3; ++i) {
        texts += std::string(i ? "," : "") + R"({"name": "T)" + std::to_string(i) +
                 R"(", "components": [{"type": "UiRect", "anchorMin": [0, 0], "anchorMax": [0, 0],
                   "pivot": [0, 0], "anchoredPosition": [240, )" +
                 std::to_string(520 - i * 230) + R"(], "sizeDelta": [800, 180]},
                   {"type": "Text", "fontSize": 40, "alignment": ")" +
                 cases[i].alignment +
                 R"(", "text": "a first line that is long enough to wrap once over here mmm"}]})";
    }
    WriteAsset("scenes/Lines.json",
               R"({"objects": [
      {"name": "Camera", "tag": "MainCamera", "components": [{"type": "Camera", "backgroundColor": [0, 0, 0]}]},
      {"name": "HUD", "components": [{"type": "Canvas"}], "children": [)" +
                   texts + "]}]}");
    SdlBackend& backend = OpenBackend();
    StartScene("Lines");
    const auto file = folder_.Path() / "lines.png";
    ASSERT_TRUE(backend.SaveScreenshot(file));
    const Picture picture(file);
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(cases[i].alignment);
        // The text's area, in picture rows (canvas y runs up).
        const int top = 720 - (520 - i * 230) - 180, bottom = 720 - (520 - i * 230);
        const auto ink = [&](int x, int y) { return picture.At(x, y).r > 128; };
        int lastRow = -1;
        for (int y = top; y < bottom; ++y)
            for (int x = 0; x < 1280; ++x)
                if (ink(x, y)) lastRow = y;
        ASSERT_GE(lastRow, 0) << "no text drawn";
        // The last line's letters: the rows just above the lowest ink.
        int left = 1280, right = -1;
        for (int y = lastRow - 20; y <= lastRow; ++y)
            for (int x = 0; x < 1280; ++x)
                if (ink(x, y)) left = std::min(left, x), right = std::max(right, x);
        ASSERT_LT(right - left, 600) << "the last line is the short one";
        const float found = cases[i].edge < 0   ? left
                            : cases[i].edge > 0 ? right
                                                : (left + right) / 2.0f;
        EXPECT_NEAR(found, cases[i].expectedX, 8);
    }
}

// White letters over a white view are lost; with a shadow they are outlined in dark below
// and to the right, and only where the flag asks for it.
TEST_F(FillPictureTest, ATextsShadowKeepsItReadableOverALightView) {
    const auto text = [](const char* name, int y, bool shadow) {
        return std::string(R"({"name": ")") + name +
               R"(", "components": [{"type": "UiRect", "anchorMin": [0, 0], "anchorMax": [0, 0],
                 "pivot": [0, 0], "anchoredPosition": [100, )" +
               std::to_string(y) + R"(], "sizeDelta": [600, 100]},
                 {"type": "Text", "fontSize": 60, "text": "Checkpoint", "shadow": )" +
               (shadow ? "true" : "false") + "}]}";
    };
    WriteAsset("scenes/Shadows.json",
               R"({"objects": [
      {"name": "Camera", "tag": "MainCamera", "components": [{"type": "Camera", "backgroundColor": [1, 1, 1]}]},
      {"name": "HUD", "components": [{"type": "Canvas"}], "children": [)" +
                   text("Plain", 500, false) + "," + text("Shadowed", 200, true) + "]}]}");
    SdlBackend& backend = OpenBackend();
    StartScene("Shadows");
    const auto file = folder_.Path() / "shadows.png";
    ASSERT_TRUE(backend.SaveScreenshot(file));
    const Picture picture(file);
    const auto dark = [](Rgb c) { return c.r < 120; };
    // Canvas y runs up: the plain text spans rows 120 to 220, the shadowed one 420 to 520.
    EXPECT_EQ(picture.Count(100, 120, 700, 220, dark), 0);
    EXPECT_GT(picture.Count(100, 420, 700, 520, dark), 300);
}

TEST_F(FillPictureTest, TheViewFollowsTheCameraAndItsShake) {
    WriteAsset("scenes/View.json", R"({"objects": [
      {"name": "Camera", "tag": "MainCamera", "position": [1, 0, -10],
       "components": [{"type": "Camera", "backgroundColor": [0, 0, 0]}, {"type": "CameraShake"}]},
      {"name": "Dot", "scale": 2, "components": [{"type": "SpriteRenderer", "sprite": "white"}]}]})");
    std::filesystem::create_directories(Assets());
    std::filesystem::create_directory_symlink(kSource / "assets/sprites", Assets() / "sprites");
    SdlBackend& backend = OpenBackend();
    StartScene("View");
    const auto file = folder_.Path() / "view.png";
    ASSERT_TRUE(backend.SaveScreenshot(file));
    // One unit left of the view's centre is 72 pixels; the dot is 18 pixels wide.
    EXPECT_TRUE(Near(Picture(file).At(640 - 72, 360), {255, 255, 255}));
    EXPECT_TRUE(Near(Picture(file).At(640, 360), {0, 0, 0}));

    CameraShake* shake = GetEngine().Find("Camera")->GetComponent<CameraShake>();
    shake->positionInfluence = {1, 1};
    shake->ShakeOnce(3, 4, 0.0f, 5.0f);
    Step(10);
    ASSERT_TRUE(backend.SaveScreenshot(file));
    const Vector2 offset = shake->PositionOffset() * 72.0f;
    ASSERT_GT(offset.Magnitude(), 20.0f) << "the shake should move the view well past the dot";
    EXPECT_TRUE(Near(Picture(file).At(640 - 72, 360), {0, 0, 0})) << "the dot moved away";
    EXPECT_TRUE(Near(
        Picture(file).At(static_cast<int>(640 - 72 - offset.x), static_cast<int>(360 + offset.y)),
        {255, 255, 255}))
        << "the dot is where the shaken view puts it";
}

TEST_F(FillPictureTest, ADamagedPictureIsReportedOnceAndLeftOut) {
    WriteAsset("sprites/broken.png", "not a picture at all");
    WriteAsset("scenes/Broken.json", R"({"objects": [
      {"name": "Camera", "tag": "MainCamera", "components": [{"type": "Camera", "backgroundColor": [0, 0, 0]}]},
      {"name": "Thing", "scale": 40, "components": [{"type": "SpriteRenderer", "sprite": "broken"}]}]})");
    SdlBackend& backend = OpenBackend();
    LogCapture log;
    StartScene("Broken");
    Step(5);
    int reports = 0;
    for (const LogLine& line : log.Lines())
        reports += line.text.find("'broken'") != std::string::npos;
    EXPECT_EQ(reports, 1);
    const auto file = folder_.Path() / "broken.png";
    ASSERT_TRUE(backend.SaveScreenshot(file));
    EXPECT_TRUE(Near(Picture(file).At(640, 360), {0, 0, 0})) << "nothing drawn in its place";
}

TEST_F(FillPictureTest, APlayingVideoIsDrawnIntoItsRawImageAndFollowsItsPictures) {
    std::filesystem::create_directories(Assets() / "video");
    std::filesystem::copy_file(kSource / "tests/platform/video/clips/Countdown.webm",
                               Assets() / "video/Countdown.webm");
    WriteAsset("scenes/Cinema.json", R"({"objects": [
      {"name": "Camera", "tag": "MainCamera", "components": [{"type": "Camera", "backgroundColor": [0, 0, 0]}]},
      {"name": "Projector", "components": [{"type": "VideoPlayer", "clip": "Countdown",
        "targetTexture": "screen"}]},
      {"name": "HUD", "components": [{"type": "Canvas"}], "children": [
        {"name": "Screen", "components": [{"type": "UiRect", "anchorMin": [0, 0], "anchorMax": [1, 1]},
          {"type": "RawImage", "texture": "screen"}]}]}]})");
    SdlBackend& backend = OpenBackend();
    StartScene("Cinema");
    GetEngine().Find("Projector")->GetComponent<VideoPlayer>()->Play();
    Step(2);
    const auto file = folder_.Path() / "cinema.png";
    ASSERT_TRUE(backend.SaveScreenshot(file));
    // The countdown's first second: a blue background with a gold progress bar along the top.
    EXPECT_TRUE(Near(Picture(file).At(40, 400), {0, 40, 90}, 24));
    Step(18, 1.0f / 6);  // into its fourth second: the background is redder by 120
    ASSERT_TRUE(backend.SaveScreenshot(file));
    EXPECT_TRUE(Near(Picture(file).At(40, 400), {120, 40, 90}, 24));
}

}  // namespace
}  // namespace sb
