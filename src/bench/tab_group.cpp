/*
 * Keeps one tab selected and sets the tabs' sprites to match, while pointer events from the tabs
 * change the hover look. Selecting a firearm's tab also hands its saved stats to the upgrade
 * bench. Enabling starts a coroutine that waits for the global controller before it makes the
 * first selection.
 */
#include "bench/tab_group.h"

#include "bench/tab_button.h"
#include "bench/upgrade_bench.h"
#include "platform/scene/type_builder.h"
#include "platform/ui/image.h"
#include "state/global_controller.h"

namespace sb {

SB_REGISTER_COMPONENT(TabGroup) {
    type.Field(SB_FIELD(tabButtons))
        .Field(SB_FIELD(tabIdle))
        .Field(SB_FIELD(tabHover))
        .Field(SB_FIELD(tabActive))
        .Field(SB_FIELD(upgradeBench));
}

namespace {

void ShowSprite(TabButton* tab, const std::string& sprite) {
    if (tab && tab->background) tab->background->SetSprite(sprite);
}

// Uses the global instance without a null check, so call it after IsReady has returned true, as
// DelayedSelectTab does.
bool IsUnlocked(WeaponType type) {
    const bool* flag = GlobalController::instance->playerSaveState.UnlockFlagOf(type);
    return flag && *flag;
}

}  // namespace

void TabGroup::OnEnable() {
    StartRoutine(DelayedSelectTab());
}

void TabGroup::Subscribe(TabButton* button) {
    tabButtons.push_back(button);
}

void TabGroup::ResetTabs() {
    for (TabButton* tab : tabButtons) {
        // The selected tab is skipped and keeps its active sprite; with no selection, all tabs go
        // idle.
        if (tab != selectedTab || !selectedTab) ShowSprite(tab, tabIdle);
    }
}

void TabGroup::OnTabEnter(TabButton* button) {
    ResetTabs();
    if (!selectedTab || button != selectedTab) ShowSprite(button, tabHover);
}

void TabGroup::OnTabExit(TabButton*) {
    ResetTabs();
}

void TabGroup::OnTabSelected(TabButton* button, WeaponType type) {
    // Set before the reset, so that the previously selected tab is no longer skipped and returns
    // to idle.
    selectedTab = button;
    ResetTabs();
    if (!IsFirearm(type)) return;
    ShowSprite(button, tabActive);
    GlobalController* global = GlobalController::instance;
    if (!upgradeBench || !global) return;
    const std::optional<WeaponStats>* saved = global->playerSaveState.StatsOf(type);
    // Without saved stats for this firearm the bench keeps its current preview, though the tab is
    // already shown as active.
    if (saved && saved->has_value()) upgradeBench->ChangeWeapon(**saved);
}

Routine TabGroup::DelayedSelectTab() {
    while (!GlobalController::IsReady()) co_await Wait::EndOfFrame();
    // The pistol's tab when the pistol is unlocked, else the first unlocked firearm's: a
    // locked firearm must not be the one the confirm button would raise.
    for (TabButton* tab : tabButtons) {
        // The list's order decides, as the first match ends the search. When nothing matches, the
        // selection stays as it was.
        if (tab && IsFirearm(tab->weaponType) && IsUnlocked(tab->weaponType)) {
            OnTabSelected(tab, tab->weaponType);
            co_return;
        }
    }
}

}  // namespace sb
