/*
 * Start launches one endless coroutine that waits, flips the target's active state and then
 * reports the blink count to the event's listeners.
 */
#include "app/demo_blinker.h"

#include "platform/core/engine.h"
#include "platform/scene/type_builder.h"

namespace sb {

SB_REGISTER_COMPONENT(DemoBlinker) {
    type.Field(SB_FIELD(target)).Field(SB_FIELD(interval)).Field(SB_FIELD(blinked));
}

void DemoBlinker::Start() {
    StartRoutine(Blink());
}

Routine DemoBlinker::Blink() {
    for (;;) {
        // The interval is read again on each round, so a change takes effect from the next wait.
        co_await Wait::Seconds(interval);
        if (target) target->SetActive(!target->ActiveSelf());
        // Counted up before the call, so the first blink reports 1; it fires even with no target.
        blinked.Invoke(++blinks_);
    }
}

}  // namespace sb
