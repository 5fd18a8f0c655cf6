#pragma once

#include <memory>
#include <tuple>
#include <vector>

#include "platform/core/event.h"

namespace sb::testing {

/// Counts the invocations of an event and keeps their values. Either may go first: the
/// recorder or the event (with the object that owns it).
///
///   EventRecorder<> over(level.levelOverEvent);
///   EventRecorder<WeaponType> unlocked(global.WeaponUnlockedEvent);
///   ... EXPECT_EQ(over.Count(), 1); EXPECT_EQ(unlocked.Values()[0],
///   WeaponType{WeaponType::Rifle});
template <class... Args>
class EventRecorder {
  public:
    using Value =
        std::conditional_t<sizeof...(Args) == 1, std::tuple_element_t<0, std::tuple<Args..., void>>,
                           std::tuple<Args...>>;

    explicit EventRecorder(Event<Args...>& event) {
        event.AddListener(
            [values = values_](const Args&... args) { values->emplace_back(args...); });
    }

    int Count() const { return static_cast<int>(values_->size()); }
    const std::vector<Value>& Values() const { return *values_; }

  private:
    std::shared_ptr<std::vector<Value>> values_ = std::make_shared<std::vector<Value>>();
};

}  // namespace sb::testing
