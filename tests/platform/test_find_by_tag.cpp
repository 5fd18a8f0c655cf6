#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "platform/core/engine.h"
#include "support/test_engine.h"

namespace sb {
namespace {

const char* const kTags[] = {"Untagged", "Enemy", "Player", "Goal"};

/// What a find by tag must return: a walk over every object in creation order.
std::vector<SceneObject*> WalkedWithTag(const Engine& engine, std::string_view tag) {
    std::vector<SceneObject*> found;
    for (SceneObject* o : engine.AllObjects()) {
        if (o->ActiveInHierarchy() && o->CompareTag(tag)) found.push_back(o);
    }
    return found;
}

class FindByTagTest : public testing::EngineTest {
  protected:
    void SetUp() override { MakeEngine(); }

    void ExpectSameAsWalk(const std::string& when) {
        const Engine& engine = GetEngine();
        for (const char* tag : kTags) {
            const std::vector<SceneObject*> walked = WalkedWithTag(engine, tag);
            EXPECT_EQ(engine.FindObjectsWithTag(tag), walked) << when << ", tag " << tag;
            EXPECT_EQ(engine.FindWithTag(tag), walked.empty() ? nullptr : walked.front())
                << when << ", tag " << tag;
        }
        EXPECT_EQ(engine.FindWithTag("Nobody"), nullptr) << when;
    }
};

TEST_F(FindByTagTest, FollowsObjectsAndTagsAsTheyComeChangeAndGo) {
    std::mt19937 draw(11);
    std::vector<Weak<SceneObject>> made;
    const auto pick = [&]() -> SceneObject* {
        std::erase_if(made, [](const Weak<SceneObject>& w) { return !w; });
        if (made.empty()) return nullptr;
        return made[draw() % made.size()].Get();
    };
    const auto someTag = [&] { return kTags[draw() % std::size(kTags)]; };
    for (int round = 0; round < 1500; ++round) {
        const unsigned action = draw() % 8;
        SceneObject* some = pick();
        std::string what = "round " + std::to_string(round) + ", action " + std::to_string(action);
        if (action <= 1 || !some) {
            Transform* parent = some && action == 1 ? &some->GetTransform() : nullptr;
            SceneObject& o = GetEngine().CreateObject("o" + std::to_string(round), parent);
            o.SetTag(someTag());
            made.emplace_back(&o);
        } else if (action <= 3) {
            // A retagged older object goes back among the others at its creation place, and
            // may take its old tag again.
            some->SetTag(someTag());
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
