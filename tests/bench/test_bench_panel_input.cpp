// The bench panel of the game's own template worked as a person would, through the input
// system: the mouse's hover against a finger's tap, and the focus's reach.
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>

#include "bench/tab_button.h"
#include "bench/upgrade_bench.h"
#include "level/dialog_manager.h"
#include "platform/core/engine.h"
#include "platform/core/scene_object.h"
#include "platform/input/input_system.h"
#include "platform/ui/button.h"
#include "platform/ui/image.h"
#include "platform/ui/ui_rect.h"
#include "platform/ui/ui_system.h"
#include "state/global_controller.h"
#include "support/heard_clips.h"
#include "support/test_engine.h"

namespace sb {
namespace {

constexpr int kMouse = InputSystem::kMousePointer;
constexpr int kFinger = 1;

/// World1_6 won, its bench open, in a story with the pistol and the shotgun (the rifle locked).
class BenchPanelInput : public ::testing::Test {
  protected:
    void SetUp() override {
        engine_.emplace(testing::GameAssetsConfig(folder_.Path()));
        ASSERT_TRUE(engine_->LoadScene("World1_6"));
        Step(10);
        // The level's opening lines are read first (their Continue takes Return and A).
        auto* lines = engine_->FindObjectOfType<DialogManager>();
        for (int i = 0; i < 20 && lines && lines->IsOpen(); ++i) {
            lines->DisplayNextSentence();
            Step(30);
        }
        ASSERT_FALSE(lines && lines->IsOpen());
        ASSERT_NE(GlobalController::instance, nullptr);
        GlobalController::instance->UnlockWeapon(WeaponType::Pistol);
        GlobalController::instance->UnlockWeapon(WeaponType::Shotgun);
        bench_ = engine_->FindObjectOfType<UpgradeBench>();
        ASSERT_NE(bench_, nullptr);
        bench_->canUpgrade = true;
        bench_->EnableUpgradeUI();
        Step(3);
        ASSERT_EQ(bench_->PreviewedWeapon(), WeaponType::Pistol);
    }
    void Step(int frames = 1) {
        for (int i = 0; i < frames; ++i) engine_->Frame(1.0f / 60.0f);
    }
    InputSystem& Input() { return engine_->Service<InputSystem>(); }
    SceneObject& Widget(const std::string& name) {
        return bench_->UpgradeUI->GetTransform().Find("Window/" + name)->GetObject();
    }
    Vector2 CentreOf(const std::string& name) { return UiRect::AreaOf(Widget(name)).Center(); }
    std::string SpriteOf(const std::string& firearm) {
        return Widget(firearm + " Tab").GetComponent<Image>()->sprite;
    }
    const Selectable* ControlOf(const std::string& name) {
        return Widget(name).GetComponent<Selectable>();
    }

    testing::TempFolder folder_;
    std::optional<Engine> engine_;
    UpgradeBench* bench_ = nullptr;
};

TEST_F(BenchPanelInput, TheMouseHoversATabAFingersTapPicksItWithNoHoverLook) {
    Input().PointerMove(kMouse, CentreOf("Shotgun Tab"));
    Step();
    EXPECT_EQ(SpriteOf("Shotgun"), "tab_hover");
    EXPECT_EQ(SpriteOf("Pistol"), "tab_active");
    Input().PointerMove(kMouse, {5, 5});  // off the panel's tabs
    Step();
    EXPECT_EQ(SpriteOf("Shotgun"), "tab_idle");

    // A finger on the rifle's locked tab does nothing; held on the shotgun's it shows no hover,
    // and lifted it picks it.
    Input().PointerDown(kFinger, CentreOf("Rifle Tab"));
    Input().PointerUp(kFinger, CentreOf("Rifle Tab"));
    Input().PointerLeave(kFinger);
    Step();
    EXPECT_EQ(SpriteOf("Rifle"), "tab_idle");
    EXPECT_EQ(bench_->PreviewedWeapon(), WeaponType::Pistol);
    Input().PointerDown(kFinger, CentreOf("Shotgun Tab"));
    Step();
    EXPECT_EQ(SpriteOf("Shotgun"), "tab_idle");
    Input().PointerUp(kFinger, CentreOf("Shotgun Tab"));
    Input().PointerLeave(kFinger);
    Step();
    EXPECT_EQ(SpriteOf("Shotgun"), "tab_active");
    EXPECT_EQ(SpriteOf("Pistol"), "tab_idle");
    EXPECT_EQ(bench_->PreviewedWeapon(), WeaponType::Shotgun);
}

TEST_F(BenchPanelInput, TheFocusReachesTheUsableTabsOnly) {
    const auto reachable = engine_->Service<UiSystem>().Focus().Reachable();
    auto reaches = [&](const std::string& name) {
        return std::find(reachable.begin(), reachable.end(), ControlOf(name)) != reachable.end();
    };
    EXPECT_TRUE(reaches("Pistol Tab"));
    EXPECT_TRUE(reaches("Shotgun Tab"));
    EXPECT_FALSE(reaches("Rifle Tab"));
}

// The grant is heard; a press that grants nothing (the bench now used) is not.
TEST_F(BenchPanelInput, AGrantIsHeardARefusedPressIsNot) {
    auto& heard = engine_->CreateObject("Ears").AddComponent<testing::HeardClips>();
    auto* upgrade = Widget("Confirm").GetComponent<Button>();
    ASSERT_NE(upgrade, nullptr);
    upgrade->Press();
    Step();
    EXPECT_EQ(heard.Count("upgrade"), 1);
    heard.names.clear();
    bench_->EnableUpgradeUI();
    Step();
    upgrade->Press();
    Step();
    EXPECT_EQ(heard.Count("upgrade"), 0);
}

}  // namespace
}  // namespace sb
