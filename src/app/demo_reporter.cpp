/*
 * Writes a log line with the blink count it is handed and the current game time; the method is
 * registered by name as an operation.
 */
#include "app/demo_reporter.h"

#include <string>

#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/scene/type_builder.h"

namespace sb {

SB_REGISTER_COMPONENT(DemoReporter) {
    type.Operation("ReportBlink", &DemoReporter::ReportBlink);
}

void DemoReporter::ReportBlink(int count) {
    const double t = GetEngine().Time().time;
    // Keeps four characters of the six-decimal text: 0.5 gives "0.50", 12.5 gives "12.5".
    Log::Info("demo: blink " + std::to_string(count) + " at " + std::to_string(t).substr(0, 4) +
              " s");
}

}  // namespace sb
