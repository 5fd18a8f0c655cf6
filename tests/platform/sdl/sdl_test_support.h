#pragma once

#include <SDL.h>

#include <cstdlib>
#include <string>

#include "platform/core/engine.h"
#include "platform/sdl/sdl_backend.h"
#include "support/test_engine.h"

namespace sb::testing {

/// SDL with no display and no sound device, as in CI.
inline void UseHeadlessSdlDrivers() {
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
}

/// Plugs in a virtual game controller with every axis and button; its device index, or -1
/// (SDL_GetError says why). The window back end opens it in its next frame.
inline int AttachVirtualGamepad() {
    SDL_VirtualJoystickDesc pad{};
    pad.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
    pad.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
    pad.naxes = SDL_CONTROLLER_AXIS_MAX;
    pad.nbuttons = SDL_CONTROLLER_BUTTON_MAX;
    pad.name = "Test Pad";
    return SDL_JoystickAttachVirtualEx(&pad);
}

/// An engine with the window back end open offscreen (no display, no sound), made before any
/// other service so that events pushed into SDL's queue reach the game in the next frame.
class SdlBackendTest : public EngineTest {
  protected:
    /// Scene files must be written (WriteAsset) before this.
    SdlBackend& OpenBackend(bool withSound = false) {
        UseHeadlessSdlDrivers();
        Engine& engine = MakeEngine();
        SdlBackend& backend = engine.Service<SdlBackend>();
        WindowSettings settings;
        settings.offscreen = true;
        std::string error;
        EXPECT_TRUE(backend.Open(settings, &error, withSound)) << error;
        SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
        return backend;
    }
    /// Loads a scene written into the test's assets and runs it for two frames.
    void StartScene(const std::string& name) {
        ASSERT_TRUE(GetEngine().LoadScene(name));
        Step(2);
    }
};

}  // namespace sb::testing
