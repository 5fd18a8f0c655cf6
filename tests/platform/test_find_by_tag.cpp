#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "platform/core/engine.h"
#include "support/object_churn.h"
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
    const auto retag = [](SceneObject& o, std::mt19937& draw) {
        // A retagged older object goes back among the others at its creation place, and may
        // take its old tag again.
        o.SetTag(kTags[draw() % std::size(kTags)]);
    };
    testing::ObjectChurn churn(GetEngine(), 11, retag, retag);
    for (int round = 0; round < 1500; ++round) {
        ExpectSameAsWalk(churn.Round(round));
        if (HasFailure()) return;
    }
}

}  // namespace
}  // namespace sb
