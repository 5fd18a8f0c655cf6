#include "app/demo_blinker.h"

#include "platform/core/engine.h"
#include "platform/scene/type_builder.h"

namespace sb {

SB_REGISTER_COMPONENT(DemoBlinker) {
    type.Field("target", &DemoBlinker::target)
        .Field("interval", &DemoBlinker::interval)
        .Field("blinked", &DemoBlinker::blinked);
}

void DemoBlinker::Start() {
    StartRoutine(Blink());
}

Routine DemoBlinker::Blink() {
    for (;;) {
        co_await Wait::Seconds(interval);
        if (target) target->SetActive(!target->ActiveSelf());
        blinked.Invoke(++blinks_);
    }
}

}  // namespace sb
