/*
 * Runs the hit flash as a routine on one object while the renderer it tints sits on a child, and
 * checks that the tint shows at once, that the given colour returns after the set game time, and
 * that losing the renderer midway still lets the routine end.
 */
#include <gtest/gtest.h>

#include "platform/core/engine.h"
#include "platform/render/hit_flash.h"
#include "platform/render/sprite_renderer.h"
#include "support/test_engine.h"

namespace sb {
namespace {

constexpr Color kFlash{255.0f, 0.0f, 0.0f, 0.75f};
constexpr Color kOriginal{0.5f, 0.5f, 0.5f, 1.0f};

class Victim : public Component {};

class HitFlashTest : public testing::EngineTest {
  protected:
    void SetUp() override {
        MakeEngine();
        SceneObject& object = GetEngine().CreateObject("victim");
        victim = &object.AddComponent<Victim>();
        // On its own child object, so that the renderer can be destroyed while the component
        // running the routine lives on.
        SceneObject& look = GetEngine().CreateObject("look", &object.GetTransform());
        renderer = &look.AddComponent<SpriteRenderer>();
        renderer->color = kOriginal;
    }
    Victim* victim = nullptr;
    SpriteRenderer* renderer = nullptr;
};

TEST_F(HitFlashTest, TintsAtOnceAndReturnsTheColourAfterItsGameTime) {
    victim->StartRoutine(HitFlash(*renderer, kFlash, kOriginal, 0.2f));
    EXPECT_EQ(renderer->color, kFlash);
    Step(11);  // 0.183 s
    EXPECT_EQ(renderer->color, kFlash);
    // Thirteen steps of 1/60 s make 0.217 s, just past the 0.2 s flash.
    Step(2);
    EXPECT_EQ(renderer->color, kOriginal);
}

TEST_F(HitFlashTest, RendererDestroyedDuringTheFlashIsLeftAlone) {
    victim->StartRoutine(HitFlash(*renderer, kFlash, kOriginal, 0.2f));
    GetEngine().Destroy(renderer->GetObject());
    Step(20);  // the routine resumes after its renderer is gone (sanitizer build)
    EXPECT_EQ(GetEngine().Routines().RunningCount(), 0u);
}

}  // namespace
}  // namespace sb
