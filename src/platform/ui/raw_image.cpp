/*
 * Registers RawImage on top of Graphic; textureVersion is not among the registered fields.
 */
#include "platform/ui/raw_image.h"

#include "platform/scene/type_builder.h"

namespace sb {

SB_REGISTER_COMPONENT(RawImage) {
    type.Base<Graphic>().Field(SB_FIELD(texture)).Operation("SetTexture", &RawImage::SetTexture);
}

}  // namespace sb
