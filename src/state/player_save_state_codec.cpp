/*
 * Converts a save record to and from a binary object graph. Encoding lays the record out as flat
 * arrays of objects and values, where nested entries refer to other objects by index, and hands
 * that view to the writer. Decoding parses the bytes into a graph, checks the root's class name
 * and then copies members out by name into a constructed record. Writing is therefore positional
 * and depends on the class table, the counts and the value list agreeing, while reading tolerates
 * missing, extra and reordered members.
 */
#include "state/player_save_state_codec.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <limits>
#include <string>

#include "platform/nrbf/nrbf_error.h"
#include "platform/nrbf/nrbf_reader.h"
#include "platform/nrbf/nrbf_writer.h"

namespace sb {
namespace {

using nrbf::BinaryType;
using nrbf::ClassInfo;
using nrbf::GraphView;
using nrbf::MemberInfo;
using nrbf::NrbfError;
using nrbf::Object;
using nrbf::PrimitiveType;
using nrbf::Value;
using nrbf::ValueKind;

constexpr std::string_view kLibrary = PlayerSaveStateCodec::kLibraryName;

MemberInfo Primitive(std::string_view name, PrimitiveType type) {
    return {name, BinaryType::Primitive, type, {}, {}};
}
MemberInfo Class(std::string_view name, std::string_view className) {
    return {name, BinaryType::Class, PrimitiveType::None, className, kLibrary};
}
MemberInfo Text(std::string_view name) {
    return {name, BinaryType::String, {}, {}, {}};
}

// These numbers index the array in Classes() and are stored in each object as its class, so both
// must keep the same order.
enum ClassIndex : uint32_t { kSaveStateClass, kWeaponStatsClass, kWeaponTypeClass };

/// The three classes as the original declares them; member order is the file's order.
const std::array<ClassInfo, 3>& Classes() {
    // Built once on first use and kept for the program's life, so repeated encodes share one
    // table. Member order here must match the positional values filled in by GraphBuilder.
    static const std::array<ClassInfo, 3> classes{
        ClassInfo{"PlayerSaveState",
                  kLibrary,
                  {Class("pistol", "WeaponStats"),
                   Class("shotgun", "WeaponStats"),
                   Class("rifle", "WeaponStats"),
                   Primitive("unlockedPistol", PrimitiveType::Boolean),
                   Primitive("unlockedShotgun", PrimitiveType::Boolean),
                   Primitive("unlockedRIfle", PrimitiveType::Boolean),
                   Primitive("unlockedFlamethrower", PrimitiveType::Boolean),
                   Text("currentCheckpoint"),
                   Text("currentLevel"),
                   Text("previousLevel"),
                   Text("currentWorld"),
                   Primitive("isDead", PrimitiveType::Boolean),
                   Class("lastSelectedWeapon", "WeaponType"),
                   Primitive("totalPistolAmmo", PrimitiveType::Int32),
                   Primitive("totalRifleAmmo", PrimitiveType::Int32),
                   Primitive("totalShotgunAmmo", PrimitiveType::Int32),
                   Primitive("loadedPistolAmmo", PrimitiveType::Int32),
                   Primitive("loadedRifleAmmo", PrimitiveType::Int32),
                   Primitive("loadedShotgunAmmo", PrimitiveType::Int32),
                   Primitive("health", PrimitiveType::Single),
                   Primitive("isRespawn", PrimitiveType::Boolean),
                   Primitive("difficulty", PrimitiveType::Int32)},
                  false},
        ClassInfo{"WeaponStats",
                  kLibrary,
                  {Class("weaponType", "WeaponType"), Primitive("level", PrimitiveType::Int32),
                   Primitive("damage", PrimitiveType::Single),
                   Primitive("magazineSize", PrimitiveType::Int32),
                   Primitive("rateOfFire", PrimitiveType::Single)},
                  false},
        ClassInfo{"WeaponType", kLibrary, {Primitive("value__", PrimitiveType::Int32)}, true},
    };
    return classes;
}

// Must equal the length of the PlayerSaveState member list above. The storage below is sized from
// these counts and indexed without a bounds check, so a new member means changing the list, the
// count and the values in Build together.
constexpr size_t kSaveStateMembers = 22;
constexpr size_t kWeaponStatsMembers = 5;
// Root, three weapon entries, four enumeration values.
constexpr size_t kObjects = 8;
// 22 root members, 3 times 5 weapon members and 4 enumeration values make 41 slots, the most one
// record can need.
constexpr size_t kValues = kSaveStateMembers + 3 * kWeaponStatsMembers + 4;

/// Lays a record out as a graph in fixed storage, so that encoding allocates nothing but the
/// writer's bookkeeping and the output.
class GraphBuilder {
  public:
    // Fills the storage for one record. The counters are never reset, so a builder serves a single
    // Build, and the returned view points into the builder's arrays, so the builder must outlive
    // its use. With all entries present, the root takes slots 0 to 21, the pistol 22 to 26 and its
    // type 27, the shotgun 28 to 33, the rifle 34 to 39 and the selected weapon 40.
    GraphView Build(const PlayerSaveState& s) {
        // The root is added first to get object 0 and the leading slots, but its values are
        // written last, because they need the indices of the nested objects.
        const uint32_t root = Add(kSaveStateClass);
        const uint32_t pistol = Weapon(s.pistol);
        const uint32_t shotgun = Weapon(s.shotgun);
        const uint32_t rifle = Weapon(s.rifle);
        const uint32_t selected = Enum(s.lastSelectedWeapon);
        Value* v = &values_[objects_[root].firstValue];
        const auto entry = [](uint32_t index) {
            return index == kNone ? Value::Null() : Value::ObjectAt(index);
        };
        // Matched to the class table by position alone. Exchanging two values of the same kind,
        // such as rifle and shotgun ammunition, would compile and save each under the other's
        // name.
        const Value members[kSaveStateMembers] = {entry(pistol),
                                                  entry(shotgun),
                                                  entry(rifle),
                                                  Value::Boolean(s.unlockedPistol),
                                                  Value::Boolean(s.unlockedShotgun),
                                                  Value::Boolean(s.unlockedRIfle),
                                                  Value::Boolean(s.unlockedFlamethrower),
                                                  Value::String(s.currentCheckpoint),
                                                  Value::String(s.currentLevel),
                                                  Value::String(s.previousLevel),
                                                  Value::String(s.currentWorld),
                                                  Value::Boolean(s.isDead),
                                                  Value::ObjectAt(selected),
                                                  Value::Int32(s.totalPistolAmmo),
                                                  Value::Int32(s.totalRifleAmmo),
                                                  Value::Int32(s.totalShotgunAmmo),
                                                  Value::Int32(s.loadedPistolAmmo),
                                                  Value::Int32(s.loadedRifleAmmo),
                                                  Value::Int32(s.loadedShotgunAmmo),
                                                  Value::Single(s.health),
                                                  Value::Boolean(s.isRespawn),
                                                  Value::Int32(s.difficulty)};
        std::copy(std::begin(members), std::end(members), v);
        // The spans cover only what was used. One empty weapon entry saves two objects and six
        // values, leaving 6 of 8 objects and 35 of 41 slots.
        return {Classes(), std::span(objects_.data(), objectCount_),
                std::span(values_.data(), valueCount_), root};
    }

  private:
    static constexpr uint32_t kNone = std::numeric_limits<uint32_t>::max();

    // Reserves one run of slots as long as the class's member list and returns the new object's
    // index. Reserving the whole run at once keeps an object's members contiguous even when nested
    // objects are added before they are filled.
    uint32_t Add(ClassIndex type) {
        objects_[objectCount_] = Object{type, static_cast<uint32_t>(valueCount_), 0, {}};
        valueCount_ += Classes()[type].members.size();
        return static_cast<uint32_t>(objectCount_++);
    }

    uint32_t Enum(WeaponType type) {
        const uint32_t index = Add(kWeaponTypeClass);
        values_[objects_[index].firstValue] = Value::Int32(static_cast<int32_t>(type));
        return index;
    }

    // An empty entry adds no object; the kNone it returns becomes a null member in the root.
    uint32_t Weapon(const std::optional<WeaponStats>& stats) {
        if (!stats) return kNone;
        const uint32_t index = Add(kWeaponStatsClass);
        const uint32_t first = objects_[index].firstValue;
        // The weapon's own five slots are already reserved, so the nested enumeration lands after
        // them and not among them.
        values_[first + 0] = Value::ObjectAt(Enum(stats->weaponType));
        values_[first + 1] = Value::Int32(stats->level);
        values_[first + 2] = Value::Single(stats->damage);
        values_[first + 3] = Value::Int32(stats->magazineSize);
        values_[first + 4] = Value::Single(stats->rateOfFire);
        return index;
    }

    std::array<Object, kObjects> objects_{};
    std::array<Value, kValues> values_{};
    size_t objectCount_ = 0;
    size_t valueCount_ = 0;
};

/// Member names are short: eight bytes at a time, inline, beats a call to memcmp.
inline bool SameName(std::string_view a, std::string_view b) {
    // Equal lengths also keep the reads from b below within its bounds.
    if (a.size() != b.size()) return false;
    size_t i = 0;
    for (; i + 8 <= a.size(); i += 8) {
        // Copying through memcpy allows names at any alignment. "unlockedPistol" has 14
        // characters: one comparison of eight bytes, then six single ones.
        uint64_t x, y;
        std::memcpy(&x, a.data() + i, 8);
        std::memcpy(&y, b.data() + i, 8);
        if (x != y) return false;
    }
    for (; i < a.size(); ++i) {
        if (a[i] != b[i]) return false;
    }
    return true;
}

/// Reads members of one object, reporting a misfit at that object's record.
class MemberReader {
  public:
    MemberReader(const GraphView& graph, const Object& object) : graph_(graph), object_(object) {}

    /// Members are asked for in the file's usual order, so the next one is tried first.
    const Value* Find(std::string_view name) const {
        // A hit moves the cursor on by one, so a file in the usual order needs one comparison per
        // member.
        const auto& members = graph_.ClassOf(object_).members;
        if (next_ < members.size() && SameName(members[next_].name, name)) {
            return &graph_.values[object_.firstValue + next_++];
        }
        // Falls back to a lookup by name and resumes after the member found. If an unknown member
        // sits at index 3 and the wanted one at 4, the cursor moves to 5 and later lookups hit
        // directly again. An absent member leaves the cursor where it was, so the next name is
        // still tried at the right place.
        const Value* found = graph_.Member(object_, name);
        if (found) next_ = static_cast<size_t>(found - &graph_.values[object_.firstValue]) + 1;
        return found;
    }

    void Bool(std::string_view name, bool& field) const {
        const Value* v = Find(name);
        // As in the other readers here, an absent member leaves the field at the value it was
        // constructed with, while a present one of the wrong kind throws.
        if (!v) return;
        if (!v->IsPrimitive(PrimitiveType::Boolean)) Misfit(name, "a Boolean");
        field = v->bits != 0;
    }

    void Int(std::string_view name, int32_t& field) const {
        const Value* v = Find(name);
        if (!v) return;
        field = ToInt32(*v, name);
    }

    void Float(std::string_view name, float& field) const {
        const Value* v = Find(name);
        if (!v) return;
        if (v->IsPrimitive(PrimitiveType::Single)) {
            field = v->AsSingle();
        } else if (v->IsPrimitive(PrimitiveType::Double)) {
            // A double is accepted too and narrowed to float, which may round it.
            field = static_cast<float>(v->AsDouble());
        } else {
            Misfit(name, "a single-precision number");
        }
    }

    void Text(std::string_view name, std::string& field) const {
        const Value* v = Find(name);
        if (!v) return;
        if (v->kind == ValueKind::String) {
            field.assign(v->text);
        } else if (v->IsNull()) {
            // A null string reads as an empty one, so the record does not tell the two apart.
            field.clear();
        } else {
            Misfit(name, "a string");
        }
    }

    /// A nested value record with one integer member "value__", or a plain integer.
    void Enum(std::string_view name, WeaponType& field) const {
        const Value* v = Find(name);
        if (!v) return;
        if (v->kind == ValueKind::Object) {
            const Object& boxed = graph_.objects[v->object];
            const Value* inner = graph_.Member(boxed, "value__");
            if (!inner) Misfit(name, "an enumeration value");
            // Only the 32-bit range is checked. A number that names no weapon is passed on, and
            // the record's accessors answer null for such a type.
            field = static_cast<WeaponType>(ToInt32(*inner, name));
            return;
        }
        field = static_cast<WeaponType>(ToInt32(*v, name));
    }

    void Weapon(std::string_view name, std::optional<WeaponStats>& field) const {
        const Value* v = Find(name);
        if (!v) return;
        if (v->IsNull()) {
            // Null differs from absent: null empties the entry, so HasAllWeaponEntries() turns
            // false, while an absent member keeps the zeroed entry.
            field.reset();
            return;
        }
        if (v->kind != ValueKind::Object) Misfit(name, "a WeaponStats record");
        const Object& object = graph_.objects[v->object];
        // Only the class name is compared, so the record may come from any library.
        if (graph_.ClassOf(object).name != "WeaponStats") Misfit(name, "a WeaponStats record");
        // The nested record gets its own reader, and with it its own cursor and its own offset in
        // error messages.
        const MemberReader stats(graph_, object);
        WeaponStats read;
        stats.Enum("weaponType", read.weaponType);
        stats.Int("level", read.level);
        stats.Float("damage", read.damage);
        stats.Int("magazineSize", read.magazineSize);
        stats.Float("rateOfFire", read.rateOfFire);
        // Assigned only once the whole entry has been read, so a misfit inside it leaves the field
        // untouched.
        field = read;
    }

  private:
    int32_t ToInt32(const Value& v, std::string_view name) const {
        const auto number = v.Integer();
        // The range is tested before the cast, which would otherwise wrap silently: 2147483647
        // passes, 2147483648 is refused.
        if (!number || *number < std::numeric_limits<int32_t>::min() ||
            *number > std::numeric_limits<int32_t>::max()) {
            Misfit(name, "a 32-bit integer");
        }
        return static_cast<int32_t>(*number);
    }

    // Being noreturn, it lets callers use a value straight after their check without an else
    // branch.
    [[noreturn]] void Misfit(std::string_view name, std::string_view expected) const {
        throw NrbfError(object_.offset, nrbf::RecordTypeName(object_.record),
                        "member \"" + std::string(name) + "\" of class \"" +
                            std::string(graph_.ClassOf(object_).name) + "\" is not " +
                            std::string(expected));
    }

    // Held by reference, so a reader must not outlive the graph or the object it reads.
    const GraphView& graph_;
    const Object& object_;
    // Mutable because the reading methods are const; it only speeds up lookups and does not change
    // what they find.
    mutable size_t next_ = 0;
};

// Asks for members in the order of the class table so that the cursor keeps hitting. Another order
// would give the same record, only more slowly.
PlayerSaveState ReadRecord(const GraphView& graph, const Object& root) {
    const MemberReader r(graph, root);
    PlayerSaveState s;
    r.Weapon("pistol", s.pistol);
    r.Weapon("shotgun", s.shotgun);
    r.Weapon("rifle", s.rifle);
    r.Bool("unlockedPistol", s.unlockedPistol);
    r.Bool("unlockedShotgun", s.unlockedShotgun);
    r.Bool("unlockedRIfle", s.unlockedRIfle);
    r.Bool("unlockedFlamethrower", s.unlockedFlamethrower);
    r.Text("currentCheckpoint", s.currentCheckpoint);
    r.Text("currentLevel", s.currentLevel);
    r.Text("previousLevel", s.previousLevel);
    r.Text("currentWorld", s.currentWorld);
    r.Bool("isDead", s.isDead);
    r.Enum("lastSelectedWeapon", s.lastSelectedWeapon);
    r.Int("totalPistolAmmo", s.totalPistolAmmo);
    r.Int("totalRifleAmmo", s.totalRifleAmmo);
    r.Int("totalShotgunAmmo", s.totalShotgunAmmo);
    r.Int("loadedPistolAmmo", s.loadedPistolAmmo);
    r.Int("loadedRifleAmmo", s.loadedRifleAmmo);
    r.Int("loadedShotgunAmmo", s.loadedShotgunAmmo);
    r.Float("health", s.health);
    r.Bool("isRespawn", s.isRespawn);
    r.Int("difficulty", s.difficulty);
    return s;
}

}  // namespace

void PlayerSaveStateCodec::Encode(const PlayerSaveState& state, std::vector<uint8_t>& out) {
    // A new builder for each call, alive until the writer has finished with the view.
    GraphBuilder builder;
    nrbf::NrbfWriter::Write(builder.Build(state), out);
}

std::vector<uint8_t> PlayerSaveStateCodec::Encode(const PlayerSaveState& state) {
    std::vector<uint8_t> out;
    // Room for a typical record without regrowth; a longer one still fits, as the vector grows.
    out.reserve(1024);
    Encode(state, out);
    return out;
}

std::vector<uint8_t> PlayerSaveStateCodec::EncodeNull() {
    return nrbf::NrbfWriter::Write(GraphView{});
}

std::optional<PlayerSaveState> PlayerSaveStateCodec::Decode(std::span<const uint8_t> bytes) {
    // The graph owns what the view and the root refer to, so it stays in scope until the record is
    // built. The record copies its strings and keeps no tie to it.
    const nrbf::Graph graph = nrbf::NrbfReader::Read(bytes);
    // Tested before the root index is dereferenced below; a null graph is a valid answer, not an
    // error.
    if (!graph.root) return std::nullopt;
    const GraphView view = graph.View();
    const Object& root = graph.objects[*graph.root];
    const std::string_view name = view.ClassOf(root).name;
    if (name != "PlayerSaveState") {
        throw NrbfError(root.offset, nrbf::RecordTypeName(root.record),
                        "root class is \"" + std::string(name) + "\", not \"PlayerSaveState\"");
    }
    return ReadRecord(view, root);
}

}  // namespace sb
