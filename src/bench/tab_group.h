#pragma once

#include <string>
#include <vector>

#include "platform/core/component.h"
#include "state/weapon_type.h"

namespace sb {

class TabButton;
class UpgradeBench;

/// The bench panel's firearm tabs: the selected tab shows the active sprite, a tab under the
/// pointer the hover sprite, the others the idle one. Each enabling selects the first unlocked
/// firearm's tab once the global controller is ready.
class TabGroup : public Component {
  public:
    std::vector<TabButton*> tabButtons;
    std::string tabIdle;
    std::string tabHover;
    std::string tabActive;
    /// None until the first selection.
    TabButton* selectedTab = nullptr;
    /// The bench whose preview the tabs drive.
    UpgradeBench* upgradeBench = nullptr;

    void OnEnable() override;

    void Subscribe(TabButton* button);
    void OnTabEnter(TabButton* button);
    void OnTabExit(TabButton* button);
    void OnTabSelected(TabButton* button, WeaponType type);
    void ResetTabs();

  private:
    Routine DelayedSelectTab();
};

}  // namespace sb
