#pragma once

#include <string>

#include "platform/scene/field_codec.h"
#include "platform/ui/graphic.h"

namespace sb {

/// Where text sits inside its rectangle.
enum class TextAlignment {
    UpperLeft = 0,
    UpperCenter,
    UpperRight,
    MiddleLeft,
    MiddleCenter,
    MiddleRight,
    LowerLeft,
    LowerCenter,
    LowerRight
};

/// A line or block of text drawn inside the widget's rectangle in the colour's tint and alpha,
/// wrapped at the rectangle's width.
class Text : public Graphic {
  public:
    std::string text;
    /// Height of a line in canvas units.
    int fontSize = 24;
    TextAlignment alignment = TextAlignment::UpperLeft;
    /// Font name; empty is the game's default font.
    std::string font;
    /// A dark drop shadow under the letters, for text laid straight over the game's view
    /// (messages, counters), where a light floor or wall would swallow it.
    bool shadow = false;

    void SetText(std::string value) { text = std::move(value); }
};

template <>
struct EnumNames<TextAlignment> {
    static std::span<const EnumName> Values();
};

}  // namespace sb
