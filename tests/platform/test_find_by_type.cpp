/*
 * Compares the engine's finds by component type with a plain walk over all objects, while objects
 * and components come and go at random. ObjectChurn makes the changes and calls back to dress or
 * alter objects, and after each round ExpectSameAsWalk asks both ways. Results must agree in
 * content and in order.
 */
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "platform/core/engine.h"
#include "support/object_churn.h"
#include "support/test_engine.h"

namespace sb {
namespace {

class Marker : public Component {};
// Derives from Marker, so a find for Marker has to return it too, while a find for SpecialMarker
// must leave plain Markers out.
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

// Walks separately through GetComponent instead of taking the front of WalkedMarkers, so the
// single find has its own reference. Inactive objects are passed over.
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
        // Filtering the Marker walk keeps its order, so the find for the derived type is checked
        // for order as well.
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
    testing::ObjectChurn churn(
        GetEngine(), 5,
        [](SceneObject& o, std::mt19937& draw) {
            // The draws are independent, so an object may get several of these components or none.
            if (draw() % 2) o.AddComponent<Unrelated>();
            if (draw() % 2) o.AddComponent<Marker>();
            if (draw() % 3 == 0) o.AddComponent<SpecialMarker>();
        },
        [this](SceneObject& o, std::mt19937& draw) {
            // Added to an older object, a component joins the middle of the order.
            const unsigned change = draw() % 3;
            const auto& components = o.Components();
            if (change == 0) {
                o.AddComponent<SpecialMarker>();
            } else if (change == 1) {
                o.AddComponent<Marker>();
            } else if (!components.empty()) {
                GetEngine().Destroy(*components[draw() % components.size()]);
            }
        });
    for (int round = 0; round < 400; ++round) {
        ExpectSameAsWalk(churn.Round(round));
        // Stops at the first round that differs, since later rounds would mostly repeat the same
        // mismatch.
        if (HasFailure()) return;
    }
}

}  // namespace
}  // namespace sb
