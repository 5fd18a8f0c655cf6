/*
 * Builds a playable level out of JSON assets and gives tests typed handles on the objects in it.
 * SetUp writes the assets that the scene refers to, StartGame stores a change to the save record,
 * and EnterLevel writes the scene, has MakeGame create a fresh engine and record, then loads the
 * scene and steps it until the loadout is back. The builders tie components together by object
 * path, so a name used in one of them recurs in the others and in the accessors at the end.
 */
#include "player_fixture.h"

#include "platform/ui/joystick.h"
#include "platform/ui/text.h"
#include "support/game_pieces.h"
#include "support/scene_builder.h"

namespace sb::testing {
namespace {

// The weapon starts inactive, with shared settings that the caller's fields can override or
// extend; update replaces keys already present, so it has to run after the defaults are filled in.
// Whatever child is passed as muzzle must be named Muzzle, because firePoint looks it up by that
// path.
ObjectBuilder Weapon(const std::string& name, const std::string& component, const Json& fields,
                     const Json& muzzle = ObjectNamed("Muzzle").At({1, 0})) {
    Json firearm{{"firePoint", "./Muzzle"},
                 {"bulletTemplate", "Bullet"},
                 {"muzzleFlash", "Flash"},
                 {"animName", name}};
    firearm.update(fields);
    ObjectBuilder weapon(name);
    weapon.Inactive().With("AudioSource").With(component, firearm).Child(muzzle);
    return weapon;
}

// Paths that begin with ./ lead to the player's own children, while those that begin with HUD/
// need the object from Hud in the same scene. The flamethrower brings its own muzzle because
// flameParticles expects a ParticleSystem there, and playOnAwake is false so that it emits nothing
// before the first shot.
ObjectBuilder PlayerWithLoadout() {
    ObjectBuilder player = PlayerObject({}, 2);
    player.With("Rigidbody2D", {{"fixedRotation", true}})
        .With("SpriteRenderer", {{"color", {0.5, 0.6, 0.7, 1}}})
        .With("Animator", {{"controller", "PlayerAnim"}})
        .With("PlayerController", {{"rb", "."},
                                   {"movementJoystick", "HUD/Move"},
                                   {"shootingJoystick", "HUD/Aim"},
                                   {"Healthbar", "HUD/Health"},
                                   {"nextLevelArrow", "./Arrow"},
                                   {"finishedLoadingEvent",
                                    {{{"target", "LevelController"},
                                      {"component", "LevelController"},
                                      {"operation", "PlayerReady"}}}}})
        .With("PlayerGunController",
              {{"playerController", "."},
               {"ammoText", "HUD/Ammo"},
               {"allFirearms", {"./Pistol", "./Shotgun", "./Rifle", "./Knife", "./Flamethrower"}},
               {"alternateSwitchWeaponSprites",
                {"icon_pistol", "icon_shotgun", "icon_rifle", "icon_flamethrower", "icon_knife"}},
               {"switchWeaponSprite", "HUD/Switch"}})
        .Child(ObjectNamed("Arrow").At({0, 1}))
        .Child(Weapon("Pistol", "Firearm", {{"weaponType", "Pistol"}, {"bulletForce", 1}}))
        .Child(Weapon("Shotgun", "Firearm", {{"weaponType", "Shotgun"}, {"bulletForce", 1}}))
        .Child(Weapon("Rifle", "Firearm", {{"weaponType", "Rifle"}, {"bulletForce", 1}}))
        .Child(
            Weapon("Knife", "Firearm",
                   {{"weaponType", "Mele"}, {"damage", 40}, {"rateOfFire", 0.5}, {"meleRange", 1}}))
        .Child(Weapon(
            "Flamethrower", "FlamethrowerController",
            {{"weaponType", "Flamethrower"},
             {"damage", 2},
             {"rateOfFire", 0.1},
             {"flameParticles", "./Muzzle"},
             {"overheatFillImage", "HUD/Heat"},
             {"playerController", "Player"}},
            ObjectNamed("Muzzle").At({1, 0}).With("ParticleSystem", {{"playOnAwake", false}})));
    return player;
}

// These names are the ends of the HUD/ paths in PlayerWithLoadout, EnterLevel and the accessors,
// so a rename has to be made in all of them.
ObjectBuilder Hud() {
    ObjectBuilder hud("HUD");
    hud.Child(JoystickWidget("Move"))
        .Child(JoystickWidget("Aim"))
        .Child(TextWidget("Ammo"))
        .Child(TextWidget("Count"))
        .Child(SliderWidget("Health", 50, 50))
        .Child(ImageWidget("Switch"))
        .Child(ImageWidget("Heat"))
        .Child(ObjectNamed("Messages"));
    return hud;
}

}  // namespace

void PlayerTest::SetUp() {
    WriteAsset("resources/WeaponDictionary.json", R"({"weapons": [
        {"weaponType": 0, "level": 0, "damage": 5, "magazineSize": 10, "rateOfFire": 0.25},
        {"weaponType": 1, "level": 0, "damage": 3, "magazineSize": 10, "rateOfFire": 0.25},
        {"weaponType": 2, "level": 0, "damage": 10, "magazineSize": 20, "rateOfFire": 0.2}]})");
    // The Reload length must agree with kReloadSeconds in the header. The state does not loop: its
    // end calls FinishReload and leads back to Idle.
    WriteAsset("animations/PlayerAnim.json", R"({
      "defaultState": "Idle",
      "states": [
        {"name": "Idle", "length": 1.0, "loop": true},
        {"name": "Reload", "length": 0.5, "onEnd": ["FinishReload"], "next": "Idle"}],
      "transitions": [{"trigger": "reload", "to": "Reload"}]})");
    for (const char* icon :
         {"icon_pistol", "icon_shotgun", "icon_rifle", "icon_flamethrower", "icon_knife"})
        WriteAsset(std::string("sprites/") + icon + ".png", "");
    // The tag is what Bullets searches for, and the two effect names refer to templates written
    // just below.
    WriteAsset("templates/Bullet.json", R"({"name": "Bullet", "tag": "Bullet", "components": [
        {"type": "Rigidbody2D", "continuousCollision": true},
        {"type": "CircleCollider2D", "radius": 0.1},
        {"type": "Bullet", "hitEffectGeneral": "Spark", "slugHitEffect": "Splat"}]})");
    for (const char* effect : {"Flash", "Spark", "Splat"})
        WriteAsset(std::string("templates/") + effect + ".json",
                   std::string(R"({"name": ")") + effect + R"("})");
}

// Nothing runs yet: the edit is kept for MakeGame and applied again on each later EnterLevel until
// another StartGame replaces it. Calling this with no argument clears an earlier edit.
void PlayerTest::StartGame(std::function<void(PlayerSaveState&)> edit) {
    edit_ = std::move(edit);
}

void PlayerTest::MakeGame() {
    engine_.reset();  // a controller of an earlier engine would outlive the new one's
    MakeEngine();
    auto& global = GetEngine().CreateObject("GlobalObject").AddComponent<GlobalController>();
    PlayerSaveState& save = global.playerSaveState;
    // Defaults go in first, then the standard pistol story, then the edit, so a test can override
    // the values set here.
    save.InitPlayerStats();
    save.unlockedPistol = true;
    save.lastSelectedWeapon = WeaponType::Pistol;
    save.totalPistolAmmo = 50;
    save.loadedPistolAmmo = 10;
    if (edit_) edit_(save);
}

// ASSERT and FAIL leave only this function, so the calling test runs on after a failure unless it
// checks for one. References taken from an earlier level are invalid afterwards, because MakeGame
// destroys the old engine.
void PlayerTest::EnterLevel(const std::string& scene, const std::vector<Json>& extraObjects) {
    SceneBuilder level;
    level.Template("Message", TextWidget("Message"))
        .Add(PlayerWithLoadout())
        .Add(LevelControllerObject({{"remainingEnemyText", "HUD/Count"},
                                    {"messageTemplate", "Message"},
                                    {"messagegrid", "HUD/Messages"},
                                    {"levelFailedScreen", "Failed"},
                                    {"otherUI", "HUD"}})
                 .With("Tutorial"))
        .Add(Hud())
        .Add(ObjectNamed("Failed").Inactive())
        .Add(EnemyObject("Dummy", {40, 40}));
    for (const Json& object : extraObjects) level.Add(object);
    WriteAsset("scenes/" + scene + ".json", level.Text());
    MakeGame();
    if (!GetEngine().LoadScene(scene)) {
        for (const LogLine& line : log_.Lines()) ADD_FAILURE() << line.text;
        FAIL() << "the scene " << scene << " did not load";
    }
    // The scene switch and the restoring of the loadout take frames to happen, so the two
    // assertions make sense only after stepping.
    Step(3);
    ASSERT_EQ(GetEngine().ActiveSceneName(), scene);
    ASSERT_TRUE(Guns().HasLoaded());
}

// Splits at the first slash: for Player/Pistol/Muzzle the root must be named Player, and
// Pistol/Muzzle is looked up beneath it. When several roots share the name, the first one that has
// the rest of the path is taken.
SceneObject& PlayerTest::Object(const std::string& path) {
    const size_t slash = path.find('/');
    for (SceneObject* o : GetEngine().AllObjects()) {
        if (o->Parent() || o->name != path.substr(0, slash)) continue;
        if (slash == std::string::npos) return *o;
        if (Transform* t = o->GetTransform().Find(path.substr(slash + 1))) return t->GetObject();
    }
    ADD_FAILURE() << "no object " << path;
    // The return type is a reference, so there is no empty result to hand back; the exception ends
    // the test here.
    throw std::runtime_error("no object " + path);
}

PlayerController& PlayerTest::Player() {
    return *Object("Player").GetComponent<PlayerController>();
}
PlayerGunController& PlayerTest::Guns() {
    return *Object("Player").GetComponent<PlayerGunController>();
}
Firearm& PlayerTest::Weapon(const std::string& name) {
    return *Object("Player/" + name).GetComponent<Firearm>();
}
LevelController& PlayerTest::Level() {
    return *Object("LevelController").GetComponent<LevelController>();
}
Joystick& PlayerTest::Aim() {
    return *Object("HUD/Aim").GetComponent<Joystick>();
}
Joystick& PlayerTest::Move() {
    return *Object("HUD/Move").GetComponent<Joystick>();
}
std::string PlayerTest::AmmoText() {
    return Object("HUD/Ammo").GetComponent<Text>()->text;
}

// Texts come in child order. Children without a Text are skipped, and so are messages that are no
// longer alive but still attached to the parent.
std::vector<std::string> PlayerTest::Messages() {
    std::vector<std::string> texts;
    for (const Transform* child : Object("HUD/Messages").GetTransform().Children()) {
        if (const Text* text = child->GetObject().GetComponent<Text>();
            text && child->GetObject().IsAlive())
            texts.push_back(text->text);
    }
    return texts;
}

ObjectBuilder PlayerTest::BoxJson(const std::string& name, float x, float y, float size,
                                  const std::string& tag) {
    ObjectBuilder box(name);
    box.Tag(tag).At({x, y}).With("BoxCollider2D", {{"size", {size, size}}}).With("DamageRecorder");
    return box;
}

}  // namespace sb::testing
