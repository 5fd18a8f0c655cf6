#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/nrbf/nrbf_reader.h"
#include "platform/nrbf/nrbf_writer.h"
#include "test_nrbf_bytes.h"

namespace sb::nrbf {
namespace {

// Node (library "A") holds a name, an enumeration Kind (value type, library "B"), a Node
// reference and an Object-typed value; System.Pair is a system class.
struct Fixture {
    std::vector<ClassInfo> classes{
        ClassInfo{"Node",
                  "A",
                  {MemberInfo{"name", BinaryType::String, {}, {}, {}},
                   MemberInfo{"kind", BinaryType::Class, PrimitiveType::None, "Kind", "B"},
                   MemberInfo{"next", BinaryType::Class, PrimitiveType::None, "Node", "A"},
                   MemberInfo{"extra", BinaryType::Object, {}, {}, {}}},
                  false},
        ClassInfo{"Kind",
                  "B",
                  {MemberInfo{"value__", BinaryType::Primitive, PrimitiveType::Int32, {}, {}}},
                  true},
        ClassInfo{"System.Pair",
                  "",
                  {MemberInfo{"x", BinaryType::Primitive, PrimitiveType::Int16, {}, {}}},
                  false},
    };
    // 0: root Node; 1: its Kind; 2: second Node; 3: its Kind; 4: third Node; 5: its Kind;
    // 6: a Pair that the root and the third Node share.
    std::vector<Object> objects{{0, 0}, {1, 4}, {0, 5}, {1, 9}, {0, 10}, {1, 14}, {2, 15}};
    std::vector<Value> values{
        Value::String("same"),
        Value::ObjectAt(1),
        Value::ObjectAt(2),
        Value::ObjectAt(6),
        Value::Int32(3),
        Value::String("same"),
        Value::ObjectAt(3),
        Value::ObjectAt(4),
        Value::Double(2.25),
        Value::Int32(-1),
        Value::String("other"),
        Value::ObjectAt(5),
        Value::Null(),
        Value::ObjectAt(6),
        Value::Int32(0),
        Value{ValueKind::Primitive, PrimitiveType::Int16, 0, static_cast<uint64_t>(-9), {}},
    };
    GraphView View() const { return {classes, objects, values, 0u}; }
};

size_t Count(const std::vector<uint8_t>& bytes, const std::vector<uint8_t>& pattern) {
    size_t n = 0;
    for (auto it = bytes.begin();
         (it = std::search(it, bytes.end(), pattern.begin(), pattern.end())) != bytes.end(); ++it) {
        ++n;
    }
    return n;
}

TEST(NrbfWriter, WritesWhatItsReaderReadsBack) {
    const Fixture f;
    const std::vector<uint8_t> bytes = NrbfWriter::Write(f.View());
    const Graph graph = NrbfReader::Read(bytes);
    const GraphView view = graph.View();
    const Object& root = graph.objects[*graph.root];
    EXPECT_EQ(view.ClassOf(root).library, "A");
    EXPECT_EQ(view.Member(root, "name")->text, "same");
    const Object& kind = graph.objects[view.Member(root, "kind")->object];
    EXPECT_EQ(view.ClassOf(kind).library, "B");
    EXPECT_EQ(view.Member(kind, "value__")->Integer(), 3);
    const Object& pair = graph.objects[view.Member(root, "extra")->object];
    EXPECT_EQ(view.ClassOf(pair).name, "System.Pair");
    EXPECT_EQ(view.Member(pair, "x")->Integer(), -9);
    const Object& second = graph.objects[view.Member(root, "next")->object];
    EXPECT_EQ(view.Member(second, "name")->text, "same");
    EXPECT_EQ(view.Member(second, "extra")->AsDouble(), 2.25);
    const Object& third = graph.objects[view.Member(second, "next")->object];
    EXPECT_EQ(view.Member(third, "name")->text, "other");
    EXPECT_TRUE(view.Member(third, "next")->IsNull());
    // Shared: the third node's "extra" is the same Pair object the root refers to.
    EXPECT_EQ(view.Member(third, "extra")->object, view.Member(root, "extra")->object);
}

TEST(NrbfWriter, LaysRecordsOutAsTheDotNetSerializer) {
    const Fixture f;
    const std::vector<uint8_t> bytes = NrbfWriter::Write(f.View());
    // Header with root id 1, then the libraries of the root's class and of its members' classes,
    // then the root's class record.
    testing::Bytes start;
    start.Header(1).Library(2, "A").Library(3, "B");
    start.Record(RecordType::ClassWithMembersAndTypes).I32(1).Str("Node");
    ASSERT_GE(bytes.size(), start.data.size());
    EXPECT_TRUE(std::equal(start.data.begin(), start.data.end(), bytes.begin()));
    // The equal string is written once; the enumeration class once, later by metadata id.
    EXPECT_EQ(Count(bytes, testing::Bytes{}.Str("same").data), 1u);
    EXPECT_EQ(Count(bytes, testing::Bytes{}.Str("value__").data), 1u);
    // Later objects of a class refer to its first record; the system class has its own kind.
    const Graph graph = NrbfReader::Read(bytes);
    std::vector<RecordType> kinds;
    for (const Object& o : graph.objects) kinds.push_back(o.record);
    const std::vector<RecordType> expected{
        // root, its Kind inline; then in the order first referenced: the second Node and its
        // Kind, the Pair, the third Node and its Kind.
        RecordType::ClassWithMembersAndTypes,
        RecordType::ClassWithMembersAndTypes,
        RecordType::ClassWithId,
        RecordType::ClassWithId,
        RecordType::SystemClassWithMembersAndTypes,
        RecordType::ClassWithId,
        RecordType::ClassWithId};
    EXPECT_EQ(kinds, expected);
    EXPECT_EQ(bytes.back(), static_cast<uint8_t>(RecordType::MessageEnd));
}

TEST(NrbfWriter, WritesANullGraphItsReaderReads) {
    const std::vector<uint8_t> bytes = NrbfWriter::Write(GraphView{});
    testing::Bytes expected;
    expected.Header(0).Record(RecordType::ObjectNull).End();
    EXPECT_EQ(bytes, expected.data);
    EXPECT_FALSE(NrbfReader::Read(bytes).root.has_value());
}

TEST(NrbfWriter, LengthPrefixesLongStrings) {
    for (size_t length : {0u, 127u, 128u, 16383u, 16384u, 2100000u}) {
        const std::string text(length, 'z');
        const std::vector<ClassInfo> classes{
            ClassInfo{"S", "L", {MemberInfo{"t", BinaryType::String, {}, {}, {}}}, false}};
        const std::vector<Object> objects{{0, 0}};
        const std::vector<Value> values{Value::String(text)};
        const auto bytes = NrbfWriter::Write(GraphView{classes, objects, values, 0u});
        const Graph graph = NrbfReader::Read(bytes);
        EXPECT_EQ(graph.values[0].text.size(), length);
    }
}

}  // namespace
}  // namespace sb::nrbf
