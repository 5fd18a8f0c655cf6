/*
 * Tests the save codec in both directions. Records go through `Encode` and are decoded again, or
 * read with the generic NRBF reader to pin their layout. Graphs assembled by hand and serialised
 * with `NrbfWriter` show which foreign layouts `Decode` accepts and which it refuses with an
 * `NrbfError`. Such a graph links its parts by index, so its class, object and value lists have to
 * be changed together.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/nrbf/nrbf_error.h"
#include "platform/nrbf/nrbf_reader.h"
#include "platform/nrbf/nrbf_writer.h"
#include "state/player_save_state_codec.h"

namespace sb {
namespace {

using nrbf::BinaryType;
using nrbf::ClassInfo;
using nrbf::MemberInfo;
using nrbf::Object;
using nrbf::PrimitiveType;
using nrbf::Value;

PlayerSaveState Sample() {
    PlayerSaveState s;
    s.InitPlayerStats();
    s.pistol->level = 4;
    s.unlockedPistol = true;
    s.currentLevel = "World1_6";
    // Must stay equal to `previousLevel`: the layout test checks that these two strings share one
    // record.
    s.currentCheckpoint = "World1_5";
    s.previousLevel = "World1_5";
    s.currentWorld = "World1";
    s.lastSelectedWeapon = WeaponType::Shotgun;
    s.totalRifleAmmo = 31;
    s.loadedShotgunAmmo = 6;
    s.health = 42.5f;
    s.difficulty = 2;
    return s;
}

// An empty result means `Decode` accepted the bytes, which makes a rejection case fail its
// substring check. Unrelated exception types pass through and fail the calling test.
std::string ErrorOf(const std::vector<uint8_t>& bytes) {
    try {
        PlayerSaveStateCodec::Decode(bytes);
    } catch (const nrbf::NrbfError& e) {
        return e.what();
    }
    return "";
}

TEST(PlayerSaveStateCodec, RoundTripsRecords) {
    PlayerSaveState empty;
    empty.InitPlayerStats();  // all strings empty
    // An absent weapon entry must come back absent, not as a zeroed `WeaponStats`.
    PlayerSaveState missing = Sample();
    missing.rifle.reset();
    for (const PlayerSaveState& s : {PlayerSaveState{}, empty, Sample(), missing}) {
        const auto bytes = PlayerSaveStateCodec::Encode(s);
        EXPECT_EQ(PlayerSaveStateCodec::Decode(bytes), s);
    }
}

TEST(PlayerSaveStateCodec, WritesTheFileLayout) {
    const auto bytes = PlayerSaveStateCodec::Encode(Sample());
    const nrbf::Graph graph = nrbf::NrbfReader::Read(bytes);
    const auto view = graph.View();
    const Object& root = graph.objects[*graph.root];
    const ClassInfo& info = view.ClassOf(root);
    EXPECT_EQ(info.library, PlayerSaveStateCodec::kLibraryName);
    const char* names[] = {"pistol",
                           "shotgun",
                           "rifle",
                           "unlockedPistol",
                           "unlockedShotgun",
                           "unlockedRIfle",
                           "unlockedFlamethrower",
                           "currentCheckpoint",
                           "currentLevel",
                           "previousLevel",
                           "currentWorld",
                           "isDead",
                           "lastSelectedWeapon",
                           "totalPistolAmmo",
                           "totalRifleAmmo",
                           "totalShotgunAmmo",
                           "loadedPistolAmmo",
                           "loadedRifleAmmo",
                           "loadedShotgunAmmo",
                           "health",
                           "isRespawn",
                           "difficulty"};
    // Fatal on a mismatch, because the loop below indexes `names` by the member count and would
    // run past its 22 entries if the class had more.
    ASSERT_EQ(info.members.size(), std::size(names));
    for (size_t i = 0; i < info.members.size(); ++i) EXPECT_EQ(info.members[i].name, names[i]);
    // Counting from zero, entry 19 is `health` and entry 7 is `currentCheckpoint`; inserting a
    // member before them shifts these positions.
    EXPECT_EQ(info.members[19].primitive, PrimitiveType::Single);
    EXPECT_EQ(info.members[7].type, BinaryType::String);
    // An empty string is a string, not a null; repeated strings share one record.
    const auto empty = PlayerSaveStateCodec::Encode(PlayerSaveState{});
    const nrbf::Graph emptyGraph = nrbf::NrbfReader::Read(empty);
    const Value* world =
        emptyGraph.View().Member(emptyGraph.objects[*emptyGraph.root], "currentWorld");
    EXPECT_EQ(world->kind, nrbf::ValueKind::String);
    // Compares addresses, because comparing text would pass even if "World1_5" had been stored
    // twice.
    EXPECT_TRUE(view.Member(root, "previousLevel")->text.data() ==
                view.Member(root, "currentCheckpoint")->text.data());
    const Object& pistol = graph.objects[view.Member(root, "pistol")->object];
    EXPECT_EQ(view.ClassOf(pistol).name, "WeaponStats");
    // The weapon type is written as a nested object with its own value-type class; the plain
    // integer form is covered by a later test.
    const Object& type = graph.objects[view.Member(pistol, "weaponType")->object];
    EXPECT_EQ(view.ClassOf(type).name, "WeaponType");
    EXPECT_TRUE(view.ClassOf(type).valueType);
}

TEST(PlayerSaveStateCodec, ReadsANullGraphAsNothing) {
    EXPECT_EQ(PlayerSaveStateCodec::Decode(PlayerSaveStateCodec::EncodeNull()), std::nullopt);
}

TEST(PlayerSaveStateCodec, IgnoresBytesAfterTheMessageEnd) {
    auto bytes = PlayerSaveStateCodec::Encode(Sample());
    const auto longer = PlayerSaveStateCodec::Encode([] {
        PlayerSaveState s = Sample();
        s.previousLevel = std::string(500, 'p');
        return s;
    }());
    ASSERT_GT(longer.size(), bytes.size());
    // A shorter save written in place over a longer one.
    std::vector<uint8_t> file = longer;
    // `file` now holds a complete short message followed by the tail of the long one, so `Decode`
    // has to stop at the first message's end instead of requiring all input to be used.
    std::copy(bytes.begin(), bytes.end(), file.begin());
    EXPECT_EQ(PlayerSaveStateCodec::Decode(file), Sample());
}

/// A hand-built graph in the layout other serializers use: enumerations as plain integers,
/// members in another order, an extra member, one member absent, another library name.
TEST(PlayerSaveStateCodec, AcceptsPlainIntegerEnumerationsAndMembersByName) {
    const auto prim = [](std::string_view name, PrimitiveType t) {
        return MemberInfo{name, BinaryType::Primitive, t, {}, {}};
    };
    const std::vector<ClassInfo> classes{
        ClassInfo{
            "PlayerSaveState",
            "Game, Version=2.0.0.0",
            {prim("difficulty", PrimitiveType::Int32),
             MemberInfo{"rifle", BinaryType::Class, PrimitiveType::None, "WeaponStats", "Game"},
             prim("lastSelectedWeapon", PrimitiveType::Int32),
             prim("futureField", PrimitiveType::Int64),
             MemberInfo{"currentLevel", BinaryType::String, {}, {}, {}},
             prim("health", PrimitiveType::Double)},
            false},
        ClassInfo{"WeaponStats",
                  "Game, Version=2.0.0.0",
                  {prim("weaponType", PrimitiveType::Int32), prim("level", PrimitiveType::Int16),
                   prim("magazineSize", PrimitiveType::Int32)},
                  false},
    };
    // Each pair is a class index and the position of the object's first value. The root owns
    // values 0 to 5, one per member of class 0, and the rifle record owns 6 to 8.
    const std::vector<Object> objects{{0, 0}, {1, 6}};
    // Follows the member order of each class: difficulty 3, a reference to object 1 as the rifle,
    // last weapon 4, and so on. The null `currentLevel` must decode to what a new state holds. The
    // last three are the rifle's type 2, level 7 and magazine size 30.
    const std::vector<Value> values{Value::Int32(3), Value::ObjectAt(1), Value::Int32(4),
                                    Value::Int32(1), Value::Null(),      Value::Double(12.5),
                                    Value::Int32(2), Value::Int32(7),    Value::Int32(30)};
    const auto bytes = nrbf::NrbfWriter::Write({classes, objects, values, 0u});
    const auto s = PlayerSaveStateCodec::Decode(bytes);
    ASSERT_TRUE(s.has_value());
    PlayerSaveState expected;
    expected.difficulty = 3;
    // Damage and rate of fire are missing from the hand-built class, so they stay zero.
    expected.rifle = WeaponStats{WeaponType::Rifle, 7, 0.0f, 30, 0.0f};
    expected.lastSelectedWeapon = WeaponType::Flamethrower;
    expected.health = 12.5f;
    EXPECT_EQ(*s, expected);  // pistol and shotgun absent: construction values
}

TEST(PlayerSaveStateCodec, RejectsGraphsThatAreNotASaveRecord) {
    const auto prim = [](std::string_view name, PrimitiveType t) {
        return MemberInfo{name, BinaryType::Primitive, t, {}, {}};
    };
    // Gives the root a single member, so a refusal can only concern the class name or that member.
    const auto single = [&](std::string_view className, MemberInfo member, Value value) {
        const std::vector<ClassInfo> classes{ClassInfo{className, "L", {member}, false}};
        const std::vector<Object> objects{{0, 0}};
        const std::vector<Value> values{value};
        return nrbf::NrbfWriter::Write({classes, objects, values, 0u});
    };
    struct Case {
        std::vector<uint8_t> bytes;
        const char* expected;
    };
    // Health was accepted as a double above but is refused as an integer, and difficulty is
    // refused as a 64-bit 2^40, which no 32-bit integer can hold. The last input ends after two
    // bytes, so the error names the header record.
    const Case cases[] = {
        {single("Settings", prim("volume", PrimitiveType::Int32), Value::Int32(1)),
         "root class is \"Settings\", not \"PlayerSaveState\""},
        {single("PlayerSaveState", prim("health", PrimitiveType::Int32), Value::Int32(1)),
         "member \"health\" of class \"PlayerSaveState\" is not a single-precision number"},
        {single("PlayerSaveState", prim("difficulty", PrimitiveType::Int64),
                Value{nrbf::ValueKind::Primitive, PrimitiveType::Int64, 0, 1ull << 40, {}}),
         "\"difficulty\" of class \"PlayerSaveState\" is not a 32-bit integer"},
        {single("PlayerSaveState", MemberInfo{"currentLevel", BinaryType::Object, {}, {}, {}},
                Value::Int32(5)),
         "\"currentLevel\" of class \"PlayerSaveState\" is not a string"},
        {single("PlayerSaveState", MemberInfo{"pistol", BinaryType::String, {}, {}, {}},
                Value::String("gun")),
         "\"pistol\" of class \"PlayerSaveState\" is not a WeaponStats record"},
        {{0x00, 0x01}, "SerializedStreamHeader"},
    };
    for (const Case& c : cases) {
        const std::string error = ErrorOf(c.bytes);
        EXPECT_NE(error.find(c.expected), std::string::npos) << error;
        // `rfind` from position 0 is a prefix test: even errors about a wrong class or member type
        // must open with "byte ".
        EXPECT_EQ(error.rfind("byte ", 0), 0u) << error;
    }
}

}  // namespace
}  // namespace sb
