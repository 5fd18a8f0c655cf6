#pragma once

#include <string>
#include <string_view>

namespace sb {

/// `text` made fit for one line of a message: control characters as \xNN, and only its first
/// `maxBytes` bytes, followed by "... (N bytes)", when it is longer. For names that come from
/// outside (a command line, a save, a scene file) and are printed back.
std::string Printable(std::string_view text, size_t maxBytes = 80);

}  // namespace sb
