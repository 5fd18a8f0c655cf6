#include "platform/ui/panel.h"

#include "platform/scene/type_builder.h"

namespace sb {

SB_REGISTER_COMPONENT(Panel) {
    type.Base<Image>();
}

}  // namespace sb
