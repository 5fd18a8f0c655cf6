/*
 * Builds the arena that the enemy tests fight in. SetUp writes the shared assets, and Load then
 * writes a scene file from two templates, a player, a level controller and the test's own objects,
 * starts an engine on it and runs one frame. The difficulty travels through a GlobalController
 * made before the scene is loaded. After Load, tests reach objects by name through the lookup
 * helpers and advance time in whole frames with Run.
 */
#include "enemy_fixture.h"

#include "platform/audio/wav_bytes.h"
#include "platform/ui/text.h"
#include "state/global_controller.h"
#include "support/game_pieces.h"
#include "support/scene_builder.h"

namespace sb::testing {
namespace {

// The enemy as the game's templates build one: a body, a melee-reach trigger, a solid body
// collider, the sprite on a child, a sound source and the path follower with its agent.
ObjectBuilder SlimeTemplate() {
    // The layer numbers and the asset and template names used here must agree with what SetUp
    // writes and Load registers: 9 is "Enemy", "shot" is audio/shot.wav, and "Slimeball" and
    // "Slime" are the arena's template names.
    ObjectBuilder slime = EnemyObject("Slime");
    slime.Layer(9)
        .With("Rigidbody2D", {{"fixedRotation", true}, {"linearDrag", 5}})
        .With("CircleCollider2D", {{"radius", 1.5}, {"isTrigger", true}})
        .With("CircleCollider2D", {{"radius", 0.3}})
        .With("AudioSource")
        .With("PathRequestAgent")
        .With("EnemyAI", {{"enemyGFX", "Slime/GFX"}, {"speed", 400}})
        .With("EnemyController", {{"bulletTemplate", "Slimeball"},
                                  {"enemyTemplate", "Slime"},
                                  {"gunShotSound", "shot"},
                                  {"attackSound", "shot"}})
        .Child(ObjectNamed("GFX").With("SpriteRenderer", {{"color", {0.5, 1, 0.5, 1}}}));
    return slime;
}

// Layer 10 is the projectile's own layer, apart from the enemies' layer 9, so collisions can be
// told apart by layer.
ObjectBuilder SlimeballTemplate() {
    ObjectBuilder ball("Slimeball");
    ball.Layer(10)
        .With("Rigidbody2D", {{"continuousCollision", true}})
        .With("CircleCollider2D", {{"radius", 0.15}})
        .With("Animator")
        .With("Slimeball");
    return ball;
}

}  // namespace

void EnemyTest::SetUp() {
    // Wall and Grid depend on this table: walls are put on layer 11 by number, while the grid
    // finds its obstacles by the name "Walls".
    WriteAsset("layers.json", R"({"9": "Enemy", "10": "Slime", "11": "Walls"})");
    WriteAsset("audio/shot.wav", SilentWav(1.0));
    WriteAsset("resources/WeaponDictionary.json", R"({"weapons": [
        {"weaponType": 0, "level": 0, "damage": 5, "magazineSize": 10, "rateOfFire": 0.25}]})");
}

void EnemyTest::Load(const std::vector<Json>& objects, int difficulty, Vector2 playerAt,
                     bool startLevel) {
    // The player's body is kinematic, so contacts do not push it and it stands where the test put
    // it; distances measured from it stay predictable.
    SceneBuilder arena;
    arena.Template("Slime", SlimeTemplate())
        .Template("Slimeball", SlimeballTemplate())
        .Template("Message", TextWidget("Message"))
        .Add(PlayerObject(playerAt)
                 .With("Rigidbody2D", {{"bodyType", "Kinematic"}})
                 .With("DamageRecorder"))
        .Add(LevelControllerObject(
            {{"remainingEnemyText", "Count"}, {"messageTemplate", "Message"}}))
        .Add(TextWidget("Count"));
    for (const Json& object : objects) arena.Add(object);
    WriteAsset("scenes/Arena.json", arena.Text());
    MakeEngine();
    GetEngine().Time().fixedDeltaTime = kFrame;
    // Made before LoadScene, so the difficulty is in place before the scene's enemies exist. It is
    // assigned after InitPlayerStats so that the test's value is the one that stands.
    auto& global = GetEngine().CreateObject("GlobalObject").AddComponent<GlobalController>();
    global.playerSaveState.InitPlayerStats();
    global.playerSaveState.difficulty = difficulty;
    ASSERT_TRUE(GetEngine().LoadScene("Arena"));
    // By the end of this frame an enemy has applied its difficulty adjustment, even when the fight
    // is not started.
    Frames(1);
    if (startLevel) Level().PlayerReady();
}

ObjectBuilder EnemyTest::Enemy(const std::string& name, Vector2 at, const Json& controller,
                               const Json& ai) {
    // The template already has both components; naming them again supplies the fields that this
    // one enemy overrides.
    ObjectBuilder enemy = Placed("Slime", name);
    enemy.At(at).With("EnemyController", controller).With("EnemyAI", ai);
    return enemy;
}

ObjectBuilder EnemyTest::Wall(const std::string& name, Vector2 at, Vector2 size) {
    ObjectBuilder wall(name);
    wall.Layer(kWallLayer).At(at).With("BoxCollider2D", {{"size", Pair(size)}});
    return wall;
}

ObjectBuilder EnemyTest::Grid(Vector2 min, Vector2 max, float cellSize) {
    ObjectBuilder grid("Grid");
    grid.With("ObstacleGridBuilder", {{"obstacleLayers", {"Walls"}},
                                      {"cellSize", cellSize},
                                      {"boundsMin", Pair(min)},
                                      {"boundsMax", Pair(max)}});
    return grid;
}

void EnemyTest::Run(float seconds) {
    // Rounds to the nearest whole frame: 0.1 s is 6.4 frames and runs 6, while 0.12 s is 7.68 and
    // runs 8.
    Frames(static_cast<int>(seconds / kFrame + 0.5f));
}

EnemyController& EnemyTest::Controller(const std::string& name) {
    // The name must belong to a living object of the loaded scene that carries the component, so
    // look an enemy up before its death is carried out, not after.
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
