#include "bench/upgrade_bench.h"

#include "platform/scene/type_builder.h"

namespace sb {

// The bench's fields and operations come with the bench itself; only the type is known to
// scene files for now.
SB_REGISTER_COMPONENT(UpgradeBench) {}

}  // namespace sb
