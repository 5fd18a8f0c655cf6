#include "enemy_fixture.h"

#include "platform/audio/wav_bytes.h"
#include "platform/scene/type_builder.h"
#include "platform/ui/text.h"
#include "state/global_controller.h"

namespace sb::testing {
void DamageRecorder::TakeDamage(float amount) {
    hits.push_back({GetEngine().Time().time, amount});
}
}  // namespace sb::testing

using sb::testing::DamageRecorder;
SB_REGISTER_COMPONENT(DamageRecorder) {
    type.Message("TakeDamage", &DamageRecorder::TakeDamage);
}

namespace sb::testing {
namespace {

std::string Number(float value) {
    std::string text = std::to_string(value);
    return text;
}
std::string Pair(Vector2 v) {
    return "[" + Number(v.x) + ", " + Number(v.y) + "]";
}
std::string WithComma(const std::string& fields) {
    return fields.empty() ? "" : ", " + fields;
}

// The enemy as the game's templates build one: a body, a melee-reach trigger, a solid body
// collider, the sprite on a child, a sound source and the path follower with its agent.
constexpr const char* kTemplates = R"(
    "Slime": {"name": "Slime", "tag": "Enemy", "layer": 9, "components": [
      {"type": "Rigidbody2D", "fixedRotation": true, "linearDrag": 5},
      {"type": "CircleCollider2D", "radius": 1.5, "isTrigger": true},
      {"type": "CircleCollider2D", "radius": 0.3},
      {"type": "AudioSource"},
      {"type": "PathRequestAgent"},
      {"type": "EnemyAI", "enemyGFX": "Slime/GFX", "speed": 400},
      {"type": "EnemyController", "bulletTemplate": "Slimeball", "enemyTemplate": "Slime",
       "gunShotSound": "shot", "attackSound": "shot"}],
     "children": [{"name": "GFX", "components": [{"type": "SpriteRenderer", "color": [0.5, 1, 0.5, 1]}]}]},
    "Slimeball": {"name": "Slimeball", "layer": 10, "components": [
      {"type": "Rigidbody2D", "continuousCollision": true},
      {"type": "CircleCollider2D", "radius": 0.15},
      {"type": "Animator"},
      {"type": "Slimeball"}]},
    "Message": {"name": "Message", "components": [{"type": "Text"}]})";

}  // namespace

void EnemyTest::SetUp() {
    WriteAsset("layers.json", R"({"9": "Enemy", "10": "Slime", "11": "Walls"})");
    WriteAsset("audio/shot.wav", SilentWav(1.0));
    WriteAsset("resources/WeaponDictionary.json", R"({"weapons": [
        {"weaponType": 0, "level": 0, "damage": 5, "magazineSize": 10, "rateOfFire": 0.25}]})");
}

void EnemyTest::Load(const std::vector<std::string>& objects, int difficulty, Vector2 playerAt,
                     bool startLevel) {
    std::string placed;
    for (const std::string& o : objects) placed += ",\n    " + o;
    WriteAsset("scenes/Arena.json", std::string(R"({"templates": {)") + kTemplates + R"(},
  "objects": [
    {"name": "Player", "tag": "Player", "position": )" +
                                        Pair(playerAt) + R"(, "components": [
      {"type": "Rigidbody2D", "bodyType": "Kinematic"}, {"type": "DamageRecorder"}],
     "children": [{"name": "Body", "components": [{"type": "BoxCollider2D", "size": [0.8, 0.8]}]}]},
    {"name": "LevelController", "tag": "LevelController", "components": [
      {"type": "LevelController", "remainingEnemyText": "Count", "messageTemplate": "Message"}]},
    {"name": "Count", "components": [{"type": "Text"}]})" +
                                        placed + R"(
  ]})");
    MakeEngine();
    GetEngine().Time().fixedDeltaTime = kFrame;
    auto& global = GetEngine().CreateObject("GlobalObject").AddComponent<GlobalController>();
    global.playerSaveState.InitPlayerStats();
    global.playerSaveState.difficulty = difficulty;
    ASSERT_TRUE(GetEngine().LoadScene("Arena"));
    Frames(1);
    if (startLevel) Level().PlayerReady();
}

std::string EnemyTest::Enemy(const std::string& name, Vector2 at, const std::string& controller,
                             const std::string& ai) {
    return R"({"template": "Slime", "name": ")" + name + R"(", "position": )" + Pair(at) +
           R"(, "components": [{"type": "EnemyController")" + WithComma(controller) +
           R"(}, {"type": "EnemyAI")" + WithComma(ai) + "}]}";
}

std::string EnemyTest::Wall(const std::string& name, Vector2 at, Vector2 size) {
    return R"({"name": ")" + name + R"(", "layer": 11, "position": )" + Pair(at) +
           R"(, "components": [{"type": "BoxCollider2D", "size": )" + Pair(size) + "}]}";
}

std::string EnemyTest::Grid(Vector2 min, Vector2 max, float cellSize) {
    return R"({"name": "Grid", "components": [{"type": "ObstacleGridBuilder",
      "obstacleLayers": ["Walls"], "cellSize": )" +
           Number(cellSize) + R"(, "boundsMin": )" + Pair(min) + R"(, "boundsMax": )" + Pair(max) +
           "}]}";
}

void EnemyTest::Run(float seconds) {
    Frames(static_cast<int>(seconds / kFrame + 0.5f));
}

EnemyController& EnemyTest::Controller(const std::string& name) {
    SceneObject* o = Find(name);
    EXPECT_NE(o, nullptr) << name;
    return *o->GetComponent<EnemyController>();
}

EnemyAI& EnemyTest::AI(const std::string& name) {
    SceneObject* o = Find(name);
    EXPECT_NE(o, nullptr) << name;
    return *o->GetComponent<EnemyAI>();
}

LevelController& EnemyTest::Level() {
    return *Find("LevelController")->GetComponent<LevelController>();
}

std::string EnemyTest::CountText() {
    return Find("Count")->GetComponent<Text>()->text;
}

void EnemyTest::MovePlayer(Vector2 to) {
    Player().GetTransform().SetPosition(to);
}

float EnemyTest::DistanceToPlayer(const std::string& name) {
    return Vector2::Distance(Find(name)->GetTransform().Position().XY(),
                             Player().GetTransform().Position().XY());
}

}  // namespace sb::testing
