/*
 * Registers the fields and the operation that derived widgets take over through Base<Graphic>.
 */
#include "platform/ui/graphic.h"

#include "platform/scene/type_builder.h"

namespace sb {

SB_REGISTER_COMPONENT(Graphic) {
    type.Field(SB_FIELD(color))
        .Field(SB_FIELD(raycastTarget))
        .Operation("SetAlpha", &Graphic::SetAlpha);
}

}  // namespace sb
