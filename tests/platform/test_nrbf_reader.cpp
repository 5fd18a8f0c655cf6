/*
 * Feeds hand-made byte streams to NrbfReader and checks the graph it returns or the error it
 * throws. BoxHeader supplies a root class whose four member values each test appends itself, and
 * ErrorOf turns a rejected input into its message. The good inputs cover references, null runs and
 * primitive widths; the bad ones cover truncation, wrong ids, cycles, nesting depth and excessive
 * size.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/nrbf/nrbf_error.h"
#include "platform/nrbf/nrbf_reader.h"
#include "platform/nrbf/nrbf_writer.h"
#include "test_nrbf_bytes.h"

namespace sb::nrbf {
namespace {

using testing::Bytes;

/// A root class "Box" (library 2) with members: a string, an Object-typed member, a Class
/// member and an Int32, as the fixture for hand-made member values.
Bytes BoxHeader(std::string_view library = "Any.Library, Version=1.2.3.4") {
    Bytes b;
    // The library comes before the class, because the class record refers to it by id.
    b.Header().Library(2, library);
    b.Record(RecordType::ClassWithMembersAndTypes).I32(1).Str("Box").I32(4);
    b.Str("label").Str("payload").Str("child").Str("count");
    // Kinds are listed for all members first, and the details follow only for kinds that have
    // some: a type name and library id for the Class member, a primitive type for the Primitive
    // one.
    b.Type(BinaryType::String)
        .Type(BinaryType::Object)
        .Type(BinaryType::Class)
        .Type(BinaryType::Primitive);
    b.Str("Box").I32(2).Prim(PrimitiveType::Int32);
    // The library id of the root class itself ends the record. The next bytes must be the values
    // of label, payload, child and count, in that order.
    b.I32(2);
    return b;
}

// Gives an empty string when the input is accepted. `offset` is written only on an error, so a
// caller's starting value shows when none was reported. Other exception types pass through and
// fail the test.
std::string ErrorOf(const std::vector<uint8_t>& bytes, size_t* offset = nullptr) {
    try {
        NrbfReader::Read(bytes);
    } catch (const NrbfError& e) {
        if (offset) *offset = e.Offset();
        return e.what();
    }
    return "";
}

TEST(NrbfReader, ReadsMembersInFileOrderWithReferencesBothWays) {
    // label: a string; payload: a reference back to that string; child: a reference forward to
    // object 5, written after the root; count: 7. Object 5 is a Box by metadata id.
    Bytes b = BoxHeader();
    b.Record(RecordType::BinaryObjectString).I32(3).Str("héllo wörld");
    b.Record(RecordType::MemberReference).I32(3);
    b.Record(RecordType::MemberReference).I32(5);
    b.I32(7);
    // Reuses the names and types of object 1, so only the four values follow.
    b.Record(RecordType::ClassWithId).I32(5).I32(1);
    b.Record(RecordType::ObjectNull);
    // An Object-typed member does not fix the type of its value, so the value names its own.
    b.Record(RecordType::MemberPrimitiveTyped).Prim(PrimitiveType::Double);
    const double half = 0.5;
    int64_t bits;
    std::memcpy(&bits, &half, 8);
    // The low half goes first. 0.5 is 0x3FE0000000000000, so this writes 0 and then 0x3FE00000.
    b.I32(static_cast<int32_t>(bits)).I32(static_cast<int32_t>(bits >> 32));
    b.Record(RecordType::ObjectNull);
    // `count` is declared as Int32 in the class, so its value stands bare, with no record kind in
    // front.
    b.I32(-3);
    b.End();
    // Reading has to stop at the end record and ignore these bytes.
    for (int i = 0; i < 10; ++i) b.U8(0xEE);  // left behind by a longer older file

    const Graph graph = NrbfReader::Read(b.data);
    const GraphView view = graph.View();
    ASSERT_TRUE(graph.root);
    const Object& root = graph.objects[*graph.root];
    const ClassInfo& box = view.ClassOf(root);
    EXPECT_EQ(box.name, "Box");
    EXPECT_EQ(box.library, "Any.Library, Version=1.2.3.4");
    ASSERT_EQ(box.members.size(), 4u);
    EXPECT_EQ(box.members[3].name, "count");
    EXPECT_EQ(view.Member(root, "label")->text, "héllo wörld");
    // A reference to a string reads as the text itself, not as an object.
    EXPECT_EQ(view.Member(root, "payload")->text, "héllo wörld");
    EXPECT_EQ(view.Member(root, "count")->Integer(), 7);
    const Value* child = view.Member(root, "child");
    // The forward reference has become an index into graph.objects, whatever id the stream used.
    ASSERT_EQ(child->kind, ValueKind::Object);
    const Object& inner = graph.objects[child->object];
    EXPECT_EQ(view.ClassOf(inner).name, "Box");
    EXPECT_TRUE(view.Member(inner, "label")->IsNull());
    EXPECT_DOUBLE_EQ(view.Member(inner, "payload")->AsDouble(), 0.5);
    EXPECT_EQ(view.Member(inner, "count")->Integer(), -3);
}

TEST(NrbfReader, ReadsClassesWithoutMemberTypesSystemClassesAndNullRuns) {
    Bytes b;
    b.Header().Library(2, "L");
    // Members without types: every value is a record.
    b.Record(RecordType::ClassWithMembers).I32(1).Str("Loose").I32(5);
    b.Str("a").Str("b").Str("c").Str("d").Str("e").I32(2);
    b.Record(RecordType::MemberPrimitiveTyped).Prim(PrimitiveType::Int32).I32(42);
    // Fills b and c from a one-byte count. The next record has a four-byte count and fills d,
    // which leaves the class below for e: 1 + 2 + 1 + 1 = 5 members.
    b.Record(RecordType::ObjectNullMultiple256).U8(2);
    b.Record(RecordType::ObjectNullMultiple).I32(1);
    // A library announced in the middle of the values, just before the class that needs it.
    b.Library(4, "Other");
    // A system class record has no library id, so the name read back for its library must be
    // empty.
    b.Record(RecordType::SystemClassWithMembers).I32(3).Str("System.Thing").I32(1).Str("x");
    b.Record(RecordType::MemberPrimitiveTyped).Prim(PrimitiveType::Boolean).U8(1);
    b.End();

    const Graph graph = NrbfReader::Read(b.data);
    const GraphView view = graph.View();
    const Object& root = graph.objects[*graph.root];
    const auto values = view.ValuesOf(root);
    EXPECT_EQ(values[0].Integer(), 42);
    EXPECT_TRUE(values[1].IsNull());
    EXPECT_TRUE(values[2].IsNull());
    EXPECT_TRUE(values[3].IsNull());
    ASSERT_EQ(values[4].kind, ValueKind::Object);
    const Object& thing = graph.objects[values[4].object];
    EXPECT_EQ(view.ClassOf(thing).name, "System.Thing");
    EXPECT_TRUE(view.ClassOf(thing).library.empty());
    EXPECT_TRUE(view.Member(thing, "x")->IsPrimitive(PrimitiveType::Boolean));
}

TEST(NrbfReader, ReadsEveryPrimitiveWidth) {
    Bytes b;
    b.Header().Library(2, "L");
    const PrimitiveType types[] = {
        PrimitiveType::Boolean, PrimitiveType::Byte,   PrimitiveType::SByte,
        PrimitiveType::Int16,   PrimitiveType::UInt16, PrimitiveType::Int32,
        PrimitiveType::UInt32,  PrimitiveType::Int64,  PrimitiveType::Char,
        PrimitiveType::Decimal, PrimitiveType::Single, PrimitiveType::DateTime};
    const int count = std::size(types);
    b.Record(RecordType::ClassWithMembersAndTypes).I32(1).Str("P").I32(count);
    // The record groups its description by column: all names, then all kinds, then all primitive
    // types, so three loops are needed rather than one per member.
    for (int i = 0; i < count; ++i) b.Str(std::string(1, static_cast<char>('a' + i)));
    for (int i = 0; i < count; ++i) b.Type(BinaryType::Primitive);
    for (PrimitiveType t : types) b.Prim(t);
    b.I32(2);
    // The values stand one after another without kind bytes, so a single wrong width would shift
    // all that follow. Multi-byte numbers have the low byte first: 0x00 0x80 is 0x8000, which is
    // -32768 as an Int16.
    b.U8(1).U8(200).U8(0xFF);                // true, 200, -1
    b.U8(0x00).U8(0x80).U8(0xFF).U8(0xFF);   // -32768, 65535
    b.I32(-5).I32(-1);                       // -5, 4294967295
    // An Int64 in two halves: the low one is 0xFFFFFFFE, and the high one is all ones to carry the
    // sign.
    b.I32(-2).I32(-1);                       // -2
    // A Char is stored as UTF-8 with no length in front, here three bytes, so the reader has to
    // tell its width from the first byte.
    b.U8(0xE4).U8(0xB8).U8(0x96);            // '世'
    b.Str("79228162514264337593543950335");  // a decimal travels as text
    b.F32(1.5f);
    b.I32(123).I32(0);
    b.End();

    const Graph graph = NrbfReader::Read(b.data);
    const auto v = graph.View().ValuesOf(graph.objects[*graph.root]);
    EXPECT_EQ(v[0].bits, 1u);
    EXPECT_EQ(v[1].Integer(), 200);
    EXPECT_EQ(v[2].Integer(), -1);
    EXPECT_EQ(v[3].Integer(), -32768);
    EXPECT_EQ(v[4].Integer(), 65535);
    EXPECT_EQ(v[5].Integer(), -5);
    EXPECT_EQ(v[6].Integer(), 4294967295LL);
    EXPECT_EQ(v[7].Integer(), -2);
    EXPECT_EQ(v[8].text, "世");
    EXPECT_EQ(v[9].text, "79228162514264337593543950335");
    EXPECT_FLOAT_EQ(v[10].AsSingle(), 1.5f);
    // The 64 bits of a DateTime are compared raw, without turning them into a date.
    EXPECT_EQ(v[11].bits, 123u);
}

TEST(NrbfReader, ReadsANullGraph) {
    Bytes b;
    // Root id 0 goes with a null graph: there is no object to look for.
    b.Header(0).Record(RecordType::ObjectNull).End();
    EXPECT_FALSE(NrbfReader::Read(b.data).root.has_value());
}

TEST(NrbfReader, EveryTruncationIsAnErrorInsideTheInput) {
    Bytes b = BoxHeader();
    // 200 characters need a two-byte length, so some cuts fall inside the length as well as inside
    // the text.
    b.Record(RecordType::BinaryObjectString).I32(3).Str(std::string(200, 's'));
    b.Record(RecordType::ObjectNull);
    b.Record(RecordType::MemberReference).I32(5);
    b.I32(7);
    b.Record(RecordType::ClassWithId).I32(5).I32(1);
    b.Record(RecordType::MemberReference).I32(3);
    b.Record(RecordType::ObjectNull).Record(RecordType::ObjectNull).I32(1);
    b.End();
    // The whole input must be good, or the errors below would prove nothing about the cuts.
    ASSERT_NO_THROW(NrbfReader::Read(b.data));
    for (size_t length = 0; length < b.data.size(); ++length) {
        const std::vector<uint8_t> prefix(b.data.begin(), b.data.begin() + length);
        // Larger than any prefix here, so the offset check fails if no error position was filled
        // in.
        size_t offset = 99999;
        const std::string error = ErrorOf(prefix, &offset);
        EXPECT_FALSE(error.empty()) << "prefix of " << length << " bytes was accepted";
        EXPECT_LE(offset, length) << error;
    }
}

// One malformed stream for RejectsBadInputNamingOffsetAndRecord, with a name that is shown when
// its case fails.
struct BadInput {
    const char* name;
    std::vector<uint8_t> bytes;
    const char* expected;  // part of the message: record kind and problem
};

std::vector<BadInput> BadInputs() {
    std::vector<BadInput> cases;
    // Takes the builder by value because the chains return a reference to a temporary; the copy
    // can then give up its bytes.
    const auto add = [&](const char* name, Bytes b, const char* expected) {
        cases.push_back({name, std::move(b.data), expected});
    };
    add("empty", Bytes{}, "SerializedStreamHeader");
    add("not a header", Bytes{}.U8(0x42).I32(1).I32(-1).I32(1).I32(0),
        "not a serialization header");
    add("version 2",
        Bytes{}.Record(RecordType::SerializedStreamHeader).I32(1).I32(-1).I32(2).I32(0),
        "unsupported format version 2.0");
    add("unknown record kind", Bytes{}.Header().U8(0x2A), "unknown record kind 42");
    add("array record", Bytes{}.Header().Record(RecordType::ArraySinglePrimitive).I32(1).I32(1),
        "unsupported ArraySinglePrimitive");
    add("no message end", Bytes{}.Header(0).Record(RecordType::ObjectNull), "input ends");
    // The three length bytes decode to 2^21 - 1 = 2097151, far more than is left. The record
    // starts right after the 17-byte header, hence "byte 17".
    add("string longer than input",
        Bytes{}.Header().Record(RecordType::BinaryObjectString).I32(1).U8(0xFF).U8(0xFF).U8(0x7F),
        "BinaryObjectString at byte 17: input ends");
    // Each byte carries seven bits, so five cover more than 31. A fifth byte that still asks for
    // another one can only be wrong.
    add("length prefix beyond 31 bits",
        Bytes{}
            .Header()
            .Record(RecordType::BinaryObjectString)
            .I32(1)
            .U8(0x80)
            .U8(0x80)
            .U8(0x80)
            .U8(0x80)
            .U8(0x80)
            .U8(0x01),
        "string length beyond 2^31");
    // 0x7FFFFFF0 is 2147483632. The count has to be compared with the bytes left before room is
    // made for that many members.
    add("member count beyond input",
        Bytes{}
            .Header()
            .Library(2, "L")
            .Record(RecordType::ClassWithMembersAndTypes)
            .I32(1)
            .Str("C")
            .I32(0x7FFFFFF0),
        "count 2147483632 is beyond the bytes left");
    add("negative member count",
        Bytes{}
            .Header()
            .Library(2, "L")
            .Record(RecordType::ClassWithMembers)
            .I32(1)
            .Str("C")
            .I32(-1),
        "negative count");
    // With zero members, the library id 9 follows the count directly.
    add("undefined library",
        Bytes{}.Header().Record(RecordType::ClassWithMembers).I32(1).Str("C").I32(0).I32(9),
        "library id 9 was not defined");
    add("unknown metadata id", Bytes{}.Header().Record(RecordType::ClassWithId).I32(1).I32(77),
        "metadata id 77");
    // Everything else in the stream is complete, because an id may be defined after it is used and
    // the reader can judge the reference only once it has seen the rest.
    add("dangling reference",
        BoxHeader()
            .Record(RecordType::MemberReference)
            .I32(42)
            .Record(RecordType::ObjectNull)
            .Record(RecordType::ObjectNull)
            .I32(0)
            .End(),
        "MemberReference: reference to undefined object id 42");
    add("root missing", Bytes{}.Header(5).End(), "root object id 5");
    {
        // The root's child refers back to the root.
        Bytes b = BoxHeader();
        b.Record(RecordType::ObjectNull)
            .Record(RecordType::ObjectNull)
            .Record(RecordType::MemberReference)
            .I32(3)
            .I32(0);
        // Object 3 points back through its own child, so the chain runs 1, 3, 1.
        b.Record(RecordType::ClassWithId).I32(3).I32(1);
        b.Record(RecordType::ObjectNull)
            .Record(RecordType::ObjectNull)
            .Record(RecordType::MemberReference)
            .I32(1)
            .I32(0);
        b.End();
        add("cycle", std::move(b), "cyclic graph");
    }
    {
        Bytes b = BoxHeader();
        b.Record(RecordType::BinaryObjectString).I32(1).Str("x");  // id 1 is the root's
        b.Record(RecordType::ObjectNull).Record(RecordType::ObjectNull).I32(0).End();
        add("duplicate id", std::move(b), "object id 1 defined twice");
    }
    // The run covers five members, but Box has only four.
    add("null run past the members",
        BoxHeader().Record(RecordType::ObjectNullMultiple256).U8(5).I32(0).End(),
        "null run does not fit");
    add("bad primitive in member types",
        Bytes{}
            .Header()
            .Library(2, "L")
            .Record(RecordType::ClassWithMembersAndTypes)
            .I32(1)
            .Str("C")
            .I32(1)
            .Str("m")
            .Type(BinaryType::Primitive)
            .U8(4)
            .I32(2),
        "primitive type 4");
    {
        // Inline class records nested deeper than the bound: each is a Box in its "child".
        Bytes b = BoxHeader();
        // Opens kMaxDepth + 2 records inside the root, each in the `child` place of the one
        // before. Their counts are never written, since the depth error has to come before the
        // reader gets that far. The negative ids -10, -11 and so on keep clear of the root's id 1.
        for (int depth = 0; depth <= NrbfReader::kMaxDepth + 1; ++depth) {
            b.Record(RecordType::ObjectNull).Record(RecordType::ObjectNull);
            b.Record(RecordType::ClassWithId).I32(-(depth + 10)).I32(1);
        }
        add("nested too deeply", std::move(b), "nested too deeply");
    }
    return cases;
}

TEST(NrbfReader, RejectsBadInputNamingOffsetAndRecord) {
    for (const BadInput& c : BadInputs()) {
        SCOPED_TRACE(c.name);
        const std::string error = ErrorOf(c.bytes);
        EXPECT_NE(error.find(c.expected), std::string::npos) << "message: " << error;
        // Searching backwards from position 0 can match only at the start, so this checks that the
        // message begins with its byte position.
        EXPECT_EQ(error.rfind("byte ", 0), 0u) << "message: " << error;
    }
}

TEST(NrbfReader, ManyObjectsOfAWideClassStayWithinTheInputBudget) {
    // One class of 200 members, then objects of it whose members are one null run each: cheap
    // in bytes, expensive in values. The reader must refuse instead of allocating without end.
    Bytes b;
    b.Header().Library(2, "L");
    b.Record(RecordType::ClassWithMembers).I32(1).Str("Wide").I32(200);
    for (int i = 0; i < 200; ++i) b.Str("m");
    b.I32(2).Record(RecordType::ObjectNullMultiple256).U8(200);
    // Each object takes 9 bytes for the class record and 2 for the null run, yet stands for 200
    // values. 500 of them are 5500 bytes that ask for 100000 values.
    for (int i = 0; i < 500; ++i)
        b.Record(RecordType::ClassWithId)
            .I32(i + 2)
            .I32(1)
            .Record(RecordType::ObjectNullMultiple256)
            .U8(200);
    b.End();
    // Names the budget error in particular, so that a rejection for some other reason does not
    // pass.
    EXPECT_NE(ErrorOf(b.data).find("more member values than the input can hold"),
              std::string::npos);
}

}  // namespace
}  // namespace sb::nrbf
