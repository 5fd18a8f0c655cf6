/*
 * Drives the main menu's components through a small scene written for these tests, calling their
 * methods directly. Each test starts with EnterMenu, which starts the game, enters the scene and
 * gives the page opener a launcher that records addresses in opened_ instead of showing them.
 * Results are read from which objects are shown, the stored preferences, the log and the scene
 * reached once a pending switch has happened.
 */
#include <gtest/gtest.h>

#include "frontend/credits_controller.h"
#include "frontend/main_selection_controller.h"
#include "frontend/open_urls.h"
#include "frontend/rate_my_app_button.h"
#include "frontend_fixture.h"
#include "platform/services/web_page_opener.h"

namespace sb::testing {
namespace {

class MainSelectionTest : public FrontendTest {
  protected:
    void SetUp() override {
        FrontendTest::SetUp();
        WriteScene("Menu", R"({"objects": [
          {"name": "Menu", "components": [
             {"type": "MainSelectionController", "settingsPanel": "Menu/Settings"},
             {"type": "OpenURLs", "privacyPolicyUrl": "https://example.org/privacy"},
             {"type": "RateMyAppButton", "rateMyAppCanvas": "Menu/Rate"}],
           "children": [{"name": "Settings", "active": false}, {"name": "Rate", "active": false}]},
          {"name": "Credits", "components": [{"type": "CreditsController"}]}]})");
    }
    void EnterMenu() {
        StartGame();
        Enter("Menu");
        // Set only after StartGame, because the service belongs to the running engine. Returning
        // true reports each launch as a success.
        GetEngine().Service<WebPageOpener>().SetLauncher([this](const std::string& url) {
            opened_.push_back(url);
            return true;
        });
    }
    RateMyAppButton& Rating() { return Get<RateMyAppButton>("Menu"); }

    std::vector<std::string> opened_;
};

TEST_F(MainSelectionTest, GoToSceneSwitchesInALaterFrameAndTheMenuRunsMeanwhile) {
    EnterMenu();
    Get<MainSelectionController>("Menu").GoToScene("StoryLobby");
    // GoToScene only queues the switch, so the old scene must still be active straight after the
    // call.
    EXPECT_EQ(GetEngine().ActiveSceneName(), "Menu");
    EXPECT_TRUE(GetEngine().IsSceneSwitchPending());
    EXPECT_EQ(SceneAfterSwitch(), "StoryLobby");
}

TEST_F(MainSelectionTest, CreditsLeadBackToTheMainMenu) {
    EnterMenu();
    Get<CreditsController>("Credits").GoToMainMenu();
    EXPECT_EQ(SceneAfterSwitch(), "MainSelection");
}

TEST_F(MainSelectionTest, ToggleSettingsTwiceReturnsThePanelToItsFirstState) {
    EnterMenu();
    auto& menu = Get<MainSelectionController>("Menu");
    menu.ToggleSettings();
    EXPECT_TRUE(Shown("Menu/Settings"));
    menu.ToggleSettings();
    EXPECT_FALSE(Shown("Menu/Settings"));
}

TEST_F(MainSelectionTest, TheRatingPromptShowsUntilThePlayerRates) {
    EnterMenu();
    Rating().androidAppUrl = "https://example.org/store";
    Rating().ShowAppRatingScreen();
    EXPECT_TRUE(Shown("Menu/Rate"));
    Rating().CancelClick();
    EXPECT_FALSE(Shown("Menu/Rate"));
    // Cancelling stores no rating, so asking again shows the prompt again.
    Rating().ShowAppRatingScreen();
    EXPECT_TRUE(Shown("Menu/Rate"));

    // Rating stores HasRated as 1, which is why the last ShowAppRatingScreen below leaves the
    // prompt hidden, unlike the one after a plain cancel.
    Rating().RateClick();
    EXPECT_EQ(Prefs().GetInt("HasRated", 0), 1);
    EXPECT_EQ(opened_, std::vector<std::string>{"https://example.org/store"});
    EXPECT_TRUE(Shown("Menu/Rate"));  // closing it is the cancel button's job
    Rating().CancelClick();
    Rating().ShowAppRatingScreen();
    EXPECT_FALSE(Shown("Menu/Rate"));
}

TEST_F(MainSelectionTest, RatingWithoutAStoreAddressIsStillRemembered) {
    EnterMenu();
    Rating().RateClick();
    EXPECT_EQ(Prefs().GetInt("HasRated", 0), 1);
    EXPECT_TRUE(log_.Contains(LogLevel::Log, "No android rating url"));
    EXPECT_TRUE(opened_.empty());
}

TEST_F(MainSelectionTest, ThePrivacyPolicyOpensOnlyAsAWebAddress) {
    EnterMenu();
    auto& urls = Get<OpenURLs>("Menu");
    // Three calls are made but one address is recorded: the file scheme and the address with
    // spaces and a semicolon never reach the launcher.
    urls.GoToPrvacyPolicy();
    urls.privacyPolicyUrl = "file:///etc/passwd";
    urls.GoToPrvacyPolicy();
    urls.privacyPolicyUrl = "https://example.org/a; rm -rf ~";
    urls.GoToPrvacyPolicy();
    EXPECT_EQ(opened_, std::vector<std::string>{"https://example.org/privacy"});
}

}  // namespace
}  // namespace sb::testing
