/*
 * Checks that scene text becomes the right tree of SceneValue nodes and that results and errors
 * agree with the JSON library. A hand-written document pins down the lookups, a set of damaged
 * texts compares error messages, and the last test reads each text twice, once by default and once
 * through the library alone. ExpectSame then walks both trees side by side from their roots, while
 * the two documents that produced them are still alive.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <nlohmann/json.hpp>
#include <string>
#include <utility>
#include <vector>

#include "platform/scene/scene_document.h"
#include "platform/scene/scene_value.h"

namespace sb {
namespace {

// The loader walks an object's members in key order and takes the last of a key written twice,
// as it did over the JSON library's own tree; numbers keep the kind they were written as.
TEST(SceneDocument, MembersInKeyOrderTheLastOfATwiceWrittenKeyAndNumbersAsWritten) {
    const SceneDocument document(R"({"b": 1, "a": [true, null, "x", {}], /* note */ "b": -2,
        "big": 18446744073709551615, "f": 1.5, "c": {"z": 0, "y": "é"}})");
    const SceneValue root = document.Root();
    ASSERT_TRUE(root.IsObject());
    // Six members are written but b appears twice, so five remain.
    ASSERT_EQ(root.Size(), 5u);
    const char* keys[] = {"a", "b", "big", "c", "f"};
    for (size_t i = 0; i < 5; ++i) EXPECT_EQ(root.KeyAt(i), keys[i]);
    EXPECT_EQ(root.Find("b").Integer(), -2);
    // This is 2^64 - 1, too large for a signed 64-bit integer, so it must keep the unsigned kind
    // and not turn into a float.
    EXPECT_EQ(root.Find("big").GetKind(), SceneValue::Kind::kUnsigned);
    EXPECT_TRUE(root.Find("big").IsInteger());
    // The nearest double is 2^64, and the literal rounds to the same value, so exact equality
    // holds.
    EXPECT_EQ(root.Find("big").Number(), 18446744073709551615.0);
    EXPECT_TRUE(root.Find("f").IsFloat());
    EXPECT_EQ(root.Find("f").Number(), 1.5);
    const SceneValue list = root.Find("a");
    ASSERT_EQ(list.Size(), 4u);
    EXPECT_TRUE(list.At(0).Bool());
    EXPECT_TRUE(list.At(1).IsNull());
    EXPECT_EQ(list.At(2).Text(), "x");
    EXPECT_TRUE(list.At(3).IsObject());
    EXPECT_EQ(list.At(3).Size(), 0u);
    EXPECT_EQ(root.Find("c").KeyAt(0), "y");
    EXPECT_EQ(root.Find("c").Find("y").Text(), "é");
    // A failed lookup gives a value that tests false and does not throw; asking an array for a key
    // behaves the same way.
    EXPECT_FALSE(root.Find("missing"));
    EXPECT_FALSE(list.Find("a"));
    EXPECT_EQ(SceneValue().Size(), 0u);
}

// A damaged file is refused with the JSON library's own words, as before.
TEST(SceneDocument, TextThatIsNoJsonFailsAsTheJsonLibraryWouldSay) {
    for (const char* text : {"", "{", R"({"a": })", R"({"a": 1} x)", "[1e999]", R"({"a": "\u")",
                             "[1, 2,]", "/* open"}) {
        SCOPED_TRACE(text);
        std::string expected;
        try {
            // The last argument lets the library accept comments, so the final text fails because
            // its comment is never closed, not because it has one.
            const nlohmann::json tree =
                nlohmann::json::parse(std::string(text), nullptr, true, true);
            ADD_FAILURE() << "the JSON library accepted " << tree.dump();
        } catch (const nlohmann::json::exception& e) {
            // Taken from the library at run time, so the expected wording follows whichever
            // version is linked.
            expected = e.what();
        }
        ASSERT_FALSE(expected.empty());
        try {
            SceneDocument document(text);
            ADD_FAILURE() << "accepted";
        } catch (const nlohmann::json::exception& e) {
            // An exception of another type would escape this handler and fail the test, so the
            // type has to match as well as the text.
            EXPECT_EQ(e.what(), expected);
        }
    }
}

/// The same tree: kinds, values, keys and order.
void ExpectSame(SceneValue quick, SceneValue library, const std::string& where) {
    // The accessors below are picked by the kind of one tree and used on both, so the kinds must
    // agree first. A failed ASSERT leaves just this call; the caller goes on with the next child.
    ASSERT_EQ(quick.GetKind(), library.GetKind()) << where;
    switch (quick.GetKind()) {
        case SceneValue::Kind::kBool:
            EXPECT_EQ(quick.Bool(), library.Bool()) << where;
            break;
        case SceneValue::Kind::kInteger:
        case SceneValue::Kind::kUnsigned:
            EXPECT_EQ(quick.Integer(), library.Integer()) << where;
            break;
        case SceneValue::Kind::kFloat:
            // Exact on purpose: both readers must round a decimal to the same double.
            EXPECT_EQ(quick.Number(), library.Number()) << where;
            break;
        case SceneValue::Kind::kString:
            EXPECT_EQ(quick.Text(), library.Text()) << where;
            break;
        case SceneValue::Kind::kArray:
        case SceneValue::Kind::kObject:
            // Guards the loop, which indexes both trees by the size of the first.
            ASSERT_EQ(quick.Size(), library.Size()) << where;
            for (size_t i = 0; i < quick.Size(); ++i) {
                if (quick.IsArray()) {
                    ExpectSame(quick.At(i), library.At(i), where + "[" + std::to_string(i) + "]");
                } else {
                    ASSERT_EQ(quick.KeyAt(i), library.KeyAt(i)) << where;
                    ExpectSame(quick.ValueAt(i), library.ValueAt(i),
                               where + "." + std::string(quick.KeyAt(i)));
                }
            }
            break;
        case SceneValue::Kind::kNull:
            break;
    }
}

// Scene files are read by a quick reader that hands what it does not know to the JSON library's:
// both must give the same tree, on every file of the game and on the corners of the grammar.
TEST(SceneDocument, TheQuickReaderReadsAsTheJsonLibrary) {
    // The numbers lie on the borders between kinds: 9223372036854775807 is the largest signed
    // 64-bit value, the next one up needs the unsigned kind, and 18446744073709551616 fits
    // neither. 1e-400 is too small for a double. The escaped keys check that sorting and replacing
    // duplicates work on decoded text, where "b\n" occurs twice.
    std::vector<std::pair<std::string, std::string>> texts = {
        {"escapes", R"(["a\"b\\c\/d\b\f\n\r\t", "\u00e9\ud83d\ude00", "é"])"},
        {"escaped keys", R"({"b\n": 1, "a\t": 2, "a": 3, "b\n": 4, "a\t\"": 5})"},
        {"numbers",
         "[0, -0, 1, -1, 9223372036854775807, -9223372036854775808, "
         "9223372036854775808, 18446744073709551615, 18446744073709551616, "
         "-9223372036854775809, 0.1, 1e-7, 2.5E+3, 1e-400, -1.7976931348623157e308]"},
        {"comments", "// head\n{ /* a */ \"a\" /* b */ : // c\r [ 1 /**/ , 2 ] } // tail"},
        {"nesting", std::string(500, '[') + std::string(500, ']')},
        {"empties", R"({"": {}, "b": [], "c": [{}, []], "d": ""})"},
        {"spaces", " \t\r\n{ \"a\" : true , \"b\" : false , \"c\" : null } \n"},
    };
    for (const auto* folder : {"scenes", "templates"}) {
        for (const auto& entry : std::filesystem::directory_iterator(
                 std::filesystem::path(STRAINBREAKER_SOURCE_DIR) / "assets" / folder)) {
            // Binary mode hands over the bytes as stored, line endings included.
            std::ifstream in(entry.path(), std::ios::binary);
            texts.emplace_back(entry.path().filename().string(),
                               std::string(std::istreambuf_iterator<char>(in), {}));
        }
    }
    // Seven texts are written above, so at least fourteen must come from the folders; an empty or
    // wrong folder cannot pass unnoticed.
    ASSERT_GT(texts.size(), 20u);
    for (const auto& [name, text] : texts) {
        SCOPED_TRACE(name);
        const SceneDocument quick(text);
        const SceneDocument library(text, SceneDocument::Reading::kLibraryOnly);
        ExpectSame(quick.Root(), library.Root(), name);
    }
}

}  // namespace
}  // namespace sb
