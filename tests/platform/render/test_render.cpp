/*
 * Checks camera point conversion, camera shake, outline width, sprite draw order and the loading
 * of these components from a scene file. The fixture tests build their objects in code on a fresh
 * engine, and their main camera has a view of fixed size so that expected points can be worked out
 * by hand. A shake adds its offset to the drawn view and leaves the transform alone, so tests
 * compare the two separately. The last test runs its own engine on a temporary folder and reads
 * back the fields that the scene file set.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/render/camera.h"
#include "platform/render/camera_shake.h"
#include "platform/render/outline_glow.h"
#include "platform/render/render_system.h"
#include "platform/render/sprite_renderer.h"
#include "platform/scene/type_builder.h"
#include "support/test_engine.h"

namespace sb {
namespace {

void ExpectNear(Vector3 actual, Vector3 expected, const std::string& what) {
    EXPECT_NEAR(actual.x, expected.x, 1e-4) << what;
    EXPECT_NEAR(actual.y, expected.y, 1e-4) << what;
    EXPECT_NEAR(actual.z, expected.z, 1e-4) << what;
}

class RenderTest : public testing::EngineTest {
  protected:
    void SetUp() override { MakeEngine(); }
    Camera& MakeCamera(Vector3 at, float rotation = 0.0f) {
        SceneObject& object = GetEngine().CreateObject("Main Camera");
        object.SetTag("MainCamera");
        object.GetTransform().SetPosition(at);
        object.GetTransform().SetRotation(rotation);
        Camera& camera = object.AddComponent<Camera>();
        // This is half the view's height; the width follows from the height times the aspect.
        camera.orthographicSize = 5.0f;
        camera.aspect = 2.0f;  // a view 20 wide and 10 high
        return camera;
    }
};

TEST_F(RenderTest, ViewportPointsMapOntoTheViewAndBack) {
    struct Case {
        const char* what;
        float rotation;
        Vector3 viewport;
        Vector3 world;
    };
    // Viewport (0, 0) is the lower left corner and (1, 1) the upper right, and z is added to the
    // camera's own depth. For (1, 1, 10) seen from (3, 4, -10), x is 3 + 0.5 * 20 = 13, y is 4 +
    // 0.5 * 10 = 9 and z is -10 + 10 = 0.
    const Case cases[] = {
        {"centre at the depth asked", 0, {0.5f, 0.5f, -10}, {3, 4, -20}},
        {"lower left", 0, {0, 0, 0}, {-7, -1, -10}},
        {"upper right", 0, {1, 1, 10}, {13, 9, 0}},
        {"outside the view", 0, {1.5f, -0.5f, 0}, {23, -6, -10}},
        {"turned a quarter: right of the view is up", 90, {1, 0.5f, 0}, {3, 14, -10}},
    };
    for (const Case& c : cases) {
        // Every case adds a camera with the same tag, so the one before is switched off first;
        // otherwise two live cameras would compete for Camera::Main.
        SceneObject* old = GetEngine().FindWithTag("MainCamera");
        if (old) old->SetActive(false);
        Camera& camera = MakeCamera({3, 4, -10}, c.rotation);
        ExpectNear(camera.ViewportToWorldPoint(c.viewport), c.world, c.what);
        ExpectNear(camera.WorldToViewportPoint(c.world), c.viewport, c.what);
        EXPECT_EQ(Camera::Main(GetEngine()), &camera) << c.what;
    }
}

TEST_F(RenderTest, ScreenPointsGoThroughTheViewport) {
    Camera& camera = MakeCamera({0, 0, -10});
    ExpectNear(camera.ScreenToWorldPoint({1600, 900, 10}, {1600, 900}), {10, 5, 0}, "corner");
    // 400 / 1600 and 225 / 900 are both 0.25, so the point is (0.25 - 0.5) * 20 = -5 across and
    // (0.25 - 0.5) * 10 = -2.5 up. The width comes from the camera's aspect of 2, not from the 16
    // to 9 screen.
    ExpectNear(camera.ScreenToWorldPoint({400, 225, 10}, {1600, 900}), {-5, -2.5f, 0}, "inside");
}

TEST_F(RenderTest, NoMainCameraWithoutTheTag) {
    GetEngine().CreateObject("Camera").AddComponent<Camera>();
    EXPECT_EQ(Camera::Main(GetEngine()), nullptr);
}

/// Writes the camera object's position every physics step and every late update, as a
/// follow component does.
class PinnedFollow : public Component {
  public:
    Vector3 at;
    void FixedUpdate() override { GetTransform().SetPosition(at); }
    void LateUpdate() override { GetTransform().SetPosition(at); }
};

TEST_F(RenderTest, AShakeRisesFadesOutAndSurvivesAFollowThatWritesThePosition) {
    EXPECT_EQ(CameraShake::Instance(GetEngine()), nullptr);
    Camera& camera = MakeCamera({1, 2, -10});
    PinnedFollow& follow = camera.GetObject().AddComponent<PinnedFollow>();
    follow.at = {1, 2, -10};
    CameraShake& shake = camera.GetObject().AddComponent<CameraShake>();
    ASSERT_EQ(CameraShake::Instance(GetEngine()), &shake);

    // The shake rises for 0.1 s and fades for 3 s, so it is still running when the 2.5 s loop
    // ends.
    shake.ShakeOnce(4, 4, 0.1f, 3.0f);
    float largest = 0.0f;
    float largestStep = 0.0f;
    Vector2 previous;
    for (int frame = 0; frame < 150; ++frame) {  // 2.5 s
        Step(1, 1.0f / 60.0f);
        const Vector2 offset = shake.PositionOffset();
        largest = std::max(largest, offset.Magnitude());
        // The biggest change between two frames is compared with the biggest offset below: an
        // offset drawn afresh each frame would jump by about as much as it reaches, while smooth
        // noise moves in small steps.
        largestStep = std::max(largestStep, (offset - previous).Magnitude());
        previous = offset;
        // The follow keeps its position; the drawn view carries the shake.
        ExpectNear(camera.GetTransform().Position(), {1, 2, -10}, "transform");
        ExpectNear(camera.ViewPosition(), Vector3(1 + offset.x, 2 + offset.y, -10), "view");
    }
    EXPECT_GT(largest, 0.2f);                // magnitude 4 at 0.15 units each: about 0.6
    EXPECT_LT(largest, 4 * 0.15f * 2.5f);    // bounded by the noise's range
    EXPECT_LT(largestStep, largest * 0.5f);  // smooth, not jumping about
    EXPECT_TRUE(shake.IsShaking());

    // With the 150 frames above this makes 190, or about 3.17 s.
    Step(40, 1.0f / 60.0f);  // past 3.1 s: faded in and out
    EXPECT_FALSE(shake.IsShaking());
    ExpectNear(camera.ViewPosition(), {1, 2, -10}, "after the shake");
}

TEST_F(RenderTest, AShakeHoldsStillWhileGameTimeIsFrozen) {
    Camera& camera = MakeCamera({0, 0, -10});
    CameraShake& shake = camera.GetObject().AddComponent<CameraShake>();
    shake.ShakeOnce(4, 4, 0.1f, 1.0f);
    Step(10);
    const Vector2 held = shake.PositionOffset();
    GetEngine().Time().timeScale = 0.0f;
    // At normal speed 200 steps would last over 3 s, far beyond the 1.1 s shake, so a shake that
    // ignored the time scale would have ended by now.
    Step(200);
    EXPECT_EQ(shake.PositionOffset(), held);
    EXPECT_TRUE(shake.IsShaking());
}

TEST_F(RenderTest, TheShakeInstanceFollowsTheLiveShakes) {
    Camera& first = MakeCamera({0, 0, -10});
    CameraShake& a = first.GetObject().AddComponent<CameraShake>();
    SceneObject& next = GetEngine().CreateObject("Next Camera");
    CameraShake& b = next.AddComponent<CameraShake>();
    EXPECT_EQ(CameraShake::Instance(GetEngine()), &b);  // the newest, as after a scene switch
    GetEngine().Destroy(next);
    Step();
    EXPECT_EQ(CameraShake::Instance(GetEngine()), &a);
    // Switching the object off must be seen without a step, whereas the destroyed one above was
    // given a step before the check.
    first.GetObject().SetActive(false);
    EXPECT_EQ(CameraShake::Instance(GetEngine()), nullptr);
}

TEST_F(RenderTest, GlowWidthIsAWholeNumberOfPixels) {
    OutlineGlow& glow = GetEngine().CreateObject("Bench").AddComponent<OutlineGlow>();
    // Widths round to the nearest whole pixel and negative ones become 0: 2.6 gives 3, 2.4 gives 2
    // and -2 gives 0. A width of 0 also means the glow does not show.
    const std::pair<float, int> cases[] = {{3.0f, 3}, {2.6f, 3}, {2.4f, 2}, {0.0f, 0}, {-2.0f, 0}};
    for (const auto& [width, pixels] : cases) {
        glow.SetOutlineWidth(width);
        EXPECT_EQ(glow.outlineWidth, pixels) << width;
        EXPECT_EQ(glow.IsShowing(), pixels > 0) << width;
    }
    glow.SetOutlineWidth(4);
    glow.SetEnabled(false);
    EXPECT_FALSE(glow.IsShowing());
}

TEST_F(RenderTest, SpritesAreDrawnByLayerThenOrderAndHiddenOnesNotAtAll) {
    auto add = [&](const char* name, int layer, int order) -> SpriteRenderer& {
        SpriteRenderer& s = GetEngine().CreateObject(name).AddComponent<SpriteRenderer>();
        s.SetSprite(name);
        s.sortingLayer = layer;
        s.sortingOrder = order;
        return s;
    };
    // Sprites are added out of drawing order, so the expected result cannot come from creation
    // order. This one has the lowest order but the highest layer and must still be drawn last, as
    // the layer is compared first.
    add("top", 2, -5);
    add("floor", 0, 0);
    add("enemy", 1, 3);
    add("player", 1, 1);
    // This sprite and the blank one have order 2, between the player's 1 and the enemy's 3, so
    // either would appear in the middle of the list if it were not left out. One has its component
    // disabled, the other has no sprite.
    add("hidden", 1, 2).SetEnabled(false);
    add("blank", 1, 2).sprite = {};
    std::string order;
    for (SpriteRenderer* s : GetEngine().Service<RenderSystem>().SpritesInDrawOrder())
        order += s->sprite.name + " ";
    EXPECT_EQ(order, "floor player enemy top ");
}

TEST(RenderSceneTest, SceneFilesSetSpritesColoursAndGlows) {
    testing::TempFolder folder;
    // The only sprite file in the folder, so the name used by the Ghost object below has nothing
    // to match. The content is not a real picture; the test relies on the name alone.
    folder.Write("assets/sprites/medkit.png", "png");
    folder.Write("assets/scenes/Room.json", R"({"objects": [
        {"name": "Medkit", "components": [
            {"type": "SpriteRenderer", "sprite": "medkit", "color": [2.5, 0, 0, 0.82],
             "sortingOrder": 4, "flipX": true},
            {"type": "OutlineGlow", "outlineWidth": 3, "color": "#FFD700"}]},
        {"name": "Ghost", "components": [{"type": "SpriteRenderer", "sprite": "nothing"}]},
        {"name": "Main Camera", "tag": "MainCamera", "position": [0, 0, -10], "components": [
            {"type": "Camera", "orthographicSize": 7.5}, {"type": "CameraShake"}]}
    ]})");
    for (const char* sub : {"assets/templates", "assets/resources"})
        std::filesystem::create_directories(folder.Path() / sub);
    Engine engine({folder.Path() / "assets", folder.Path() / "data"});
    // Capturing starts before the scene is loaded, so that errors reported during loading are
    // caught as well as those from the first frame.
    LogCapture log;
    ASSERT_TRUE(engine.LoadScene("Room"));
    engine.Frame(0.02f);
    EXPECT_TRUE(log.Contains(LogLevel::Error, "no sprite 'nothing'"));
    EXPECT_TRUE(log.Contains(LogLevel::Error, "Ghost"));

    const auto* medkit = engine.Find("Medkit")->GetComponent<SpriteRenderer>();
    EXPECT_EQ(medkit->sprite.name, "medkit");
    EXPECT_EQ(medkit->color, (Color{2.5f, 0, 0, 0.82f}));  // brighter than full is kept
    EXPECT_EQ(medkit->sortingOrder, 4);
    EXPECT_TRUE(medkit->flipX);
    EXPECT_EQ(engine.Find("Medkit")->GetComponent<OutlineGlow>()->outlineWidth, 3);
    // A missing sprite is reported but does not stop the scene from loading, and the renderer
    // keeps the name it was given.
    EXPECT_EQ(engine.Find("Ghost")->GetComponent<SpriteRenderer>()->sprite.name, "nothing");
    ASSERT_TRUE(Camera::Main(engine));
    EXPECT_EQ(Camera::Main(engine)->orthographicSize, 7.5f);
    EXPECT_TRUE(CameraShake::Instance(engine));
}

}  // namespace
}  // namespace sb
