/*
 * Checks that a layers file adds names to the engine's own layers, and that bad entries or a
 * damaged file are reported without losing the good ones.
 */
#include <gtest/gtest.h>

#include "platform/core/layers.h"
#include "platform/core/log.h"
#include "support/test_engine.h"

namespace sb {
namespace {

TEST(LayersTest, FileNamesLayersAndBadEntriesAreReportedAndSkipped) {
    testing::TempFolder folder;
    // Only "8" is good. "8abc" is not a whole number, 40 and -1 are out of range, and the value of
    // "9" is not a string: four errors.
    const auto file = folder.Write(
        "layers.json", R"({"8": "Player", "8abc": "Typo", "40": "TooHigh", "-1": "Low", "9": 3})");
    Layers layers;
    LogCapture log;
    layers.LoadFile(file);
    EXPECT_EQ(layers.Find("Player"), 8);
    EXPECT_EQ(layers.Find("Ignore Raycast"), Layers::kIgnoreRaycast);
    for (const char* name : {"Typo", "TooHigh", "Low"}) EXPECT_FALSE(layers.Find(name)) << name;
    EXPECT_EQ(log.Count(LogLevel::Error), 4);
    EXPECT_EQ(layers.Name(9), "");
}

TEST(LayersTest, DamagedFileKeepsTheEngineLayers) {
    testing::TempFolder folder;
    Layers layers;
    LogCapture log;
    layers.LoadFile(folder.Write("layers.json", "[1, 2"));
    layers.LoadFile(folder.Path() / "missing.json");  // a game without its own layers: silent
    // The one error comes from the cut-off JSON.
    EXPECT_EQ(log.Count(LogLevel::Error), 1);
    EXPECT_EQ(layers.Find("UI"), 5);
}

}  // namespace
}  // namespace sb
