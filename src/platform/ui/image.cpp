#include "platform/ui/image.h"

#include <algorithm>
#include <array>

#include "platform/scene/type_builder.h"

namespace sb {

SB_REGISTER_COMPONENT(Image) {
    type.Base<Graphic>()
        .Field(SB_FIELD(sprite))
        // "type" is the component key of a scene file, so the image type goes by another name.
        .Field("imageType", &Image::type)
        .Field(SB_FIELD(fillMethod))
        .Field(SB_FIELD(fillOrigin))
        .Field(SB_FIELD(fillAmount))
        .Field(SB_FIELD(preserveAspect))
        .Operation("SetSprite", &Image::SetSprite)
        .Operation("SetFillAmount", &Image::SetFillAmount);
}

std::span<const EnumName> EnumNames<ImageType>::Values() {
    static constexpr std::array<EnumName, 2> names{{{"Simple", 0}, {"Filled", 1}}};
    return names;
}

std::span<const EnumName> EnumNames<FillMethod>::Values() {
    static constexpr std::array<EnumName, 3> names{
        {{"Horizontal", 0}, {"Vertical", 1}, {"Radial360", 2}}};
    return names;
}

void Image::SetFillAmount(float amount) {
    fillAmount = std::clamp(amount, 0.0f, 1.0f);
}

void Image::Awake() {
    // A scene file may hold any number; the drawing only understands 0 to 1.
    SetFillAmount(fillAmount);
}

}  // namespace sb
