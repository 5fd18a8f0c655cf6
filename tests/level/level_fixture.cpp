/*
 * Builds the scene text for level tests from a layout that sets the enemy groups, the loadout and
 * any extra components or objects. Small builders each produce one root object, and the scene
 * function adds them in a fixed order. Objects refer to one another by name or by path, such as
 * "HUD/Count", so renaming one means changing each reference to it. Further builders make
 * doorways, a bench and a crate for tests to add.
 */
#include "level_fixture.h"

#include "support/game_pieces.h"
#include "support/scene_builder.h"

namespace sb::testing {
namespace {

// Both arrays share one index with the layout's `groupsWired` and `groupSizes`, so their order
// must stay the same.
constexpr const char* kGroupNames[] = {"Easy", "Medium", "Hard", "Veryhard"};
constexpr const char* kGroupFields[] = {"enemiesEasy", "enemiesMedium", "enemiesHard",
                                        "enemiesVeryhard"};

/// Adds each {"type": ..., fields...} of `components` to `object`.
void AddComponents(ObjectBuilder& object, const Json& components) {
    for (const Json& component : components) {
        // The copy lets "type" be removed, leaving just the component's own fields. A component
        // without "type" makes at() throw.
        Json fields = component;
        fields.erase("type");
        object.With(component.at("type").get<std::string>(), fields);
    }
}

ObjectBuilder Enemy(const std::string& name, const Json& components) {
    ObjectBuilder enemy = EnemyObject(name);
    AddComponents(enemy, components);
    return enemy;
}

ObjectBuilder Player(bool withLoadout) {
    ObjectBuilder player = PlayerObject({0, -6});
    player.With("Rigidbody2D", {{"fixedRotation", true}})
        .With("PlayerController", {{"rb", "Player"}, {"Healthbar", "HUD/Health"}});
    // Without a loadout the player has neither the gun controller nor the weapon children.
    if (!withLoadout) return player;
    player.With("PlayerGunController",
                {{"playerController", "Player"},
                 {"allFirearms", {"Player/Pistol", "Player/Rifle", "Player/Shotgun"}}});
    // The child names complete the paths listed in `allFirearms`, and each also serves as the
    // weapon type.
    for (const char* weapon : {"Pistol", "Rifle", "Shotgun"})
        player.Child(ObjectNamed(weapon).With("Firearm", {{"weaponType", weapon}}));
    return player;
}

ObjectBuilder Controller(const LevelLayout& layout) {
    Json fields{{"alertBox", "HUD/Alert"},
                {"LevelLoader", "Loader"},
                {"remainingEnemyText", "HUD/Count"},
                {"levelFailedScreen", "Failed"},
                {"levelCompleteScreen", "Complete"},
                {"otherUI", "HUD"},
                {"messageTemplate", "Message"},
                {"messagegrid", "HUD/Messages"},
                {"levelcompleteAnimator", "LevelController"},
                {"spawnEnemies", layout.spawnEnemies},
                {"alwaysSpawn", layout.alwaysSpawn}};
    for (int g = 0; g < 4; ++g) {
        // An unwired group gets no field here, though its object is still added to the scene.
        if (layout.groupsWired[g]) fields[kGroupFields[g]] = kGroupNames[g];
    }
    ObjectBuilder controller("LevelController");
    controller.Tag("LevelController").With("Animator").With("LevelController", fields);
    // The layout's extra components follow the LevelController component on the same object.
    AddComponents(controller, layout.levelControllerComponents);
    return controller;
}

// The children carry the names that other builders use in paths: Count, Health, Messages and Alert
// for the player and the level controller, and Reminder for doorways. Alert starts inactive.
ObjectBuilder Hud() {
    ObjectBuilder alert("Alert");
    alert.Inactive()
        .Child(TextWidget("Message"))
        .Child(ButtonWidget("Continue"))
        .Child(ButtonWidget("Cancel"));
    ObjectBuilder hud("HUD");
    hud.Child(TextWidget("Count"))
        .Child(SliderWidget("Health", 100, 100))
        .Child(ObjectNamed("Messages"))
        .Child(ObjectNamed("Reminder"))
        .Child(alert);
    return hud;
}

ObjectBuilder Loader(bool withLoadout) {
    ObjectBuilder loader("Loader");
    loader.With("Animator")
        .With("LevelLoader", {{"transition", "Loader"},
                              {"levelController", "LevelController"},
                              {"gunController", withLoadout ? Json("Player") : Json()},
                              {"transitionTime", 1.0}});
    return loader;
}

}  // namespace

// Order matters as in a real level: the player before the level controller (found at its
// creation), the controller before the groups (made inactive before they wake) and before
// the doorways (which listen to it at their creation).
std::string LevelTest::LevelSceneJson(const LevelLayout& layout) {
    SceneBuilder scene;
    scene.Template("Message", TextWidget("Message"))
        .Add(Player(layout.withLoadout))
        .Add(Controller(layout));
    // All four groups are added, even those of size 0, so a wired field has an object to find.
    // Enemies are numbered within their group: a size of 2 for Easy gives Easy0 and Easy1.
    for (int g = 0; g < 4; ++g) {
        ObjectBuilder group(kGroupNames[g]);
        for (int i = 0; i < layout.groupSizes[g]; ++i)
            group.Child(Enemy(kGroupNames[g] + std::to_string(i), layout.enemyComponents));
        scene.Add(group);
    }
    // Loose enemies are root objects outside the groups, but carry the same extra components as
    // grouped ones.
    for (int i = 0; i < layout.looseEnemies; ++i)
        scene.Add(Enemy("Loose" + std::to_string(i), layout.enemyComponents));
    scene.Add(Hud())
        .Add(ObjectNamed("Failed").Inactive())
        .Add(ObjectNamed("Complete"))
        .Add(Loader(layout.withLoadout));
    // Extra objects come last, which puts doorways passed this way after the level controller they
    // listen to.
    for (const Json& object : layout.extraObjects) scene.Add(object);
    return scene.Text();
}

// `name` must be unique in the scene, because the paths to the two children and the door's link
// back to its doorway are built from it. The reminder path needs the HUD from the scene function.
ObjectBuilder LevelTest::DoorwayJson(const std::string& name, const std::string& progression,
                                     float x) {
    ObjectBuilder doorway(name);
    // The closed list has a null slot after its real object, so code that walks the list meets an
    // empty reference too.
    doorway.At({x, 0})
        .With("Doorway", {{"doorwayClosed", {name + "/Closed", nullptr}},
                          {"doorwayOpened", {name + "/Opened"}},
                          {"upgradeAlertMessage", "HUD/Reminder"},
                          {"progression", progression}})
        .Child(ObjectNamed("Closed"))
        .Child(ObjectNamed("Opened")
                   .With("BoxCollider2D", {{"isTrigger", true}, {"size", {1, 1}}})
                   .With("Door", {{"doorway", name}}));
    return doorway;
}

ObjectBuilder LevelTest::BenchJson() {
    ObjectBuilder bench("Bench");
    bench.Tag("UpgradeBench").At({0, 6}).With("UpgradeBench");
    return bench;
}

// A body with a box of 0.8 by 0.8 and fixed rotation, so it can be pushed without turning.
ObjectBuilder LevelTest::CrateJson() {
    ObjectBuilder crate("Crate");
    crate.At({0, -9})
        .With("Rigidbody2D", {{"fixedRotation", true}})
        .With("BoxCollider2D", {{"size", {0.8, 0.8}}});
    return crate;
}

}  // namespace sb::testing
