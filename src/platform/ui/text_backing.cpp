/*
 * Matches a backing graphic's enabled flag to whether the text's string has content, on each late
 * update.
 */
#include "platform/ui/text_backing.h"

#include "platform/scene/type_builder.h"
#include "platform/ui/graphic.h"
#include "platform/ui/text.h"

namespace sb {

SB_REGISTER_COMPONENT(TextBacking) {
    type.Field(SB_FIELD(text)).Field(SB_FIELD(backing));
}

void TextBacking::LateUpdate() {
    const Text* source = text.Get();
    Graphic* target = backing.Get();
    if (!target) return;
    // A missing text counts as empty, so its backing is hidden.
    const bool wanted = source && !source->text.empty();
    if (target->IsEnabled() != wanted) target->SetEnabled(wanted);
}

}  // namespace sb
