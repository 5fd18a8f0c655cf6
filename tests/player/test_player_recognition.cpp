/*
 * Checks that a collider counts as the player's by the tag of its object's parent, and that
 * PlayerOfCollider returns that parent, or null when the collider is not the player's.
 */
#include <gtest/gtest.h>

#include <string>

#include "platform/core/engine.h"
#include "platform/physics/box_collider_2d.h"
#include "player/player_recognition.h"
#include "support/test_engine.h"

namespace sb {
namespace {

class PlayerRecognitionTest : public testing::EngineTest {};

TEST_F(PlayerRecognitionTest, OnlyAChildOfTheObjectTaggedPlayerIsThePlayers) {
    struct Case {
        const char* what;
        const char* parentTag;  // null: the collider's object has no parent
        const char* ownTag;
        bool players;
    };
    // Each row gives the collider's object a tag that points to the wrong answer, so code that
    // read the object's own tag instead of the parent's would fail all the rows.
    const Case cases[] = {
        {"child of the player", "Player", "Untagged", true},
        {"the player's own object", nullptr, "Player", false},
        {"child of another object", "Enemy", "Player", false},
    };
    MakeEngine();
    for (const Case& c : cases) {
        Transform* parent = nullptr;
        if (c.parentTag) {
            SceneObject& p = GetEngine().CreateObject("parent");
            p.SetTag(c.parentTag);
            parent = &p.GetTransform();
        }
        SceneObject& object = GetEngine().CreateObject("collider", parent);
        object.SetTag(c.ownTag);
        const auto& collider = object.AddComponent<BoxCollider2D>();
        EXPECT_EQ(IsPlayerCollider(collider), c.players) << c.what;
        EXPECT_EQ(PlayerOfCollider(collider), c.players ? object.Parent() : nullptr) << c.what;
    }
}

}  // namespace
}  // namespace sb
