/*
 * Tests a camera that eases toward a target, and the shake effect it can trigger. Enter puts a
 * camera at x 0 and a player at x 4 in a fresh engine and runs one frame of zero length, so the
 * follow tests begin with the full gap and then advance 0.02 s at a time. They measure how that
 * gap shrinks, while the shake tests call the effect directly or send damage messages and count
 * the active shakes.
 */
#include <gtest/gtest.h>

#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/render/camera_shake.h"
#include "player/smooth_follow_2d.h"
#include "support/scene_builder.h"
#include "support/test_engine.h"

namespace sb::testing {
namespace {

constexpr float kStep = 0.02f;  // one physics step per frame

class CameraFollowTest : public EngineTest {
  protected:
    /// The camera comes first in the file, so it finds the player only before its first frame.
    void Enter(float dampTime, float cameraZ = -10.0f, float targetZ = 0.0f,
               bool withShake = false) {
        ObjectBuilder camera("Camera");
        camera.At({0, 0}, cameraZ).With("Camera");
        if (withShake) camera.With("CameraShake");
        camera.With("SmoothFollow2D", {{"mainCamera", "."}, {"dampTime", dampTime}});
        SceneBuilder scene;
        scene.Add(camera).Add(ObjectNamed("Player").Tag("Player").At({4, 0}, targetZ));
        WriteAsset("scenes/Follow.json", scene.Text());
        MakeEngine();
        ASSERT_TRUE(GetEngine().LoadScene("Follow"));
        Step(1, 0.0f);  // the switch, with no physics step yet
    }
    Transform& CameraTransform() { return GetEngine().Find("Camera")->GetTransform(); }
    // Positive while the camera is short of the player and negative once it has passed; valid only
    // while the player stays at x 4.
    float Gap() { return 4.0f - CameraTransform().Position().x; }

    LogCapture log_;
};

// Step 10 ends at 10 x 0.02 = 0.2 s and step 25 at 0.5 s. Holding each gap between zero and the
// previous gap rules out both overshooting and drifting back. In the first check, 4 minus the gap
// is simply the camera's x.
TEST_F(CameraFollowTest, EasesOntoAStillTargetWithoutPassingIt) {
    Enter(0.15f);
    Step(1, kStep);
    EXPECT_NEAR(4.0f - Gap(), 0.12f, 0.01f);
    float lastGap = Gap();
    for (int step = 2; step <= 25; ++step) {
        Step(1, kStep);
        EXPECT_GE(Gap(), 0.0f);
        EXPECT_LE(Gap(), lastGap);
        lastGap = Gap();
        if (step == 10) {
            EXPECT_NEAR(Gap(), 1.02f, 0.02f) << "after 0.2 s";
        }
    }
    EXPECT_NEAR(Gap(), 0.04f, 0.01f) << "after 0.5 s";
    EXPECT_FLOAT_EQ(CameraTransform().Position().y, 0.0f);
}

// The target's depth of 5 differs from the camera's -10, so a follow that copied z would be
// caught.
TEST_F(CameraFollowTest, NoDampTimeLandsInOneStepAndTheDepthNeverChanges) {
    Enter(0.0f, -10.0f, 5.0f);
    Step(1, kStep);
    EXPECT_NEAR(Gap(), 0.0f, 1e-3f);
    Step(10, kStep);
    EXPECT_FLOAT_EQ(CameraTransform().Position().z, -10.0f);
}

TEST_F(CameraFollowTest, AGoneTargetLeavesTheCameraWhereItIs) {
    Enter(0.15f);
    Step(5, kStep);
    GetEngine().Destroy(*GetEngine().Find("Player"));
    // One frame lets the destruction take effect before the resting position is recorded.
    Step(1, kStep);
    const Vector3 stopped = CameraTransform().Position();
    Step(10, kStep);
    EXPECT_EQ(CameraTransform().Position(), stopped);
}

TEST_F(CameraFollowTest, ShakeNeedsAShakeEffect) {
    Enter(0.15f);
    GetEngine().Find("Camera")->GetComponent<SmoothFollow2D>()->ShakeCamera();
    EXPECT_TRUE(log_.Contains(LogLevel::Log, "Camera shaker instance is null"));

    Enter(0.15f, -10.0f, 0.0f, true);
    GetEngine().Find("Camera")->GetComponent<SmoothFollow2D>()->ShakeCamera();
    EXPECT_EQ(GetEngine().Find("Camera")->GetComponent<CameraShake>()->ActiveShakes(), 1);
}

TEST_F(CameraFollowTest, AHurtPlayerShakesTheViewOneShakeAtATime) {
    WriteAsset("scenes/Hurt.json", R"({"objects": [
      {"name": "Player", "tag": "Player", "components": [{"type": "HurtCameraShake"}]},
      {"name": "Camera", "tag": "MainCamera", "position": [0, 0, -10], "components": [
        {"type": "Camera"}, {"type": "CameraShake"},
        {"type": "SmoothFollow2D", "mainCamera": "."}]}]})");
    MakeEngine();
    ASSERT_TRUE(GetEngine().LoadScene("Hurt"));
    Step(2, kStep);
    SceneObject& player = *GetEngine().Find("Player");
    const CameraShake& shake = *GetEngine().Find("Camera")->GetComponent<CameraShake>();

    player.SendMessage("TakeDamage", 0.0f);
    player.SendMessage("TakeDamage", -4.0f);
    EXPECT_FALSE(shake.IsShaking()) << "a hit that takes nothing";
    player.SendMessage("TakeDamage", 6.0f);
    EXPECT_EQ(shake.ActiveShakes(), 1);
    Step(50, kStep);  // one second: still fading out
    player.SendMessage("TakeDamage", 6);
    EXPECT_EQ(shake.ActiveShakes(), 1) << "shakes piled up";
    Step(150, kStep);  // three seconds more: it has faded
    EXPECT_FALSE(shake.IsShaking());
    // This hit is sent as an int where the first was a float, and it must start a shake just the
    // same. It also shows that the limit of one shake ends once the old one has faded.
    player.SendMessage("TakeDamage", 6);
    EXPECT_EQ(shake.ActiveShakes(), 1);
}

}  // namespace
}  // namespace sb::testing
