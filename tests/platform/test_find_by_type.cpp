#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "platform/core/engine.h"
#include "support/test_engine.h"

namespace sb {
namespace {

class Marker : public Component {};
class SpecialMarker : public Marker {};
class Unrelated : public Component {};

/// What a find by type must return: a walk over every object in creation order.
std::vector<Marker*> WalkedMarkers(const Engine& engine, bool includeInactive) {
    std::vector<Marker*> found;
    for (SceneObject* o : engine.AllObjects()) {
        if (!includeInactive && !o->ActiveInHierarchy()) continue;
        for (Marker* m : o->GetComponents<Marker>()) found.push_back(m);
    }
    return found;
}

Marker* FirstWalkedMarker(const Engine& engine) {
    for (SceneObject* o : engine.AllObjects()) {
        if (!o->ActiveInHierarchy()) continue;
        if (Marker* m = o->GetComponent<Marker>()) return m;
    }
    return nullptr;
}

class FindByTypeTest : public testing::EngineTest {
  protected:
    void SetUp() override { MakeEngine(); }

    void ExpectSameAsWalk(const std::string& when) {
        Engine& engine = GetEngine();
        EXPECT_EQ(engine.FindObjectsOfType<Marker>(), WalkedMarkers(engine, false)) << when;
        EXPECT_EQ(engine.FindObjectsOfType<Marker>(true), WalkedMarkers(engine, true)) << when;
        EXPECT_EQ(engine.FindObjectOfType<Marker>(), FirstWalkedMarker(engine)) << when;
        std::vector<SpecialMarker*> special;
        for (Marker* m : WalkedMarkers(engine, false)) {
            if (auto* s = dynamic_cast<SpecialMarker*>(m)) special.push_back(s);
        }
        EXPECT_EQ(engine.FindObjectsOfType<SpecialMarker>(), special) << when;
    }
};

TEST_F(FindByTypeTest, FollowsObjectsAndComponentsAsTheyComeAndGo) {
    // The finds are asked first, so that every later change has to be followed, not rebuilt.
    ExpectSameAsWalk("empty");
    std::mt19937 draw(5);
    std::vector<Weak<SceneObject>> made;
    const auto pick = [&]() -> SceneObject* {
        std::erase_if(made, [](const Weak<SceneObject>& w) { return !w; });
        if (made.empty()) return nullptr;
        return made[draw() % made.size()].Get();
    };
    for (int round = 0; round < 400; ++round) {
        const unsigned action = draw() % 8;
        SceneObject* some = pick();
        std::string what = "round " + std::to_string(round) + ", action " + std::to_string(action);
        if (action <= 1 || !some) {
            // A new object, at the root or under an older one, with a mix of components.
            Transform* parent = some && action == 1 ? &some->GetTransform() : nullptr;
            SceneObject& o = GetEngine().CreateObject("o" + std::to_string(round), parent);
            if (draw() % 2) o.AddComponent<Unrelated>();
            if (draw() % 2) o.AddComponent<Marker>();
            if (draw() % 3 == 0) o.AddComponent<SpecialMarker>();
            made.emplace_back(&o);
        } else if (action == 2) {
            // Added to an older object: it joins the middle of the order.
            if (draw() % 2) {
                some->AddComponent<SpecialMarker>();
            } else {
                some->AddComponent<Marker>();
            }
        } else if (action == 3) {
            const auto& components = some->Components();
            if (!components.empty()) GetEngine().Destroy(*components[draw() % components.size()]);
        } else if (action == 4) {
            GetEngine().Destroy(*some);
        } else if (action == 5) {
            some->SetActive(!some->ActiveSelf());
        } else {
            Step(1);
            what += " (after a frame)";
        }
        ExpectSameAsWalk(what);
        if (HasFailure()) return;
    }
}

}  // namespace
}  // namespace sb
