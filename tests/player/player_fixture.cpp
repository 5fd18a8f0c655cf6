#include "player_fixture.h"

#include "platform/scene/type_builder.h"
#include "platform/ui/joystick.h"
#include "platform/ui/text.h"

namespace sb::testing {}  // namespace sb::testing

using sb::testing::DamageRecorder;
SB_REGISTER_COMPONENT(DamageRecorder) {
    type.Message("TakeDamage", &DamageRecorder::TakeDamage);
}

namespace sb::testing {
namespace {

std::string WeaponJson(const std::string& name, const std::string& component,
                       const std::string& fields, const std::string& muzzleComponents = "") {
    return R"({"name": ")" + name + R"(", "active": false, "components": [
        {"type": "AudioSource"},
        {"type": ")" +
           component + R"(", "firePoint": "./Muzzle", "bulletTemplate": "Bullet",
         "muzzleFlash": "Flash", "animName": ")" +
           name + R"(", )" + fields + R"(}],
      "children": [{"name": "Muzzle", "position": [1, 0], "components": [)" +
           muzzleComponents + "]}]}";
}

std::string PlayerJson() {
    return R"({"name": "Player", "tag": "Player", "components": [
      {"type": "Rigidbody2D", "fixedRotation": true},
      {"type": "SpriteRenderer", "color": [0.5, 0.6, 0.7, 1]},
      {"type": "Animator", "controller": "PlayerAnim"},
      {"type": "PlayerController", "rb": ".", "movementJoystick": "HUD/Move",
       "shootingJoystick": "HUD/Aim", "Healthbar": "HUD/Health", "nextLevelArrow": "./Arrow",
       "finishedLoadingEvent": [{"target": "LevelController", "component": "LevelController",
                                 "operation": "PlayerReady"}]},
      {"type": "PlayerGunController", "playerController": ".", "ammoText": "HUD/Ammo",
       "allFirearms": ["./Pistol", "./Shotgun", "./Rifle", "./Knife", "./Flamethrower"],
       "alternateSwitchWeaponSprites": ["icon_pistol", "icon_shotgun", "icon_rifle",
                                        "icon_flamethrower", "icon_knife"],
       "switchWeaponSprite": "HUD/Switch"}],
     "children": [
      {"name": "Body", "layer": 2, "components": [{"type": "BoxCollider2D", "size": [0.8, 0.8]}]},
      {"name": "Arrow", "position": [0, 1]},
      )" + WeaponJson("Pistol", "Firearm", R"("weaponType": "Pistol", "bulletForce": 1)") +
           ",\n" +
           WeaponJson("Shotgun", "Firearm", R"("weaponType": "Shotgun", "bulletForce": 1)") +
           ",\n" + WeaponJson("Rifle", "Firearm", R"("weaponType": "Rifle", "bulletForce": 1)") +
           ",\n" +
           WeaponJson("Knife", "Firearm",
                      R"("weaponType": "Mele", "damage": 40, "rateOfFire": 0.5, "meleRange": 1)") +
           ",\n" +
           WeaponJson("Flamethrower", "FlamethrowerController",
                      R"("weaponType": "Flamethrower", "damage": 2, "rateOfFire": 0.1,
                         "flameParticles": "./Muzzle",
                         "overheatFillImage": "HUD/Heat", "playerController": "Player"
                        )",
                      R"({"type": "ParticleSystem", "playOnAwake": false})") +
           R"(]})";
}

}  // namespace

void PlayerTest::SetUp() {
    WriteAsset("resources/WeaponDictionary.json", R"({"weapons": [
        {"weaponType": 0, "level": 0, "damage": 5, "magazineSize": 10, "rateOfFire": 0.25},
        {"weaponType": 1, "level": 0, "damage": 3, "magazineSize": 10, "rateOfFire": 0.25},
        {"weaponType": 2, "level": 0, "damage": 10, "magazineSize": 20, "rateOfFire": 0.2}]})");
    WriteAsset("animations/PlayerAnim.json", R"({
      "defaultState": "Idle",
      "states": [
        {"name": "Idle", "length": 1.0, "loop": true},
        {"name": "Reload", "length": 0.5, "onEnd": ["FinishReload"], "next": "Idle"}],
      "transitions": [{"trigger": "reload", "to": "Reload"}]})");
    for (const char* icon :
         {"icon_pistol", "icon_shotgun", "icon_rifle", "icon_flamethrower", "icon_knife"})
        WriteAsset(std::string("sprites/") + icon + ".png", "");
    WriteAsset("templates/Bullet.json", R"({"name": "Bullet", "tag": "Bullet", "components": [
        {"type": "Rigidbody2D", "continuousCollision": true},
        {"type": "CircleCollider2D", "radius": 0.1},
        {"type": "Bullet", "hitEffectGeneral": "Spark", "slugHitEffect": "Splat"}]})");
    for (const char* effect : {"Flash", "Spark", "Splat"})
        WriteAsset(std::string("templates/") + effect + ".json",
                   std::string(R"({"name": ")") + effect + R"("})");
}

void PlayerTest::StartGame(std::function<void(PlayerSaveState&)> edit) {
    edit_ = std::move(edit);
}

void PlayerTest::MakeGame() {
    engine_.reset();  // a controller of an earlier engine would outlive the new one's
    MakeEngine();
    auto& global = GetEngine().CreateObject("GlobalObject").AddComponent<GlobalController>();
    PlayerSaveState& save = global.playerSaveState;
    save.InitPlayerStats();
    save.unlockedPistol = true;
    save.lastSelectedWeapon = WeaponType::Pistol;
    save.totalPistolAmmo = 50;
    save.loadedPistolAmmo = 10;
    if (edit_) edit_(save);
}

void PlayerTest::EnterLevel(const std::string& scene, const std::vector<std::string>& extra) {
    std::string extraText;
    for (const std::string& object : extra) extraText += ",\n" + object;
    WriteAsset("scenes/" + scene + ".json", R"({
  "templates": {"Message": {"name": "Message", "components": [{"type": "Text"}]}},
  "objects": [
    )" + PlayerJson() + R"(,
    {"name": "LevelController", "tag": "LevelController", "components": [
      {"type": "LevelController", "remainingEnemyText": "HUD/Count",
       "messageTemplate": "Message", "messagegrid": "HUD/Messages",
       "levelFailedScreen": "Failed", "otherUI": "HUD"},
      {"type": "Tutorial"}]},
    {"name": "HUD", "children": [
      {"name": "Move", "components": [{"type": "Joystick"}]},
      {"name": "Aim", "components": [{"type": "Joystick"}]},
      {"name": "Ammo", "components": [{"type": "Text"}]},
      {"name": "Count", "components": [{"type": "Text"}]},
      {"name": "Health", "components": [{"type": "Slider", "maxValue": 50, "value": 50}]},
      {"name": "Switch", "components": [{"type": "Image"}]},
      {"name": "Heat", "components": [{"type": "Image"}]},
      {"name": "Messages"}]},
    {"name": "Failed", "active": false},
    {"name": "Dummy", "tag": "Enemy", "position": [40, 40]})" +
                                                extraText + R"(
  ]
})");
    MakeGame();
    if (!GetEngine().LoadScene(scene)) {
        for (const LogLine& line : log_.Lines()) ADD_FAILURE() << line.text;
        FAIL() << "the scene " << scene << " did not load";
    }
    Step(3);
    ASSERT_EQ(GetEngine().ActiveSceneName(), scene);
    ASSERT_TRUE(Guns().HasLoaded());
}

SceneObject& PlayerTest::Object(const std::string& path) {
    const size_t slash = path.find('/');
    for (SceneObject* o : GetEngine().AllObjects()) {
        if (o->Parent() || o->name != path.substr(0, slash)) continue;
        if (slash == std::string::npos) return *o;
        if (Transform* t = o->GetTransform().Find(path.substr(slash + 1))) return t->GetObject();
    }
    ADD_FAILURE() << "no object " << path;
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

std::vector<std::string> PlayerTest::Messages() {
    std::vector<std::string> texts;
    for (const Transform* child : Object("HUD/Messages").GetTransform().Children()) {
        if (const Text* text = child->GetObject().GetComponent<Text>();
            text && child->GetObject().IsAlive())
            texts.push_back(text->text);
    }
    return texts;
}

std::string PlayerTest::BoxJson(const std::string& name, float x, float y, float size,
                                const std::string& tag) {
    return R"({"name": ")" + name + R"(", "tag": ")" + tag + R"(", "position": [)" +
           std::to_string(x) + ", " + std::to_string(y) + R"(], "components": [
        {"type": "BoxCollider2D", "size": [)" +
           std::to_string(size) + ", " + std::to_string(size) + R"(]},
        {"type": "DamageRecorder"}]})";
}

}  // namespace sb::testing
