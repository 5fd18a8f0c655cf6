/*
 * Draws the game's canvases with an SDL renderer, walking each object tree from parent to child so
 * that children lie over their parents. Draw sorts the canvases and sets the state that the other
 * methods read: the current canvas mapping, the videos, the open dropdown and the shade. DrawTree
 * passes each visible object to DrawObject, which turns its rectangle into logical pixels and
 * calls the method for each component. Focus frame and open list come after their canvas's tree,
 * while that canvas's mapping is still set. Sprites and texts come from the two caches passed in;
 * only video textures are owned here.
 */
#include "platform/sdl/ui_painter.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/core/scene_object.h"
#include "platform/core/transform.h"
#include "platform/sdl/sprite_library.h"
#include "platform/sdl/text_painter.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas.h"
#include "platform/ui/dropdown.h"
#include "platform/ui/image.h"
#include "platform/ui/joystick.h"
#include "platform/ui/raw_image.h"
#include "platform/ui/slider.h"
#include "platform/ui/text.h"
#include "platform/ui/toggle.h"
#include "platform/ui/ui_rect.h"
#include "platform/ui/ui_system.h"
#include "platform/video/video_player.h"
#include "platform/video/video_system.h"

namespace sb {

namespace {

// The canvas root has depth 0, so objects down to depth 64 are drawn and deeper ones are skipped,
// which bounds the recursion.
constexpr int kMaxDepth = 64;
constexpr float kPi = 3.14159265f;

// Clamps and rounds to the nearest step: 0.5 gives 128, and anything above 1, which a state tint
// can produce, gives 255.
Uint8 Channel(float v) {
    return static_cast<Uint8>(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f);
}

SDL_Color ToSdl(Color c) {
    return {Channel(c.r), Channel(c.g), Channel(c.b), Channel(c.a)};
}

// The product is not clamped, so a highlighted control's 1.08 lifts a colour of 0.5 to 0.54;
// Channel limits the final value.
Color Times(Color a, Color b) {
    return {a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a};
}

/// How a control's state tints its picture; a disabled one is dimmed and half see-through so
/// that it reads as "not now".
Color StateTint(SelectionState state) {
    switch (state) {
        case SelectionState::Highlighted:
            return {1.08f, 1.08f, 1.08f, 1};
        case SelectionState::Pressed:
            return {0.75f, 0.75f, 0.78f, 1};
        case SelectionState::Disabled:
            return {0.55f, 0.55f, 0.55f, 0.5f};
        case SelectionState::Normal:
            break;
    }
    return Color::White();
}

// Gives the first component that is a Selectable, whether or not it is enabled, and null for an
// object that is no control.
const Selectable* ControlOf(const SceneObject& object) {
    for (const auto& component : object.Components()) {
        if (const auto* control = dynamic_cast<const Selectable*>(component.get())) return control;
    }
    return nullptr;
}

// Colour and alpha stay with the texture until they are set again, and sprites share textures, so
// this has to run before each textured copy that relies on them.
void ApplyTint(SDL_Texture* texture, Color c) {
    SDL_SetTextureColorMod(texture, Channel(c.r), Channel(c.g), Channel(c.b));
    SDL_SetTextureAlphaMod(texture, Channel(c.a));
}

/// The point where a ray from the rectangle's centre at `angle` (radians, 0 = right,
/// counter-clockwise on screen = y up) leaves the rectangle, as fractions 0..1 (y down).
SDL_FPoint EdgePoint(float angle) {
    const float dx = std::cos(angle), dy = -std::sin(angle);
    // Scales the direction until its larger part is 0.5, which is where it meets a side. Angle 0
    // gives (1, 0.5), and 45 degrees gives the top right corner (1, 0). The larger part of a unit
    // vector is at least about 0.7, so the division cannot be by zero.
    const float t = 0.5f / std::max(std::abs(dx), std::abs(dy));
    return {0.5f + dx * t, 0.5f + dy * t};
}

}  // namespace

UiPainter::UiPainter(SDL_Renderer* renderer, SpriteLibrary& sprites, TextPainter& text,
                     Vector2 logicalSize)
    : renderer_(renderer), sprites_(sprites), text_(text), logicalSize_(logicalSize) {}

UiPainter::~UiPainter() {
    // These textures belong to the renderer, so the painter has to be destroyed before it.
    for (auto& [name, video] : videoTextures_) SDL_DestroyTexture(video.texture);
}

// Keeps one texture per video name and uploads pixels only when the picture's version has changed,
// so drawing the same frame again costs no upload. Returns null while the player has no picture or
// when SDL cannot make the texture.
SDL_Texture* UiPainter::VideoTexture(const std::string& name, const VideoPlayer& player) {
    const VideoPicture& picture = player.Picture();
    if (picture.frameIndex < 0 || picture.width <= 0 || picture.height <= 0) return nullptr;
    UploadedVideo& video = videoTextures_[name];
    // A texture cannot change its size, so a new picture size means a new texture. If creation
    // fails the entry stays without a texture, and the next call tries again.
    if (!video.texture || video.width != picture.width || video.height != picture.height) {
        SDL_DestroyTexture(video.texture);
        video = {};
        video.texture =
            SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STREAMING,
                              picture.width, picture.height);
        if (!video.texture) return nullptr;
        video.width = picture.width;
        video.height = picture.height;
    }
    if (video.version != picture.version) {
        const std::vector<uint8_t>& pixels = player.Pixels();
        // SDL reads height rows of width times 4 bytes, so the buffer must have exactly that size;
        // a 1280 x 720 picture needs 3686400 bytes.
        if (pixels.size() == static_cast<size_t>(picture.width) * picture.height * 4)
            SDL_UpdateTexture(video.texture, nullptr, pixels.data(), picture.width * 4);
        video.version = picture.version;
    }
    return video.texture;
}

CanvasMapping UiPainter::MappingOf(const Canvas& canvas) const {
    return CanvasMapping::Fit(logicalSize_, canvas.referenceResolution);
}

void UiPainter::Draw(const UiSystem& ui, const VideoSystem* videos) {
    // Kept for DrawRawImage, which runs deep inside the walk; null means that no raw image can
    // show a video.
    videos_ = videos;
    std::vector<Canvas*> canvases = ui.Canvases();
    // Lower orders are drawn first and end up underneath; the stable sort keeps canvases of equal
    // order in the sequence the UI system gave.
    std::stable_sort(canvases.begin(), canvases.end(), [](const Canvas* a, const Canvas* b) {
        return a->sortingOrder < b->sortingOrder;
    });
    openDropdown_ = ui.OpenDropdown();
    // A shade hides the screens under it rather than dimming them: only the game's view
    // shows through, so nothing of a screen behind a panel (a counter, a button's edge)
    // can be read as part of the panel.
    shade_ = ui.TopmostShade();
    // Stays true across canvases until DrawTree reaches the shade object; without a shade, drawing
    // starts at once.
    underShade_ = shade_ != nullptr;
    for (const Canvas* canvas : canvases) {
        // Each canvas may have its own reference resolution, and ToPixels and the size
        // calculations below depend on this value, so it is set before anything of the canvas is
        // drawn.
        mapping_ = MappingOf(*canvas);
        DrawTree(canvas->GetObject(), 0);
        // The shade has not been reached yet, so this whole canvas is hidden, and its focus frame
        // and open list must be hidden as well.
        if (underShade_) continue;
        // An open list lies over everything else on its canvas.
        const Selectable* focused = ui.Focus().Focused();
        // The frame belongs to the canvas that holds the focused control; drawn in another
        // canvas's turn it would use the wrong mapping.
        if (focused && focused->GetObject().GetComponentInParent<Canvas>() == canvas)
            DrawFocusFrame(*focused);
        if (openDropdown_ && openDropdown_->GetObject().GetComponentInParent<Canvas>() == canvas)
            DrawDropdownList(*openDropdown_);
    }
}

PixelRect UiPainter::ToPixels(const Rect& r) const {
    // Canvas y grows upwards and pixel y downwards, so the top left corner comes from the smallest
    // x and the largest y.
    const Vector2 topLeft = mapping_.ToLogical({r.min.x, r.max.y});
    const Vector2 size = r.Size() * mapping_.scale;
    return {topLeft.x, topLeft.y, size.x, size.y};
}

void UiPainter::DrawTree(const SceneObject& object, int depth) {
    // An inactive object ends the walk here, so its children are not visited either.
    if (!object.ActiveInHierarchy() || depth > kMaxDepth) return;
    // Tested before drawing, so the shade itself is drawn, followed by everything the walk reaches
    // after it.
    if (&object == shade_) underShade_ = false;
    if (!underShade_) DrawObject(object);
    // The children are visited even while hidden, because the shade may be among them.
    for (const Transform* child : object.GetTransform().Children())
        DrawTree(child->GetObject(), depth + 1);
}

// Works in two passes over the components: images and texts first, then controls. The second pass
// needs to know whether the object brought a picture of its own, because the stock slider,
// dropdown, button and joystick base are drawn only where it did not.
void UiPainter::DrawObject(const SceneObject& object) {
    const PixelRect area = ToPixels(UiRect::AreaOf(object));
    const Selectable* control = ControlOf(object);
    // The control's state tints only the Image components on the same object; raw images and texts
    // keep their own colours.
    const Color tint = control ? StateTint(control->State()) : Color::White();
    bool hasImage = false;
    for (const auto& component : object.Components()) {
        if (!component->IsActiveAndEnabled()) continue;
        if (const auto* image = dynamic_cast<const Image*>(component.get())) {
            DrawImage(*image, area, tint);
            // Set even when the image is fully transparent, so an invisible image also suppresses
            // the stock picture. A disabled image was skipped above and does not count.
            hasImage = true;
        } else if (const auto* raw = dynamic_cast<const RawImage*>(component.get())) {
            DrawRawImage(*raw, area);
            hasImage = true;
        } else if (const auto* text = dynamic_cast<const Text*>(component.get())) {
            DrawText(*text, area);
        }
    }
    for (const auto& component : object.Components()) {
        if (const auto* slider = dynamic_cast<const Slider*>(component.get())) {
            if (!hasImage && slider->IsActiveAndEnabled()) DrawSlider(*slider, area);
        } else if (const auto* toggle = dynamic_cast<const Toggle*>(component.get())) {
            // A toggle draws its box even over an image, since the box is what shows whether it is
            // on.
            if (toggle->IsActiveAndEnabled()) DrawToggle(*toggle, area);
        } else if (const auto* joystick = dynamic_cast<const Joystick*>(component.get())) {
            // The joystick gets hasImage passed on because only its base is optional; the knob is
            // decided separately.
            if (joystick->IsActiveAndEnabled()) DrawJoystick(*joystick, area, hasImage);
        } else if (const auto* dropdown = dynamic_cast<const Dropdown*>(component.get())) {
            if (!hasImage) DrawSprite("dropdown", area, StateTint(dropdown->State()));
        } else if (const auto* button = dynamic_cast<const Button*>(component.get())) {
            if (!hasImage) DrawSprite("button", area, StateTint(button->State()));
        }
    }
}

void UiPainter::DrawFocusFrame(const Selectable& control) {
    constexpr float kMargin = 7.0f;  // canvas units outside the control
    const PixelRect area = ToPixels(UiRect::AreaOf(control.GetObject()));
    // The margin scales with the canvas: at scale 1.5 it is 10.5 pixels, so the frame is 21 pixels
    // wider and higher than the control.
    const float grow = kMargin * mapping_.scale;
    DrawSprite("focus_frame", {area.x - grow, area.y - grow, area.w + 2 * grow, area.h + 2 * grow},
               Color::White());
}

// Stretches a sprite over the area, or draws it in nine parts when slices.txt gives it a border. A
// sprite that cannot be loaded leaves the area untouched.
void UiPainter::DrawSprite(const char* name, const PixelRect& area, Color tint) {
    const SpriteTexture* sprite = sprites_.Find(name);
    if (!sprite) return;
    ApplyTint(sprite->texture, tint);
    if (const int border = sprites_.SliceBorder(name); border > 0) {
        DrawSliced(*sprite, border, area);
        return;
    }
    const SDL_FRect target{area.x, area.y, area.w, area.h};
    SDL_RenderCopyF(renderer_, sprite->texture, nullptr, &target);
}

// Splits the picture into a 3 x 3 grid: corners keep their shape, edges stretch along one
// direction and the middle along both. The caller sets the tint beforehand.
void UiPainter::DrawSliced(const SpriteTexture& sprite, int border, const PixelRect& area) {
    // Held to half the picture so that opposite borders cannot overlap in the source.
    const int b = std::min({border, sprite.width / 2, sprite.height / 2});
    // The border counts as canvas units on the target and is held to half the area, so a small
    // area shrinks the corners instead of crossing them: 18 pixel borders in a 30 pixel wide area
    // become 15 each.
    const float d = std::min({mapping_.Length(static_cast<float>(b)), area.w / 2, area.h / 2});
    // Four cut positions bound three columns or rows. With border 18 a 64 pixel wide sprite is cut
    // at 0, 18, 46 and 64; if d is also 18, an area 200 wide at x = 100 is cut at 100, 118, 282
    // and 300.
    const int sx[] = {0, b, sprite.width - b, sprite.width};
    const int sy[] = {0, b, sprite.height - b, sprite.height};
    const float dx[] = {area.x, area.x + d, area.x + area.w - d, area.x + area.w};
    const float dy[] = {area.y, area.y + d, area.y + area.h - d, area.y + area.h};
    for (int row = 0; row < 3; ++row) {
        for (int column = 0; column < 3; ++column) {
            const SDL_Rect source{sx[column], sy[row], sx[column + 1] - sx[column],
                                  sy[row + 1] - sy[row]};
            const SDL_FRect target{dx[column], dy[row], dx[column + 1] - dx[column],
                                   dy[row + 1] - dy[row]};
            // The middle column or row vanishes when the two borders use up the whole width or
            // height.
            if (source.w > 0 && source.h > 0 && target.w > 0 && target.h > 0)
                SDL_RenderCopyF(renderer_, sprite.texture, &source, &target);
        }
    }
}

// Draws in stages: tint, aspect fit, fill amount, then one of four outputs: a radial fan, a plain
// rectangle, nine slices or a cropped copy. The aspect fit comes before the fill, so a partial
// fill covers part of the fitted picture and not of the whole rectangle.
void UiPainter::DrawImage(const Image& image, const PixelRect& full, Color stateTint) {
    const Color tint = Times(image.color, stateTint);
    if (tint.a <= 0.0f) return;
    // An unnamed sprite and one that cannot be loaded both give null, and the image becomes a
    // plain area in its tint.
    const SpriteTexture* sprite = image.sprite.empty() ? nullptr : sprites_.Find(image.sprite);
    PixelRect area = full;
    if (sprite && image.preserveAspect && sprite->height > 0 && area.h > 0) {
        const float aspect = static_cast<float>(sprite->width) / sprite->height;
        // Takes the full width unless the height is the tighter limit. A 128 x 64 sprite in a 300
        // x 100 area has aspect 2, so it becomes 200 x 100 and is moved 50 to the right to stay
        // centred.
        const float fitted = std::min(area.w, area.h * aspect);
        area = {area.x + (area.w - fitted) / 2, area.y + (area.h - fitted / aspect) / 2, fitted,
                fitted / aspect};
    }
    const float fill =
        image.type == ImageType::Filled ? std::clamp(image.fillAmount, 0.0f, 1.0f) : 1.0f;
    if (fill <= 0.0f) return;
    const SDL_Color color = ToSdl(tint);
    // A full radial fill needs no fan and falls through to the ordinary drawing below.
    if (image.type == ImageType::Filled && image.fillMethod == FillMethod::Radial360 &&
        fill < 1.0f) {
        // A fan from the centre, starting at the origin edge and sweeping clockwise.
        const float starts[] = {-kPi / 2, 0, kPi / 2, kPi};
        const float start = starts[std::clamp(image.fillOrigin, 0, 3)];
        // A triangle that spans a corner of the rectangle cuts it off, so the steps are kept
        // small: a fill of 0.25 takes 24 steps of 3.75 degrees each.
        const int steps = std::max(2, static_cast<int>(fill * 96));
        std::vector<SDL_Vertex> vertices;
        auto vertex = [&](SDL_FPoint f) {
            // The same fraction gives the position in the area and the place in the texture, so
            // the picture stays still while the fan uncovers it. The tint travels in the vertices,
            // since SDL_RenderGeometry ignores the texture's own colour and alpha.
            vertices.push_back({{area.x + f.x * area.w, area.y + f.y * area.h}, color, f});
        };
        for (int i = 0; i < steps; ++i) {
            // The angle falls from step to step, which is clockwise on screen because angles are
            // measured with y up.
            const float a0 = start - fill * 2 * kPi * i / steps;
            const float a1 = start - fill * 2 * kPi * (i + 1) / steps;
            vertex({0.5f, 0.5f});
            vertex(EdgePoint(a0));
            vertex(EdgePoint(a1));
        }
        // Without an index list SDL takes the vertices in threes, one triangle per step.
        SDL_RenderGeometry(renderer_, sprite ? sprite->texture : nullptr, vertices.data(),
                           static_cast<int>(vertices.size()), nullptr, 0);
        return;
    }
    // Simple images, and linear fills as a cropped part of the picture.
    SDL_FRect target{area.x, area.y, area.w, area.h};
    SDL_Rect source{0, 0, sprite ? sprite->width : 0, sprite ? sprite->height : 0};
    if (fill < 1.0f && image.fillMethod == FillMethod::Horizontal) {
        // Target and source shrink by the same share, so the picture is cropped and not squeezed.
        // At fill 0.25 a 200 wide target becomes 50 and a 64 wide source 16.
        target.w = area.w * fill;
        source.w = static_cast<int>(std::lround(source.w * fill));
        // Filling from the right keeps the right ends in place: in that example the target moves
        // by 150 and the source starts at 48.
        if (image.fillOrigin == 1) {
            target.x = area.x + area.w - target.w;
            source.x = (sprite ? sprite->width : 0) - source.w;
        }
    } else if (fill < 1.0f && image.fillMethod == FillMethod::Vertical) {
        target.h = area.h * fill;
        source.h = static_cast<int>(std::lround(source.h * fill));
        if (image.fillOrigin != 1) {  // from the bottom
            target.y = area.y + area.h - target.h;
            source.y = (sprite ? sprite->height : 0) - source.h;
        }
    }
    if (!sprite) {
        SDL_SetRenderDrawColor(renderer_, color.r, color.g, color.b, color.a);
        SDL_RenderFillRectF(renderer_, &target);
        return;
    }
    ApplyTint(sprite->texture, tint);
    const int border = sprites_.SliceBorder(image.sprite);
    // Slices are for a whole picture stretched to its area; a partial fill needs the cropped copy,
    // and an aspect fit does not distort the borders.
    if (border > 0 && fill >= 1.0f && !image.preserveAspect) {
        DrawSliced(*sprite, border, area);
        return;
    }
    SDL_RenderCopyF(renderer_, sprite->texture, &source, &target);
}

// Shows the whole picture stretched to the area, tinted by the raw image's colour alone.
void UiPainter::DrawRawImage(const RawImage& raw, const PixelRect& area) {
    // A video's picture by its name, else a sprite of that name, else a dark screen.
    const SDL_FRect target{area.x, area.y, area.w, area.h};
    const VideoPlayer* player = videos_ ? videos_->FindPlayer(raw.texture) : nullptr;
    // Null until the player has its first picture, in which case the code goes on to the dark
    // screen.
    if (SDL_Texture* texture = player ? VideoTexture(raw.texture, *player) : nullptr) {
        ApplyTint(texture, raw.color);
        SDL_RenderCopyF(renderer_, texture, nullptr, &target);
        return;
    }
    // A video that has no picture yet shows the dark screen, not a sprite of the same name.
    const SpriteTexture* picture =
        raw.texture.empty() || player ? nullptr : sprites_.Find(raw.texture);
    if (picture) {
        ApplyTint(picture->texture, raw.color);
        SDL_RenderCopyF(renderer_, picture->texture, nullptr, &target);
        return;
    }
    // The dark screen takes the image's colour and alpha as well; with white it is 13, 13, 20.
    const SDL_Color c = ToSdl(Times(raw.color, {0.05f, 0.05f, 0.08f, 1}));
    SDL_SetRenderDrawColor(renderer_, c.r, c.g, c.b, c.a);
    SDL_RenderFillRectF(renderer_, &target);
}

// Lays out the text in the rectangle's width and places the finished block by its measured height.
// Nothing is clipped: a middle-aligned text of height 60 in an area of height 40 starts 10 pixels
// above it.
void UiPainter::DrawText(const Text& text, const PixelRect& area) {
    if (text.text.empty() || text.color.a <= 0.0f) return;
    TextStyle style;
    // The font size follows the canvas scale, with 4 as the lower limit that TextPainter also
    // applies.
    style.size = std::max(4, static_cast<int>(std::lround(mapping_.Length(text.fontSize))));
    style.color = text.color;
    style.font = text.font;
    // At least 1, because a wrap width of 0 would switch wrapping off in TextPainter.
    style.wrapWidth = std::max(1, static_cast<int>(area.w));
    // The alignment value holds row times 3 plus column, so 5 is column 2 and row 1: right, at
    // middle height.
    const int column = static_cast<int>(text.alignment) % 3;
    const int row = static_cast<int>(text.alignment) / 3;
    style.align = column == 0   ? TextAlign::Left
                  : column == 1 ? TextAlign::Center
                                : TextAlign::Right;
    const Vector2 size = text_.Measure(text.text, style);
    // TextPainter expects the left edge, centre or right edge as x, matching the alignment set
    // above.
    const float x = column == 0 ? area.x : column == 1 ? area.x + area.w / 2 : area.x + area.w;
    const float y = row == 0   ? area.y
                    : row == 1 ? area.y + (area.h - size.y) / 2
                               : area.y + area.h - size.y;
    if (text.shadow) {
        constexpr float kShadowOffset = 2.0f;  // canvas units, down and to the right
        TextStyle dark = style;
        dark.color = {0.0f, 0.0f, 0.0f, 0.75f * text.color.a};
        const float offset = mapping_.Length(kShadowOffset);
        // Drawn first so that the text covers it. The style differs only in colour, so both draws
        // share one cached texture.
        text_.Draw(text.text, x + offset, y + offset, dark);
    }
    // Each line of a wrapped text takes the alignment too: a centred question reads centred.
    text_.Draw(text.text, x, y, style);
}

// Draws the back over the whole area and the fill sprite over the part that the value covers. The
// fill is stretched to that part and not cropped, so a sliced sprite keeps its ends at any length
// that has room for them.
void UiPainter::DrawGauge(const Slider& slider, const PixelRect& area) {
    DrawSprite("healthbar_back", area, Color::White());
    const float t = slider.NormalizedValue();
    if (t <= 0.0f) return;
    PixelRect filled = area;
    switch (slider.direction) {
        case SliderDirection::LeftToRight:
            filled.w = area.w * t;
            break;
        case SliderDirection::RightToLeft:
            filled.w = area.w * t;
            filled.x = area.x + area.w - filled.w;
            break;
        case SliderDirection::BottomToTop:
            filled.h = area.h * t;
            // Pixel y grows downwards, so filling from the bottom moves the top edge: at 0.25 of a
            // height of 100 the fill starts 75 down and is 25 high.
            filled.y = area.y + area.h - filled.h;
            break;
        case SliderDirection::TopToBottom:
            filled.h = area.h * t;
            break;
    }
    const std::string& fill = slider.fillSprite;
    DrawSprite(fill.empty() ? "healthbar_fill" : fill.c_str(), filled, Color::White());
}

// Draws track, coloured fill and knob in that order, each over the last, for all four directions.
void UiPainter::DrawSlider(const Slider& slider, const PixelRect& area) {
    // A slider no one can move is a gauge (a health bar): drawn full strength, with no knob.
    if (!slider.interactable) {
        DrawGauge(slider, area);
        return;
    }
    const Color tint = StateTint(slider.State());
    const float t = slider.NormalizedValue();
    const bool vertical = slider.direction == SliderDirection::BottomToTop ||
                          slider.direction == SliderDirection::TopToBottom;
    const bool reversed = slider.direction == SliderDirection::RightToLeft ||
                          slider.direction == SliderDirection::TopToBottom;
    // The track takes 30 percent of the short side but at least 6 pixels, and is centred: a 40
    // high slider gets a 12 high track, 14 from the top.
    const float thickness = std::max(6.0f, (vertical ? area.w : area.h) * 0.3f);
    PixelRect track = vertical
                          ? PixelRect{area.x + (area.w - thickness) / 2, area.y, thickness, area.h}
                          : PixelRect{area.x, area.y + (area.h - thickness) / 2, area.w, thickness};
    DrawSprite("slider_track", track, tint);
    // The knob's share of the way from left or bottom; for the two reversed directions it counts
    // from the other end, so a value of 0.25 gives 0.75.
    const float along = reversed ? 1 - t : t;
    PixelRect filled = track;
    if (vertical) {
        filled.h = track.h * t;
        // A vertical fill starts at the top when reversed, otherwise it ends at the bottom.
        filled.y = reversed ? track.y : track.y + track.h - filled.h;
    } else {
        filled.w = track.w * t;
        filled.x = reversed ? track.x + track.w - filled.w : track.x;
    }
    const SDL_Color accent = ToSdl(Times({0.2f, 0.6f, 0.86f, 1}, tint));
    SDL_SetRenderDrawColor(renderer_, accent.r, accent.g, accent.b, accent.a);
    // Leaves 2 pixels of the track visible above and below; the maximum keeps a short fill from
    // getting a negative height.
    const SDL_FRect fillRect{filled.x, filled.y + 2, filled.w, std::max(0.0f, filled.h - 4)};
    SDL_RenderFillRectF(renderer_, &fillRect);
    const float knob = std::max(16.0f, std::min(area.w, area.h) * (vertical ? 0.9f : 1.0f));
    // The knob's centre runs the full length of the area, so at either end half of the knob
    // reaches beyond it.
    const float cx = vertical ? area.x + area.w / 2 : area.x + area.w * along;
    // Pixel y grows downwards, hence 1 - along: a bottom-to-top slider at its maximum has the
    // knob's centre at the top edge.
    const float cy = vertical ? area.y + area.h * (1 - along) : area.y + area.h / 2;
    DrawSprite("slider_knob", {cx - knob / 2, cy - knob / 2, knob, knob}, tint);
}

void UiPainter::DrawToggle(const Toggle& toggle, const PixelRect& area) {
    // The box is a square of the shorter side at the left edge, centred in height: a 200 x 40
    // toggle gets a 40 x 40 box.
    const float side = std::min(area.w, area.h);
    DrawSprite(toggle.isOn ? "toggle_on" : "toggle_off",
               {area.x, area.y + (area.h - side) / 2, side, side}, StateTint(toggle.State()));
}

// The knob has three cases: a handle with an image is left alone, a handle without one gets the
// stock knob in its own rectangle, and with no handle the position comes from the joystick's
// offset.
void UiPainter::DrawJoystick(const Joystick& joystick, const PixelRect& area, bool hasImage) {
    if (!hasImage) DrawSprite("joystick_base", area, Color::White());
    const UiRect* handle = joystick.handle.Get();
    if (handle && handle->GetObject().GetComponent<Image>()) return;  // it draws itself
    const Color tint = joystick.IsPressed() ? Color{1, 1, 1, 1} : Color{1, 1, 1, 0.85f};
    if (handle) {
        DrawSprite("joystick_knob", ToPixels(handle->Area()), tint);
        return;
    }
    // The offset is in canvas units with y up, so it is scaled here and its y is subtracted below.
    const Vector2 offset = joystick.HandleOffset() * mapping_.scale;
    const float size = std::min(area.w, area.h) * 0.45f;
    DrawSprite("joystick_knob",
               {area.x + area.w / 2 + offset.x - size / 2,
                area.y + area.h / 2 - offset.y - size / 2, size, size},
               tint);
}

// Draws one filled and outlined row per option, with the current value in a brighter blue. Draw
// calls it after the canvas's tree and focus frame, so the list covers both.
void UiPainter::DrawDropdownList(const Dropdown& dropdown) {
    for (int i = 0; i < static_cast<int>(dropdown.options.size()); ++i) {
        const PixelRect row = ToPixels(dropdown.OptionArea(i));
        // Opaque: a control under the open list (the settings' Close) must not show through.
        const SDL_Color back =
            i == dropdown.value ? SDL_Color{46, 134, 193, 255} : SDL_Color{28, 35, 51, 255};
        SDL_SetRenderDrawColor(renderer_, back.r, back.g, back.b, back.a);
        const SDL_FRect r{row.x, row.y, row.w, row.h};
        SDL_RenderFillRectF(renderer_, &r);
        SDL_SetRenderDrawColor(renderer_, 127, 179, 213, 255);
        SDL_RenderDrawRectF(renderer_, &r);
        TextStyle style;
        // The text takes 45 percent of the row's height, so a 40 pixel row gets size 18; below 8
        // it no longer shrinks.
        style.size = std::max(8, static_cast<int>(row.h * 0.45f));
        const Vector2 size = text_.Measure(dropdown.options[i], style);
        // The style sets no wrap width, so an option stays unwrapped and a long one can run past
        // the row's right edge.
        text_.Draw(dropdown.options[i], row.x + 12, row.y + (row.h - size.y) / 2, style);
    }
}

}  // namespace sb
