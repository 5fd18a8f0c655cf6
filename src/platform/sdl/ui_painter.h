#pragma once

#include <map>
#include <string>

#include "platform/core/math.h"
#include "platform/sdl/canvas_mapping.h"
#include "platform/ui/rect.h"

struct SDL_Renderer;
struct SDL_Texture;

namespace sb {

class Canvas;
class Dropdown;
class Graphic;
class Image;
class Joystick;
class RawImage;
class SceneObject;
class Selectable;
class Slider;
class SpriteLibrary;
struct SpriteTexture;
class Text;
class TextPainter;
class Toggle;
class UiSystem;
class VideoPlayer;
class VideoSystem;

/// A rectangle on the logical picture, in pixels from its upper left, y down.
struct PixelRect {
    float x = 0, y = 0, w = 0, h = 0;
};

/// Draws the live canvases over the game's view: each canvas's widget tree in hierarchy order
/// (children over their parent), canvases by sorting order. Controls that bring no picture of
/// their own (a slider, a toggle, a joystick without an image) get the starter art's, and a
/// control that is not interactable is drawn greyed out, except a slider, which then is a
/// gauge such as a health bar.
class UiPainter {
  public:
    UiPainter(SDL_Renderer* renderer, SpriteLibrary& sprites, TextPainter& text,
              Vector2 logicalSize);
    ~UiPainter();
    UiPainter(const UiPainter&) = delete;
    UiPainter& operator=(const UiPainter&) = delete;

    /// The texture that holds a video player's current picture, uploaded again only when the
    /// picture changed since the last call; null when it has none yet.
    SDL_Texture* VideoTexture(const std::string& name, const VideoPlayer& player);

    /// `videos` names the pictures that raw images show (null: raw images show sprites only).
    void Draw(const UiSystem& ui, const VideoSystem* videos = nullptr);
    /// Where the canvas's area sits on the picture.
    CanvasMapping MappingOf(const Canvas& canvas) const;

  private:
    void DrawTree(const SceneObject& object, int depth);
    void DrawObject(const SceneObject& object);
    void DrawImage(const Image& image, const PixelRect& area, Color tint);
    void DrawRawImage(const RawImage& raw, const PixelRect& area);
    void DrawText(const Text& text, const PixelRect& area);
    void DrawSlider(const Slider& slider, const PixelRect& area);
    void DrawGauge(const Slider& slider, const PixelRect& area);
    void DrawToggle(const Toggle& toggle, const PixelRect& area);
    void DrawJoystick(const Joystick& joystick, const PixelRect& area, bool hasImage);
    void DrawDropdownList(const Dropdown& dropdown);
    /// The frame round the control in keyboard or gamepad focus, over its canvas.
    void DrawFocusFrame(const Selectable& control);
    void DrawSprite(const char* name, const PixelRect& area, Color tint);
    /// The sprite stretched with its corners kept (nine parts), for panels and buttons.
    void DrawSliced(const SpriteTexture& sprite, int border, const PixelRect& area);
    PixelRect ToPixels(const Rect& canvasRect) const;

    SDL_Renderer* renderer_;
    SpriteLibrary& sprites_;
    TextPainter& text_;
    Vector2 logicalSize_;
    CanvasMapping mapping_;
    const Dropdown* openDropdown_ = nullptr;
    const VideoSystem* videos_ = nullptr;
    /// The uppermost shade; until the drawing reaches it, what would be drawn lies under it.
    const SceneObject* shade_ = nullptr;
    bool underShade_ = false;
    struct UploadedVideo {
        SDL_Texture* texture = nullptr;
        int width = 0;
        int height = 0;
        int version = -1;
    };
    std::map<std::string, UploadedVideo> videoTextures_;
};

}  // namespace sb
