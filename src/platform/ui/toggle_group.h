#pragma once

#include <vector>

#include "platform/core/component.h"
#include "platform/core/weak.h"

namespace sb {

class Toggle;

/// Keeps at most one of its toggles on (the toggles name the group). Only toggles on active
/// objects belong to it.
class ToggleGroup : public Component {
  public:
    /// Whether the last toggle that is on may be switched off.
    bool allowSwitchOff = false;

    bool AnyTogglesOn() const;
    /// The toggles that belong to the group now, in the order they joined.
    std::vector<Toggle*> Toggles() const;
    void SetAllTogglesOff();

  private:
    friend class Toggle;
    void Join(Toggle& toggle);
    void Leave(Toggle& toggle);
    /// Switches every other member off, with their events.
    void TurnOthersOff(Toggle& keep, bool notify);

    std::vector<Weak<Toggle>> members_;
};

}  // namespace sb
