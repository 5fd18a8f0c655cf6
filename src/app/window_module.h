#pragma once

#include <string>

#include "platform/sdl/window_program.h"

namespace sb {

/// Opens the window back end's shared module when the program first wants a window or a
/// picture. Until then neither SDL nor the eighty-odd libraries it pulls in (X11, Wayland,
/// sound servers, image and font codecs) are mapped, which is most of a headless start.
class WindowModule {
  public:
    /// The back end's operations, the module opened on the first call (see SharedModule).
    /// Null, with `error` saying why, when this build has no back end or the module cannot be
    /// opened; later calls give the same answer.
    static const WindowProgramTable* Open(std::string* error);
};

}  // namespace sb
