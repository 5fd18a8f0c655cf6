#pragma once

#include "platform/core/event.h"
#include "state/weapon_type.h"

namespace sb {

/// Announces a newly unlocked weapon with its type; the global controller owns the instance.
class WeaponUnlockedEvent : public Event<WeaponType> {};

}  // namespace sb
