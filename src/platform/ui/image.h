#pragma once

#include <string>

#include "platform/scene/field_codec.h"
#include "platform/ui/graphic.h"

namespace sb {

/// How an image is drawn: whole, or only the part that fillAmount says.
enum class ImageType { Simple = 0, Filled };
/// The direction a filled image fills in.
enum class FillMethod { Horizontal = 0, Vertical, Radial360 };

/// A sprite drawn over the widget's rectangle, tinted by the colour. A filled image shows the
/// fraction fillAmount of it (a gauge), growing from fillOrigin: for horizontal fills 0 is the
/// left edge and 1 the right; for vertical 0 the bottom and 1 the top; for radial fills the
/// starting edge, 0 bottom, 1 right, 2 top, 3 left.
class Image : public Graphic {
  public:
    /// Name of the sprite under the assets' sprites; empty draws a plain rectangle.
    std::string sprite;
    ImageType type = ImageType::Simple;
    FillMethod fillMethod = FillMethod::Horizontal;
    int fillOrigin = 0;
    /// 0 to 1; values outside are clamped when set through SetFillAmount.
    float fillAmount = 1.0f;
    bool preserveAspect = false;

    void SetSprite(std::string name) { sprite = std::move(name); }
    void SetFillAmount(float amount);

    void Awake() override;
};

template <>
struct EnumNames<ImageType> {
    static std::span<const EnumName> Values();
};
template <>
struct EnumNames<FillMethod> {
    static std::span<const EnumName> Values();
};

}  // namespace sb
