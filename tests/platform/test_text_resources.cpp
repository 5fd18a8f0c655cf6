/*
 * Checks how TextResources turns a bare name into the contents of a .json or .txt file. The
 * fixture writes a small tree into a temporary folder, points the resources at its subfolder and
 * captures the log, so a test can compare both the returned text and the warnings. A load that
 * succeeds must log nothing; one that fails must give nullopt and exactly one warning.
 */
#include <gtest/gtest.h>

#include <string>

#include "platform/core/log.h"
#include "platform/core/text_resources.h"
#include "support/test_engine.h"

namespace sb {
namespace {

class TextResourcesTest : public ::testing::Test {
  protected:
    void SetUp() override {
        folder.Write("secret.json", "outside the resources");
        folder.Write("resources/WeaponDictionary.json", R"({"Pistol": {}})");
        folder.Write("resources/Notes.txt", "plain text");
        folder.Write("resources/Both.json", "json wins");
        folder.Write("resources/Both.txt", "txt loses");
        folder.Write("resources/Empty.json", "");
        folder.Write("resources/v1.2-final_B.txt", "dotted");
        folder.Write("resources/.hidden.json", "hidden");
        // A directory whose name ends in .json: the bare name Folder matches an existing path, but
        // not a file.
        std::filesystem::create_directories(folder.Path() / "resources" / "Folder.json");
    }
    // Stands before resources, which takes its path from it; members are initialised in the order
    // of declaration.
    testing::TempFolder folder;
    TextResources resources{folder.Path() / "resources"};
    LogCapture log;
};

TEST_F(TextResourcesTest, LoadsJsonElseTxtByName) {
    EXPECT_EQ(resources.Load("WeaponDictionary"), R"({"Pistol": {}})");
    EXPECT_EQ(resources.Load("Notes"), "plain text");
    EXPECT_EQ(resources.Load("Both"), "json wins");
    EXPECT_EQ(resources.Load("Empty"), "");
    EXPECT_EQ(resources.Load("v1.2-final_B"), "dotted");
    EXPECT_EQ(log.Lines().size(), 0u);
}

TEST_F(TextResourcesTest, AnythingButAPlainNameOfAFileThereIsNotFound) {
    // The explicit length 7 keeps the null byte and the x behind it; without it the string would
    // end at Notes, a file that exists.
    const std::string names[] = {"../secret",
                                 "resources/../secret",
                                 (folder.Path() / "secret").string(),
                                 "",
                                 ".hidden",
                                 "..",
                                 "a/b",
                                 "a\\b",
                                 "With Space",
                                 std::string("Notes\0x", 7),
                                 "Folder",
                                 "Missing",
                                 "weapondictionary",
                                 "Notes.txt"};
    for (const auto& name : names) {
        log.Clear();
        EXPECT_EQ(resources.Load(name), std::nullopt) << name;
        EXPECT_EQ(log.Count(LogLevel::Warning), 1) << name;
    }
}

TEST_F(TextResourcesTest, MissingFolderFindsNothing) {
    TextResources nowhere(folder.Path() / "absent");
    EXPECT_EQ(nowhere.Load("WeaponDictionary"), std::nullopt);
    EXPECT_EQ(log.Count(LogLevel::Warning), 1);
}

}  // namespace
}  // namespace sb
