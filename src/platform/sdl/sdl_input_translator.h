#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <vector>

#include "platform/core/math.h"
#include "platform/input/input_system.h"
#include "platform/sdl/canvas_mapping.h"
#include "platform/ui/key.h"

union SDL_Event;
struct _SDL_GameController;
typedef struct _SDL_GameController SDL_GameController;

namespace sb {

/// Turns SDL's device events into the input model's calls: fingers and the left mouse button
/// become pointers (in canvas units), keys and gamepad buttons become keys, gamepad sticks
/// become stick values. Game controllers are opened as they are plugged in and closed as they
/// go; the keys and sticks of one that goes are let go.
///
/// Pointer ids: 0 is the mouse, fingers get 1, 2, ... in the order they touch (reused once
/// lifted), so that two fingers are two pointers.
///
/// What a key does is the scene's business (a button's shortcutKeys, a joystick's four keys and
/// its gamepad stick). The game's controls use: W A S D and the left stick for the movement
/// joystick, the arrow keys and the right stick for the shooting joystick, R and pad X for
/// reload, Q, Tab and pad Y for switching weapons, F and pad B for interacting, Escape and pad
/// Start for the pause button.
class SdlInputTranslator {
  public:
    /// Stick values this close to the centre read 0 (pads rarely rest exactly at 0).
    static constexpr float kStickDeadZone = 0.15f;
    static constexpr int kMousePointer = InputSystem::kMousePointer;

    SdlInputTranslator(InputSystem& input, Vector2 logicalSize);
    ~SdlInputTranslator();
    SdlInputTranslator(const SdlInputTranslator&) = delete;
    SdlInputTranslator& operator=(const SdlInputTranslator&) = delete;

    /// Where canvas units sit on the picture (the top canvas's), for pointer positions.
    void SetCanvasMapping(const CanvasMapping& mapping) { mapping_ = mapping; }
    /// Feeds one event; false when it is not a device event this translator knows.
    bool Handle(const SDL_Event& event);
    /// Opens the game controllers already plugged in (SDL also reports them as added).
    void OpenPresentControllers();
    int OpenControllerCount() const { return static_cast<int>(controllers_.size()); }

    /// SDL's key code as the input model's key (Key::None for keys the game has no name for).
    static Key KeyFromSdl(int32_t keycode);
    /// SDL's game controller button as a key (Key::None for buttons the game does not use).
    static Key KeyFromControllerButton(int button);
    /// A raw stick axis pair (SDL's -32768..32767, y down) as -1..1 with y up and the dead
    /// zone applied.
    static Vector2 StickValue(int16_t x, int16_t y);

  private:
    struct Pad {
        SDL_GameController* controller = nullptr;
        int16_t axes[6] = {};
        std::vector<Key> held;
    };
    void OpenController(int deviceIndex);
    void CloseController(int32_t instanceId);
    void PushSticks(const Pad& pad);
    int FingerPointer(int64_t fingerId, bool create);
    Vector2 FromLogical(float x, float y) const;

    InputSystem& input_;
    Vector2 logicalSize_;
    CanvasMapping mapping_;
    std::map<int32_t, Pad> controllers_;
    std::map<int64_t, int> fingers_;
};

}  // namespace sb
