#include "platform/render/sprite_renderer.h"

#include "platform/scene/type_builder.h"

namespace sb {

SB_REGISTER_COMPONENT(SpriteRenderer) {
    type.Field("sprite", &SpriteRenderer::sprite)
        .Field("color", &SpriteRenderer::color)
        .Field("flipX", &SpriteRenderer::flipX)
        .Field("flipY", &SpriteRenderer::flipY)
        .Field("sortingLayer", &SpriteRenderer::sortingLayer)
        .Field("sortingOrder", &SpriteRenderer::sortingOrder)
        .Operation("SetSprite", &SpriteRenderer::SetSprite)
        .Operation("SetAlpha", &SpriteRenderer::SetAlpha);
}

}  // namespace sb
