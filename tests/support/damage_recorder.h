#pragma once

#include <vector>

#include "platform/core/component.h"

namespace sb::testing {

/// Keeps every "TakeDamage" message its object receives, with the game time: put it (as
/// {"type": "DamageRecorder"}) on whatever a test shoots, bites or burns.
class DamageRecorder : public Component {
  public:
    struct Hit {
        double time;
        float amount;
    };

    std::vector<Hit> hits;

    void TakeDamage(float amount);
    int Count() const { return static_cast<int>(hits.size()); }
    float Total() const;
};

}  // namespace sb::testing
