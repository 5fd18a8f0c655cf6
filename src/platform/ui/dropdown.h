#pragma once

#include <string>
#include <vector>

#include "platform/core/event.h"
#include "platform/core/weak.h"
#include "platform/ui/rect.h"
#include "platform/ui/selectable.h"

namespace sb {

class Text;

/// A choice among named options. A click opens the list of options below the control, one
/// row of the control's height each; while it is open, a click on a row chooses that option and
/// any press elsewhere only closes the list. value is the chosen option's index, kept inside
/// the options; onValueChanged runs with the new index whenever it changes. Read value
/// directly; change it through SetValue.
class Dropdown : public Selectable {
  public:
    std::vector<std::string> options;
    int value = 0;
    /// Shows the chosen option's name, when set.
    Weak<Text> captionText;
    Event<int> onValueChanged;

    void SetValue(int index);
    void SetValueWithoutNotify(int index);
    void SetOptions(std::vector<std::string> names);
    void AddOptions(const std::vector<std::string>& names);
    void ClearOptions();
    /// Writes the chosen option's name into captionText.
    void RefreshShownValue();

    void Show();
    void Hide();
    bool IsExpanded() const { return expanded_; }
    /// The row of option `index` in the open list.
    Rect OptionArea(int index) const;
    /// The option whose row holds `position`, or -1.
    int OptionAt(Vector2 position) const;
    /// Chooses an option from the open list and closes it.
    void SelectOption(int index);

    void Awake() override;
    void OnDisable() override;
    void OnPointerClick(const PointerEvent& event) override;

  private:
    int Clamped(int index) const;
    void Assign(int index, bool notify);
    bool expanded_ = false;
};

}  // namespace sb
