/*
 * Writes scene and template files, loads them through the engine and checks the objects,
 * references, events and error messages that result. Registered test components supply the fields
 * and operations that the JSON names, and their Awake calls record the order of creation in a
 * shared list. Files have to be written before MakeEngine builds the engine that will load them.
 * LoadScene reports success or failure at once, but a loaded scene takes over in the following
 * Step, so tests step before they look at objects.
 */
#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/scene/type_builder.h"
#include "support/test_engine.h"

namespace sb {

// The gap between the values tells a name's value from its position: Angry must load as 3, not as
// 1.
enum class Mood { Calm = 0, Angry = 3 };
template <>
struct EnumNames<Mood> {
    // The span points into a static array, so it stays valid after the call returns.
    static std::span<const EnumName> Values() {
        static constexpr std::array<EnumName, 2> names{{{"Calm", 0}, {"Angry", 3}}};
        return names;
    }
};

namespace {

// Shared by all tests in the process, so it has to be cleared before each load whose order
// matters. Receiver and Everything add to it; PlayerFinder does not.
std::vector<std::string> awakeOrder;

// The far end of references and events: its counters show which operations ran and with what
// argument.
class Receiver : public Component {
  public:
    int pokes = 0;
    int total = 0;
    std::string label;
    void Awake() override { awakeOrder.push_back(GetObject().name); }
    void Poke() { ++pokes; }
    void Add(int amount) { total += amount; }
    void SetLabel(std::string text) { label = std::move(text); }
};
// The strings are the names that an event entry in a scene file gives as its operation; renaming
// one breaks the scenes below.
SB_REGISTER_COMPONENT(Receiver) {
    type.Operation("Poke", &Receiver::Poke)
        .Operation("Add", &Receiver::Add)
        .Operation("SetLabel", &Receiver::SetLabel);
}

/// Looks for the player while it is being created.
class PlayerFinder : public Component {
  public:
    // Keeps what the search returned during Awake, so that a test can look at it after the frame.
    SceneObject* found = nullptr;
    void Awake() override { found = GetEngine().FindWithTag("Player"); }
};
// It has no fields to set, but must be registered for a scene to name it as a component type.
SB_REGISTER_COMPONENT(PlayerFinder) {}

// Gathers the kinds of field a scene file can fill: plain values, lists, references to objects and
// components, a template and events.
class Everything : public Component {
  public:
    bool flag = false;
    int count = 0;
    float speed = 0.0f;
    std::string text;
    // Two fields of one type, because the scene writes the first by name and the second by number;
    // the two colours likewise take an array and a hex string.
    Mood mood = Mood::Calm;
    Mood otherMood = Mood::Calm;
    Vector2 direction;
    Vector3 offset;
    Color tint;
    Color hexTint;
    std::vector<int> numbers;
    std::vector<SceneObject*> targets;
    SceneObject* target = nullptr;
    // The file names an object here, and the loader has to turn it into that object's transform;
    // receiver and weakReceiver need the component in the same way.
    Transform* firePoint = nullptr;
    Receiver* receiver = nullptr;
    Weak<Receiver> weakReceiver;
    TemplateRef bullet;
    Event<> fired;
    // Passes an int when invoked, which an entry without an argument of its own hands on to the
    // operation.
    Event<int> scored;
    void Awake() override { awakeOrder.push_back(GetObject().name); }
};
// These names are the JSON keys, and error messages repeat them after the type, as in
// Everything.speed.
SB_REGISTER_COMPONENT(Everything) {
    type.Field("flag", &Everything::flag)
        .Field("count", &Everything::count)
        .Field("speed", &Everything::speed)
        .Field("text", &Everything::text)
        .Field("mood", &Everything::mood)
        .Field("otherMood", &Everything::otherMood)
        .Field("direction", &Everything::direction)
        .Field("offset", &Everything::offset)
        .Field("tint", &Everything::tint)
        .Field("hexTint", &Everything::hexTint)
        .Field("numbers", &Everything::numbers)
        .Field("targets", &Everything::targets)
        .Field("target", &Everything::target)
        .Field("firePoint", &Everything::firePoint)
        .Field("receiver", &Everything::receiver)
        .Field("weakReceiver", &Everything::weakReceiver)
        .Field("bullet", &Everything::bullet)
        .Field("fired", &Everything::fired)
        .Field("scored", &Everything::scored);
}

// Hero refers to Target, which comes later in the file, so references can be resolved only once
// the objects are known. "Hero/Gun" is a path from the top of the scene, while "./Gun" starts at
// the object that holds the component. Hidden starts inactive and is switched on by the third
// entry of fired.
const char* const kFullScene = R"({
  "templates": {"Shell": {"name": "Shell", "components": [{"type": "Receiver"}]}},
  "objects": [
    {"name": "Hero", "tag": "Player", "layer": "UI", "position": [1, 2], "rotation": 45,
     "components": [{
        "type": "Everything", "flag": true, "count": 3, "speed": 2.5, "text": "héllo",
        "mood": "Angry", "otherMood": 3, "direction": [0, -1], "offset": {"x": 1, "y": 2, "z": 3},
        "tint": [1, 0.5, 0, 0.25], "hexTint": "#FF000080", "numbers": [1, 2, 3],
        "targets": ["Hero/Gun", "Target"], "target": "Target", "firePoint": "./Gun",
        "receiver": "Target", "weakReceiver": "Target", "bullet": "Shell",
        "fired": [{"target": "Target", "component": "Receiver", "operation": "Poke"},
                  {"target": "Target", "component": "Receiver", "operation": "Add", "argument": 10},
                  {"target": "Hidden", "operation": "SetActive", "argument": true}],
        "scored": [{"target": "Target", "component": "Receiver", "operation": "Add"},
                   {"target": "Target", "component": "Receiver", "operation": "SetLabel",
                    "argument": "scored"}]
     }],
     "children": [{"name": "Gun", "position": [0.5, 0], "components": [{"type": "Receiver"}]}]},
    {"name": "Target", "components": [{"type": "Receiver"}]},
    {"name": "Hidden", "active": false, "components": [{"type": "Receiver"}]}
  ]
})";

class SceneFileTest : public testing::EngineTest {
  protected:
    // Runs before each test. A test that writes more files calls MakeEngine again afterwards, so
    // that the new engine starts with them in place.
    void SetUp() override {
        awakeOrder.clear();
        WriteAsset("scenes/Full.json", kFullScene);
        WriteAsset("scenes/Empty.json", R"({"objects": []})");
        MakeEngine();
    }
    /// Loads a scene written from `text` and reports the error line it logs, if any.
    std::string LoadBroken(const std::string& text) {
        WriteAsset("scenes/Broken.json", text);
        MakeEngine();
        // Started after the engine is built, so the count below covers the load alone.
        LogCapture log;
        EXPECT_FALSE(GetEngine().LoadScene("Broken"));
        EXPECT_EQ(log.Count(LogLevel::Error), 1);
        // The check above does not stop the function, so an empty log must be handled before front
        // is called.
        return log.Lines().empty() ? "" : log.Lines().front().text;
    }
};

TEST_F(SceneFileTest, EveryKindOfFieldIsSetAndWired) {
    ASSERT_TRUE(GetEngine().LoadScene("Full"));
    Step();
    SceneObject* hero = GetEngine().FindWithTag("Player");
    ASSERT_NE(hero, nullptr);
    // The scene gives the layer by name, and UI stands for layer 5.
    EXPECT_EQ(hero->Layer(), 5);
    // The file gives two coordinates; the third falls back to 0.
    EXPECT_EQ(hero->GetTransform().Position(), Vector3(1, 2, 0));
    auto* e = hero->GetComponent<Everything>();
    SceneObject* target = GetEngine().Find("Target");
    auto* receiver = target->GetComponent<Receiver>();
    EXPECT_TRUE(e->flag);
    EXPECT_EQ(e->count, 3);
    EXPECT_FLOAT_EQ(e->speed, 2.5f);
    EXPECT_EQ(e->text, "héllo");
    EXPECT_EQ(e->mood, Mood::Angry);
    EXPECT_EQ(e->otherMood, Mood::Angry);
    EXPECT_EQ(e->direction, Vector2(0, -1));
    EXPECT_EQ(e->offset, Vector3(1, 2, 3));
    EXPECT_EQ(e->tint, (Color{1, 0.5f, 0, 0.25f}));
    // The last two hex digits are the alpha: 0x80 is 128 of 255.
    EXPECT_FLOAT_EQ(e->hexTint.a, 128.0f / 255.0f);
    EXPECT_EQ(e->numbers, (std::vector<int>{1, 2, 3}));
    // Stops the test here if the list is short, since the next lines index it.
    ASSERT_EQ(e->targets.size(), 2u);
    EXPECT_EQ(e->targets[0]->name, "Gun");
    EXPECT_EQ(e->targets[1], target);
    EXPECT_EQ(e->target, target);
    EXPECT_EQ(e->firePoint, &hero->GetTransform().GetChild(0)->GetObject().GetTransform());
    EXPECT_EQ(e->receiver, receiver);
    EXPECT_EQ(e->weakReceiver.Get(), receiver);
    ASSERT_TRUE(e->bullet);
    EXPECT_EQ(e->bullet->Name(), "Shell");

    // Runs the three entries of the file: Poke raises pokes to 1, Add brings total to 10 with the
    // written argument, and SetActive, which names no component, goes to the object Hidden itself.
    e->fired.Invoke();
    EXPECT_EQ(receiver->pokes, 1);
    EXPECT_EQ(receiver->total, 10);
    EXPECT_NE(GetEngine().Find("Hidden"), nullptr) << "SetActive(true) through the event";
    // Add has no argument in the file and receives the 5, so total goes from 10 to 15. SetLabel
    // has one, and its text is used in place of the event's value.
    e->scored.Invoke(5);
    EXPECT_EQ(receiver->total, 15) << "no argument in the file: the event's value is passed";
    EXPECT_EQ(receiver->label, "scored");
}

TEST_F(SceneFileTest, ObjectsAreCreatedInFileOrderDepthFirst) {
    ASSERT_TRUE(GetEngine().LoadScene("Full"));
    EXPECT_TRUE(awakeOrder.empty()) << "nothing runs before the switch";
    Step();
    // Gun is created with its parent, before the next top-level object. Hidden is inactive, so its
    // Awake has not run.
    EXPECT_EQ(awakeOrder, (std::vector<std::string>{"Hero", "Gun", "Target"}));
}

TEST_F(SceneFileTest, CreationFindsObjectsLaterInTheFileButNotInactiveOnes) {
    WriteAsset("scenes/Order.json", R"({"objects": [
        {"name": "Early", "components": [{"type": "PlayerFinder"}]},
        {"name": "Hidden", "tag": "Player", "active": false},
        {"name": "Late", "tag": "Player"}]})");
    MakeEngine();
    ASSERT_TRUE(GetEngine().LoadScene("Order"));
    Step();
    auto* finder = GetEngine().Find("Early")->GetComponent<PlayerFinder>();
    ASSERT_NE(finder->found, nullptr);
    // Hidden carries the same tag and comes first in the file, so finding Late shows both that
    // later objects already exist and that inactive ones are passed over.
    EXPECT_EQ(finder->found->name, "Late");
}

TEST_F(SceneFileTest, UnknownScenesFailAtOnceAndNamesNeverBecomePaths) {
    // A scene is known by its bare file name. "scenes/Full" and "Full.json" would lead to a real
    // file if names were joined into paths, yet both must be refused.
    for (const char* name :
         {"Nope", "../scenes/Full", "scenes/Full", "/etc/passwd", "", "Full.json"}) {
        LogCapture log;
        EXPECT_FALSE(GetEngine().LoadScene(name)) << name;
        EXPECT_TRUE(log.Contains(LogLevel::Error, "unknown scene")) << name;
    }
    // A refused name must not leave a switch waiting for the next frame.
    EXPECT_FALSE(GetEngine().IsSceneSwitchPending());
    EXPECT_TRUE(GetEngine().HasScene("Full"));
}

TEST_F(SceneFileTest, MalformedFilesAreRejectedNamingFileObjectAndField) {
    struct Case {
        const char* text;
        // Fragments that must all occur in the one logged line, in any order.
        std::vector<const char*> mentions;
    };
    // Several numbers sit just past a limit. 1e999 does not fit a double, so the JSON itself is
    // refused; 1e308 fits a double but not a float, whose largest value is about 3.4e38. In P/C
    // each position of 3e38 fits a float, but the child's place in the world would be 6e38, so the
    // error names the child. 18446744073709551615 is a valid JSON integer that an int field cannot
    // hold.
    const Case cases[] = {
        {R"({"objects": [)", {"Broken.json", "not valid JSON"}},
        {R"({"objects": [{"name": "A", "position": [1e999, 0]}]})", {"Broken.json", "1e999"}},
        {R"({"objects": [{"name": ["A"]}]})", {"Broken.json", "name", "text"}},
        {R"({"objects": [{"name": "A", "position": [1e308, 0]}]})",
         {"'A'", "position[0]", "beyond single precision"}},
        {R"({"objects": [{"name": "A", "components": [{"type": "Everything", "speed": -4e38}]}]})",
         {"'A'", "Everything.speed", "beyond single precision"}},
        {R"({"objects": [{"name": "P", "position": [3e38, 0], "children":
            [{"name": "C", "position": [3e38, 0]}]}]})",
         {"'P/C'", "position", "overflows"}},
        {R"({"templates": {"T": 5}, "objects": [{"template": "T"}]})", {"'T'", "an object"}},
        {R"({"templates": {"T": {"children": [{"template": "T"}]}}, "objects": [{"template": "T"}]})",
         {"Broken.json", "'T' contains itself"}},
        {R"({"templates": {"T": {"components": [{"type": "Everything"}]}},
            "objects": [{"template": "T", "components": [5]}]})",
         {"Broken.json", "\"type\""}},
        {R"({"objects": {}})", {"Broken.json", "objects"}},
        {R"({"objects": [{"name": "A", "colour": 1}]})", {"Broken.json", "'A'", "colour"}},
        {R"({"objects": [{"name": "A", "components": [{"type": "Nope"}]}]})", {"'A'", "Nope"}},
        {R"({"objects": [{"name": "A", "components": [{"type": "Everything", "sped": 1}]}]})",
         {"'A'", "Everything.sped", "unknown field"}},
        {R"({"objects": [{"name": "A", "children": [{"name": "B", "components":
            [{"type": "Everything", "count": "three"}]}]}]})",
         {"'A/B'", "Everything.count", "whole number"}},
        {R"({"objects": [{"name": "A", "components":
            [{"type": "Everything", "count": 18446744073709551615}]}]})",
         {"'A'", "Everything.count", "out of range"}},
        {R"({"objects": [{"name": "A", "components": [{"type": "Everything", "mood": "Sad"}]}]})",
         {"Everything.mood", "Sad", "Angry"}},
        {R"({"objects": [{"name": "A", "components": [{"type": "Everything", "target": "Ghost"}]}]})",
         {"Everything.target", "Ghost"}},
        {R"({"objects": [{"name": "A", "components": [{"type": "Everything", "receiver": "A"}]}]})",
         {"Everything.receiver", "no component"}},
        {R"({"objects": [{"name": "A", "components": [{"type": "Everything", "bullet": "Nope"}]}]})",
         {"Everything.bullet", "unknown template"}},
        {R"({"objects": [{"name": "A", "components": [{"type": "Everything", "numbers": [1, "x"]}]}]})",
         {"Everything.numbers[1]"}},
        {R"({"objects": [{"name": "A", "components": [{"type": "Everything",
            "offset": {"x": 1, "y": "up"}}]}]})",
         {"'A'", "Everything.offset.y", "number"}},
        {R"({"objects": [{"name": "A", "components": [{"type": "Everything",
            "targets": ["A", "Ghost"]}]}]})",
         {"Everything.targets[1]", "Ghost"}},
        {R"({"objects": [{"name": "A", "components": [{"type": "Receiver"}, {"type": "Everything",
            "fired": [{"target": "A", "component": "Receiver", "operation": "Fly"}]}]}]})",
         {"Everything.fired[0]", "Fly"}},
        {R"({"objects": [{"name": "A", "components": [{"type": "Receiver"}, {"type": "Everything",
            "fired": [{"target": "A", "component": "Receiver", "operation": "Add"}]}]}]})",
         {"Everything.fired[0]", "needs an argument"}},
    };
    for (const Case& c : cases) {
        // SetUp clears the list once per test, not once per case.
        awakeOrder.clear();
        const std::string error = LoadBroken(c.text);
        for (const char* mention : c.mentions)
            EXPECT_NE(error.find(mention), std::string::npos) << c.text << "\n -> " << error;
        // Gives a switch queued by mistake the chance to happen, so that the two checks below
        // would notice it.
        Step();
        EXPECT_TRUE(awakeOrder.empty()) << "nothing half-loaded runs: " << c.text;
        EXPECT_EQ(GetEngine().ObjectCount(), 0u);
    }
}

TEST_F(SceneFileTest, TemplatesMultiplyingPastTheObjectLimitAreRejected) {
    // Ten copies of the next template on each of six levels: a million objects from 1 kB.
    std::string templates;
    // Each level lists ten copies of the next, so T0 holds ten T1 and T5 holds ten T6. That
    // multiplies to 10^6 copies of T6, ten times the limit, although only seven templates are
    // written.
    for (int level = 0; level < 6; ++level) {
        std::string children;
        for (int i = 0; i < 10; ++i)
            children += std::string(i ? ", " : "") + R"({"template": "T)" +
                        std::to_string(level + 1) + R"("})";
        templates += R"("T)" + std::to_string(level) + R"(": {"children": [)" + children + "]}, ";
    }
    // T6 is the empty template that ends the chain. It also follows the comma left by the last
    // level, which keeps the text valid JSON.
    const std::string error = LoadBroken("{\"templates\": {" + templates +
                                         R"("T6": {}}, "objects": [{"template": "T0"}]})");
    EXPECT_NE(error.find("Broken.json: more than 100000 objects"), std::string::npos) << error;
    // The object being built is dropped as a whole when the limit is passed; no partial scene
    // remains.
    EXPECT_EQ(GetEngine().ObjectCount(), 0u);
}

TEST_F(SceneFileTest, FailedLoadLeavesTheCurrentSceneRunning) {
    WriteAsset("scenes/Bad.json",
               R"({"objects": [{"name": "X", "components": [{"type": "Nope"}]}]})");
    MakeEngine();
    ASSERT_TRUE(GetEngine().LoadScene("Full"));
    Step();
    LogCapture log;
    EXPECT_FALSE(GetEngine().LoadScene("Bad"));
    // The frame in which a switch would take place; the old scene must still be there after it.
    Step();
    EXPECT_EQ(GetEngine().ActiveSceneName(), "Full");
    EXPECT_NE(GetEngine().Find("Hero"), nullptr);
}

// Nesting deep enough to run the build out of stack is refused with a clear error; the deepest
// nesting allowed still loads.
TEST_F(SceneFileTest, ChildrenNestedTooDeepAreRefused) {
    // Opens all the objects first and then closes them, so a depth of 1 gives {"objects":
    // [{"name": "N", "children": []}]}.
    const auto nested = [](int depth) {
        std::string text = R"({"objects": [)";
        for (int i = 0; i < depth; ++i) text += R"({"name": "N", "children": [)";
        for (int i = 0; i < depth; ++i) text += "]}";
        return text + "]}";
    };
    WriteAsset("scenes/Deep.json", nested(100000));
    // Exactly the limit named in the error message, so a limit that is off by one fails on this
    // file.
    WriteAsset("scenes/Nested.json", nested(64));
    MakeEngine();
    LogCapture log;
    EXPECT_FALSE(GetEngine().LoadScene("Deep"));
    EXPECT_TRUE(log.Contains(LogLevel::Error, "Deep.json"));
    EXPECT_TRUE(log.Contains(LogLevel::Error, "nested more than 64 levels deep"));
    EXPECT_TRUE(GetEngine().LoadScene("Nested"));
    Step();
    EXPECT_EQ(GetEngine().ActiveSceneName(), "Nested");
}

TEST_F(SceneFileTest, AnUnknownSceneIsNamedEscapedAndShort) {
    MakeEngine();
    LogCapture log;
    // The name holds a line break and a terminal escape sequence, which could forge a log line or
    // clear the screen if written raw, and a tail long enough to flood the log.
    EXPECT_FALSE(GetEngine().LoadScene("World1_\n[error] fake\x1b[2J" + std::string(100000, 'x')));
    ASSERT_EQ(log.Lines().size(), 1u);
    const std::string& line = log.Lines()[0].text;
    EXPECT_EQ(line.find('\n'), std::string::npos);
    EXPECT_EQ(line.find('\x1b'), std::string::npos);
    // The doubled backslashes stand for single ones: the line break appears in the log as the four
    // characters \x0a.
    EXPECT_NE(line.find("World1_\\x0a[error] fake\\x1b[2J"), std::string::npos) << line;
    // The name has more than 100000 characters, so the message must have cut it.
    EXPECT_LT(line.size(), 200u);
}

TEST_F(SceneFileTest, PlacedTemplateTakesOverridesAndExtraComponents) {
    WriteAsset("templates/Grunt.json", R"({"name": "Grunt", "tag": "Enemy",
        "components": [{"type": "Everything", "count": 1, "speed": 2, "target": "./Eye"}],
        "children": [{"name": "Eye"}]})");
    // The raw string needs the json delimiter because the name "Grunt (2)" contains a closing
    // parenthesis followed by a quote, which would end a plain raw string early.
    WriteAsset("scenes/Placed.json", R"json({"objects": [
        {"template": "Grunt", "name": "Grunt (2)", "position": [4, 4],
         "components": [{"type": "Everything", "count": 7}, {"type": "Receiver"}]}]})json");
    MakeEngine();
    ASSERT_TRUE(GetEngine().LoadScene("Placed"));
    Step();
    SceneObject* grunt = GetEngine().Find("Grunt (2)");
    ASSERT_NE(grunt, nullptr);
    // The placement gives no tag, so the template's own remains.
    EXPECT_EQ(grunt->Tag(), "Enemy");
    auto* e = grunt->GetComponent<Everything>();
    // A component is matched to the template's by type: the placement replaces count, 1 becoming
    // 7, and leaves speed at 2. Receiver has no match in the template, so it is added.
    EXPECT_EQ(e->count, 7);
    EXPECT_FLOAT_EQ(e->speed, 2.0f);
    // "./Eye" was written in the template but must lead to the child of this placed copy.
    EXPECT_EQ(e->target->name, "Eye");
    EXPECT_NE(grunt->GetComponent<Receiver>(), nullptr);
}

}  // namespace
}  // namespace sb
