/*
 * Checks when destroyed objects really go, how template copies are built, and what survives a
 * scene switch. Counted bumps two file-wide counters in Awake and OnDestroy, and SetUp resets them
 * before it writes the Pair template and makes the engine. Destroy and LoadScene only request a
 * change that Step later carries out, so the tests look at the state on both sides of a Step.
 */
#include <gtest/gtest.h>

#include "platform/core/engine.h"
#include "platform/scene/type_builder.h"
#include "support/test_engine.h"

namespace sb {
namespace {

// Kept outside the component so that they can still be read after the components are destroyed.
int awakeCount = 0;
int destroyCount = 0;

class Counted : public Component {
  public:
    int value = 0;
    SceneObject* partner = nullptr;
    void Awake() override { ++awakeCount; }
    void OnDestroy() override { ++destroyCount; }
};
// These strings are the keys that the template JSON uses, so they must match the names in SetUp.
SB_REGISTER_COMPONENT(Counted) {
    type.Field("value", &Counted::value).Field("partner", &Counted::partner);
}

class DestructionTest : public testing::EngineTest {
  protected:
    void SetUp() override {
        awakeCount = destroyCount = 0;
        // Both the root and its child carry a Counted, so one copy adds 2 to awakeCount. "./Other"
        // is a path from the root, and must lead to the child of the same copy.
        WriteAsset("templates/Pair.json", R"({
            "name": "Pair", "tag": "Enemy",
            "components": [{"type": "Counted", "value": 4, "partner": "./Other"}],
            "children": [{"name": "Other", "components": [{"type": "Counted"}]}]
        })");
        MakeEngine();
    }
};

TEST_F(DestructionTest, DestroyWaitsForTheEndOfTheFrameAndTakesChildren) {
    SceneObject& parent = GetEngine().CreateObject("parent");
    parent.AddComponent<Counted>();
    SceneObject& child = GetEngine().CreateObject("child", &parent.GetTransform());
    child.AddComponent<Counted>();
    // A weak handle turns false once its object is gone, so it can be tested where a plain pointer
    // would dangle.
    Weak<SceneObject> weakChild(&child);

    GetEngine().Destroy(parent);
    EXPECT_NE(GetEngine().Find("child"), nullptr) << "still there until the frame ends";
    Step();
    EXPECT_FALSE(weakChild);
    EXPECT_EQ(destroyCount, 2);
    EXPECT_EQ(GetEngine().ObjectCount(), 0u);
}

TEST_F(DestructionTest, TimedDestructionCountsGameTime) {
    SceneObject& o = GetEngine().CreateObject("o");
    Weak<SceneObject> weak(&o);
    GetEngine().Destroy(o, 0.5f);
    // A default frame lasts 1/60 s: 25 frames are about 0.42 s, short of 0.5 s. The 100 paused
    // frames add nothing, and 6 more make 31 frames, about 0.52 s.
    Step(25);
    EXPECT_TRUE(weak);
    GetEngine().Time().timeScale = 0.0f;
    Step(100);
    EXPECT_TRUE(weak) << "a paused game does not count down";
    GetEngine().Time().timeScale = 1.0f;
    Step(6);
    EXPECT_FALSE(weak);
}

TEST_F(DestructionTest, EachTemplateCopyIsFreshAndWiredToItsOwnParts) {
    auto source = GetEngine().FindTemplate("Pair");
    ASSERT_TRUE(source);
    SceneObject* a = GetEngine().Instantiate(*source, {1, 2, 0}, 90.0f);
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(awakeCount, 2) << "a copy is created at once";
    // Changed before the second copy is made, so that a value leaking back into the template would
    // show up in b.
    a->GetComponent<Counted>()->value = 99;
    SceneObject* b = GetEngine().Instantiate(*source, {5, 5, 0});
    EXPECT_EQ(awakeCount, 4);

    EXPECT_EQ(b->GetComponent<Counted>()->value, 4) << "copies share nothing";
    EXPECT_EQ(a->GetComponent<Counted>()->partner, &a->GetTransform().GetChild(0)->GetObject());
    EXPECT_EQ(b->GetComponent<Counted>()->partner, &b->GetTransform().GetChild(0)->GetObject());
    EXPECT_EQ(a->GetTransform().Position(), Vector3(1, 2, 0));
    EXPECT_FLOAT_EQ(a->GetTransform().Rotation(), 90.0f);
    EXPECT_EQ(GetEngine().FindObjectsWithTag("Enemy").size(), 2u);
}

TEST_F(DestructionTest, KeepAliveObjectsSurviveSceneSwitches) {
    WriteAsset("scenes/Next.json", R"({"objects": [{"name": "fresh"}]})");
    // Replaces the engine from SetUp, now that the scene file is on disk.
    MakeEngine();
    SceneObject& kept = GetEngine().CreateObject("kept");
    // Not marked itself: it has to survive through its parent.
    GetEngine().CreateObject("child", &kept.GetTransform());
    GetEngine().KeepAlive(kept);
    GetEngine().CreateObject("dropped");

    ASSERT_TRUE(GetEngine().LoadScene("Next"));
    EXPECT_NE(GetEngine().Find("dropped"), nullptr) << "the switch waits for a later frame";
    EXPECT_EQ(GetEngine().Find("fresh"), nullptr);
    Step();
    EXPECT_EQ(GetEngine().ActiveSceneName(), "Next");
    EXPECT_EQ(GetEngine().Find("dropped"), nullptr);
    EXPECT_NE(GetEngine().Find("kept/child"), nullptr);
    EXPECT_NE(GetEngine().Find("fresh"), nullptr);
}

}  // namespace
}  // namespace sb
