/*
 * Stamps each damage message with the engine's game time and appends it to a list that Total sums
 * afresh; the registration below ties the message name to TakeDamage.
 */
#include "support/damage_recorder.h"

#include "platform/core/engine.h"
#include "platform/scene/type_builder.h"
#include "state/game_names.h"

namespace sb::testing {

void DamageRecorder::TakeDamage(float amount) {
    hits.push_back({GetEngine().Time().time, amount});
}

float DamageRecorder::Total() const {
    float total = 0.0f;
    for (const Hit& hit : hits) total += hit.amount;
    return total;
}

}  // namespace sb::testing

using sb::testing::DamageRecorder;
SB_REGISTER_COMPONENT(DamageRecorder) {
    type.Message(sb::names::kTakeDamageMessage, &DamageRecorder::TakeDamage);
}
