/*
 * Checks that the difficulty screen, its toggles and the save record agree when the screen opens,
 * is cancelled or is confirmed. Each case shapes the record first, enters the lobby scene and only
 * then activates the screen, because the saved value is what the screen has to show. Results are
 * read from the toggles, from the controller's selection and from the record in memory or on disk.
 */
#include <gtest/gtest.h>

#include "frontend/difficulty_controller.h"
#include "frontend_fixture.h"
#include "lobby_scene.h"
#include "platform/ui/toggle.h"

namespace sb::testing {
namespace {

class DifficultyControllerTest : public FrontendTest {
  protected:
    void SetUp() override {
        FrontendTest::SetUp();
        WriteScene("Lobby", LobbySceneJson());
    }
    /// The lobby's difficulty screen, first shown with `saved` in the record.
    DifficultyController& ShowScreen(int saved) {
        // StartGame replaces the engine, so references taken from an earlier call are dead, and
        // looped cases share no objects.
        StartGame([&](PlayerSaveState& r) { r.difficulty = saved; });
        Enter("Lobby");
        Object("Lobby/Difficulty").SetActive(true);
        Step();
        return Screen();
    }
    DifficultyController& Screen() { return Get<DifficultyController>("Lobby/Difficulty"); }
    Toggle& Item(int difficulty) { return *Screen().toggleItems.at(difficulty); }
    /// Which toggles are on, as a string of 0s and 1s.
    std::string Pattern() {
        // One character per toggle in toggleItems order: "0010" means that index 2 alone is on.
        std::string on;
        for (Toggle* t : Screen().toggleItems) on += t->isOn ? '1' : '0';
        return on;
    }
};

TEST_F(DifficultyControllerTest, TheSavedDifficultyIsShownAndConfirmingWithoutAChangeStoresIt) {
    // The saved toggle may already be on (no change event then): what shows is what is stored.
    for (bool alreadyOn : {false, true}) {
        SCOPED_TRACE(alreadyOn);
        StartGame([](PlayerSaveState& r) { r.difficulty = 2; });
        Enter("Lobby");
        // Set while the screen is still inactive, so the toggle is on before the controller first
        // shows it.
        if (alreadyOn) Get<Toggle>("Lobby/Difficulty/Hard").isOn = true;
        Object("Lobby/Difficulty").SetActive(true);
        Step();
        EXPECT_EQ(Pattern(), "0010");
        EXPECT_EQ(Screen().selectedDifficulty, 2);
        EXPECT_EQ(Screen().selectedToggleItem, &Item(2));
        Screen().SaveChanges();
        EXPECT_EQ(Record().difficulty, 2);
        EXPECT_FALSE(Shown("Lobby/Difficulty"));
    }
}

TEST_F(DifficultyControllerTest, CancelDropsTheChoiceAndConfirmStoresAndSavesIt) {
    ShowScreen(2);
    // The toggle's own event carries argument 0 to the controller, so the selection moves while
    // the record still holds 2.
    Item(0).SetIsOn(true);
    EXPECT_EQ(Screen().selectedDifficulty, 0);
    Screen().Cancel();
    EXPECT_FALSE(Shown("Lobby/Difficulty"));
    EXPECT_EQ(Pattern(), "0010");
    EXPECT_EQ(Screen().selectedDifficulty, 2);
    EXPECT_EQ(Record().difficulty, 2);

    Object("Lobby/Difficulty").SetActive(true);
    Item(0).SetIsOn(true);
    Screen().SaveChanges();
    EXPECT_EQ(Record().difficulty, 0);
    // SavedRecord flushes the writer and decodes the file, so this proves the choice reached disk
    // and not just memory.
    ASSERT_TRUE(SavedRecord());
    EXPECT_EQ(SavedRecord()->difficulty, 0);
}

TEST_F(DifficultyControllerTest, ASavedDifficultyOutsideTheTogglesShowsTheNearestOne) {
    struct Case {
        int saved;
        const char* pattern;
        int selected;
    };
    // The toggles cover 0 to 3, so 7 shows index 3 and -3 shows index 0.
    for (const Case c : {Case{7, "0001", 3}, Case{-3, "1000", 0}}) {
        SCOPED_TRACE(c.saved);
        ShowScreen(c.saved);
        EXPECT_EQ(Pattern(), c.pattern);
        EXPECT_EQ(Screen().selectedDifficulty, c.selected);
    }
}

TEST_F(DifficultyControllerTest, AnIndexWithNoToggleChangesNothing) {
    ShowScreen(1);
    // The nearest indices outside 0 to 3, one on each side.
    for (int index : {-1, 4}) Screen().ChangeSelectedDifficulty(index);
    EXPECT_EQ(Screen().selectedDifficulty, 1);
    EXPECT_EQ(Screen().selectedToggleItem, &Item(1));
}

}  // namespace
}  // namespace sb::testing
