/*
 * Registers the text widget's own fields on top of Graphic's and supplies the names of its
 * alignments.
 */
#include "platform/ui/text.h"

#include <array>

#include "platform/scene/type_builder.h"

namespace sb {

SB_REGISTER_COMPONENT(Text) {
    type.Base<Graphic>()
        .Field(SB_FIELD(text))
        .Field(SB_FIELD(fontSize))
        .Field(SB_FIELD(alignment))
        .Field(SB_FIELD(font))
        .Field(SB_FIELD(shadow))
        .Operation("SetText", &Text::SetText);
}

// The numbers must match the order of TextAlignment, which runs row by row from the upper left:
// MiddleRight is row 1, column 2, so 1 * 3 + 2 = 5.
std::span<const EnumName> EnumNames<TextAlignment>::Values() {
    // Static, because the returned span only points at the table.
    static constexpr std::array<EnumName, 9> names{{{"UpperLeft", 0},
                                                    {"UpperCenter", 1},
                                                    {"UpperRight", 2},
                                                    {"MiddleLeft", 3},
                                                    {"MiddleCenter", 4},
                                                    {"MiddleRight", 5},
                                                    {"LowerLeft", 6},
                                                    {"LowerCenter", 7},
                                                    {"LowerRight", 8}}};
    return names;
}

}  // namespace sb
