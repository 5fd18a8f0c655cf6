/*
 * Registers SpriteRenderer by name, so that scene files can set its fields and event listeners can
 * call its two operations.
 */
#include "platform/render/sprite_renderer.h"

#include "platform/scene/type_builder.h"

namespace sb {

SB_REGISTER_COMPONENT(SpriteRenderer) {
    type.Field(SB_FIELD(sprite))
        .Field(SB_FIELD(color))
        .Field(SB_FIELD(flipX))
        .Field(SB_FIELD(flipY))
        .Field(SB_FIELD(sortingLayer))
        .Field(SB_FIELD(sortingOrder))
        .Operation("SetSprite", &SpriteRenderer::SetSprite)
        .Operation("SetAlpha", &SpriteRenderer::SetAlpha);
}

}  // namespace sb
