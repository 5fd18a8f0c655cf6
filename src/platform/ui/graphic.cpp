#include "platform/ui/graphic.h"

#include "platform/scene/type_builder.h"

namespace sb {

SB_REGISTER_COMPONENT(Graphic) {
    type.Field("color", &Graphic::color)
        .Field("raycastTarget", &Graphic::raycastTarget)
        .Operation("SetAlpha", &Graphic::SetAlpha);
}

}  // namespace sb
