#include <gtest/gtest.h>

#include <bit>
#include <climits>
#include <cmath>
#include <fstream>
#include <limits>
#include <nlohmann/json.hpp>
#include <string>

#include "platform/core/log.h"
#include "platform/core/preference_store.h"
#include "support/test_engine.h"

namespace sb {
namespace {

std::string ReadFile(const std::filesystem::path& file) {
    std::ifstream stream(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(stream), std::istreambuf_iterator<char>()};
}

class PreferenceStoreTest : public ::testing::Test {
  protected:
    std::filesystem::path File() const { return folder.Path() / "preferences.json"; }
    testing::TempFolder folder;
    LogCapture log;
};

TEST_F(PreferenceStoreTest, ValuesSurviveReopeningExactly) {
    const float floats[] = {0.1f,
                            -0.0f,
                            1.0f / 3.0f,
                            std::numeric_limits<float>::max(),
                            std::numeric_limits<float>::denorm_min(),
                            std::numeric_limits<float>::infinity(),
                            -std::numeric_limits<float>::infinity(),
                            std::numeric_limits<float>::quiet_NaN()};
    const std::string text = "quote \" slash \\ line\nbreak \xC3\xA9 and \x01";
    {
        PreferenceStore store(File());
        for (size_t i = 0; i < std::size(floats); ++i)
            store.SetFloat("f" + std::to_string(i), floats[i]);
        store.SetInt("min", INT_MIN);
        store.SetInt("max", INT_MAX);
        store.SetString("text", text);
        store.SetString("", "empty key");
    }
    PreferenceStore reopened(File());
    for (size_t i = 0; i < std::size(floats); ++i) {
        EXPECT_EQ(std::bit_cast<uint32_t>(reopened.GetFloat("f" + std::to_string(i))),
                  std::bit_cast<uint32_t>(floats[i]))
            << i;
    }
    EXPECT_EQ(reopened.GetInt("min"), INT_MIN);
    EXPECT_EQ(reopened.GetInt("max"), INT_MAX);
    EXPECT_EQ(reopened.GetString("text"), text);
    EXPECT_EQ(reopened.GetString(""), "empty key");
    EXPECT_EQ(log.Lines().size(), 0u);
    EXPECT_FALSE(std::filesystem::exists(File().string() + ".tmp"));
}

TEST_F(PreferenceStoreTest, KeyHoldsOneTypeAndOtherTypesReadAsDefault) {
    PreferenceStore store(File());
    EXPECT_FALSE(store.HasKey("Volume"));
    EXPECT_EQ(store.GetFloat("Volume", 0.8f), 0.8f);
    EXPECT_EQ(store.GetInt("World1"), 0);
    EXPECT_EQ(store.GetString("Name", "none"), "none");

    store.SetFloat("Volume", 0.5f);
    EXPECT_TRUE(store.HasKey("Volume"));
    EXPECT_EQ(store.GetFloat("Volume", 0.8f), 0.5f);
    EXPECT_EQ(store.GetInt("Volume", 7), 7);
    EXPECT_EQ(store.GetString("Volume", "d"), "d");

    store.SetInt("Volume", 2);  // a write of another type replaces the value
    EXPECT_EQ(store.GetInt("Volume"), 2);
    EXPECT_EQ(store.GetFloat("Volume", -1.0f), -1.0f);
}

TEST_F(PreferenceStoreTest, EveryChangeIsWrittenThroughInTheDocumentedFormat) {
    PreferenceStore store(File());
    store.SetInt("World1", 3);
    store.SetFloat("Volume", 0.75f);
    store.SetString("Name", "abc");
    const auto written = nlohmann::json::parse(ReadFile(File()));
    const auto expected = nlohmann::json::parse(R"({
        "World1": {"type": "int", "value": 3},
        "Volume": {"type": "float", "value": 0.75},
        "Name": {"type": "string", "value": "abc"}})");
    EXPECT_EQ(written, expected);

    store.DeleteKey("Volume");
    store.DeleteKey("absent");
    EXPECT_FALSE(PreferenceStore(File()).HasKey("Volume"));
    EXPECT_EQ(PreferenceStore(File()).GetInt("World1"), 3);

    store.DeleteAll();
    EXPECT_FALSE(store.HasKey("World1"));
    EXPECT_FALSE(PreferenceStore(File()).HasKey("World1"));
    EXPECT_EQ(log.Lines().size(), 0u);
}

TEST_F(PreferenceStoreTest, MissingFileIsAnEmptyStoreWithoutComplaint) {
    PreferenceStore store(File());
    EXPECT_FALSE(store.HasKey("World1"));
    EXPECT_EQ(store.File(), File());
    EXPECT_FALSE(std::filesystem::exists(File()));  // nothing is written until a change
    EXPECT_EQ(log.Lines().size(), 0u);
}

TEST_F(PreferenceStoreTest, DamagedFileGivesEmptyStoreOneErrorAndIsKeptAside) {
    // Far larger or deeper than preferences ever are counts as damaged too, rather than being
    // held in memory and rewritten whole on every change.
    const std::string huge =
        R"({"World1": {"type": "string", "value": ")" + std::string(2 << 20, 'x') + R"("}})";
    const std::string deep = std::string(100000, '[') + std::string(100000, ']');
    const std::string damaged[] = {
        huge,
        deep,
        "",
        "{\"World1\": {\"type\": \"int\", \"value\": 3}",  // cut short
        "[1, 2]",
        R"({"World1": 3})",
        R"({"World1": {"type": "int", "value": "three"}})",
        R"({"World1": {"type": "int", "value": 1e20}})",
        R"({"World1": {"type": "int", "value": 4294967296}})",
        R"({"World1": {"type": "int", "value": 2.5}})",
        R"({"Volume": {"type": "float", "value": "loud"}})",
        R"({"Name": {"type": "string", "value": 5}})",
        R"({"World1": {"type": "long", "value": 3}})",
        R"({"World1": {"value": 3}})",
    };
    for (const std::string& text : damaged) {
        SCOPED_TRACE(text.substr(0, 60));
        std::filesystem::remove_all(folder.Path());
        std::filesystem::create_directories(folder.Path());
        folder.Write("preferences.json", text);
        log.Clear();

        PreferenceStore store(File());
        EXPECT_FALSE(store.HasKey("World1"));
        ASSERT_EQ(log.Lines().size(), 1u);
        EXPECT_EQ(log.Count(LogLevel::Error), 1);
        EXPECT_TRUE(log.Contains(LogLevel::Error, File().string()));
        EXPECT_EQ(ReadFile(File().string() + ".damaged"), text);

        store.SetInt("World1", 1);  // the store goes on with a fresh file
        EXPECT_EQ(PreferenceStore(File()).GetInt("World1"), 1);
    }
}

TEST_F(PreferenceStoreTest, EarlierDamagedCopiesAreNotOverwritten) {
    folder.Write("preferences.json", "first damage");
    PreferenceStore first(File());
    folder.Write("preferences.json", "second damage");
    PreferenceStore second(File());
    EXPECT_EQ(ReadFile(File().string() + ".damaged"), "first damage");
    EXPECT_EQ(ReadFile(File().string() + ".damaged.2"), "second damage");
}

TEST_F(PreferenceStoreTest, UnreadableFileIsTreatedAsDamaged) {
    std::filesystem::create_directories(File());  // a folder where the file should be
    PreferenceStore store(File());
    EXPECT_EQ(log.Count(LogLevel::Error), 1);
    EXPECT_TRUE(std::filesystem::is_directory(File().string() + ".damaged"));
    store.SetInt("Graphics", 2);
    EXPECT_EQ(PreferenceStore(File()).GetInt("Graphics"), 2);
}

TEST_F(PreferenceStoreTest, FailedWriteIsLoggedAndValuesStayInMemory) {
    const auto blocker = folder.Write("blocker", "a file, not a folder");
    PreferenceStore store(blocker / "preferences.json");
    store.SetFloat("Volume", 0.25f);
    store.SetInt("World1", 2);
    store.SetString("Name", "x");
    EXPECT_EQ(store.GetFloat("Volume"), 0.25f);
    EXPECT_EQ(log.Count(LogLevel::Error), 1) << "the same failure is told once";
    EXPECT_TRUE(log.Contains(LogLevel::Error, "preferences.json"));
}

TEST_F(PreferenceStoreTest, LeftoverTemporaryFileFromACrashIsIgnored) {
    PreferenceStore(File()).SetInt("World1", 4);
    folder.Write("preferences.json.tmp", "half writ");
    PreferenceStore store(File());
    EXPECT_EQ(store.GetInt("World1"), 4);
    store.SetInt("World1", 5);
    EXPECT_EQ(PreferenceStore(File()).GetInt("World1"), 5);
    EXPECT_EQ(ReadFile(File().string() + ".tmp"), "half writ") << "not this writer's file";
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder.Path()),
                            std::filesystem::directory_iterator()),
              2)
        << "a temporary file of its own is left behind";
    EXPECT_EQ(log.Lines().size(), 0u);
}

TEST_F(PreferenceStoreTest, InvalidUtf8IsWrittenWithoutThrowing) {
    PreferenceStore store(File());
    store.SetString("Name", "bad \xFF byte");
    store.SetInt("World1", 2);
    PreferenceStore reopened(File());
    EXPECT_EQ(reopened.GetString("Name"), "bad \xEF\xBF\xBD byte");
    EXPECT_EQ(reopened.GetInt("World1"), 2);
}

}  // namespace
}  // namespace sb
